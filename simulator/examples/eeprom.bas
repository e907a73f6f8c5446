'Fills the whole data EEPROM of the PIC16F84 with 255 - address
Dim a As Byte
Dim d As Byte
For a = 0 To 63
d = 255 - a
Write a, d
Next a
