'PIC16F84: the product of the Words a, b goes into c
Dim a As Word
Dim b As Word
Dim c As Word
a = 123
b = 234
c = a * b
