Dim a As Byte
For a = 1 To 2
While a > 1
Endif
Next b
Else
Dim 9x As Word
x = y Mod 7
b.LB = 1
