'Flags, loops and conditions on the PIC16F84
Dim f As Bit
Dim g As Bit
Dim i As Byte
Dim w As Word
f = 1
g = Not f
For i = 10 To 0 Step -2
  If i < 4 Then
    f = f Xor g
  Else
    PORTB.3 = f
  Endif
Next i
For w = 1000 To 0 Step -250
Next w
while_top: While i > 1
  i = i - 1
Wend
Goto while_top
