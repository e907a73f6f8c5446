Dim a As Byte
Dim b As Byte
Dim w As Word
Dim v As Word
a = Sqr(w)
a = a Mod 3
a = a * 2
w = Sqr(300)
b = w.HB
w.LB = a + b
v = w / 7 + v * 3 - 0x12
b = a And 0x0F Or %1010 Nor 3 Nand a Nxor b
WaitMs 25
WaitMs b
Write 3, 0x5A
Read 3, a
TRISB = 0
PORTB = a
