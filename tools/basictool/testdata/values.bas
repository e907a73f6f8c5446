dim w as word
dim b as byte
dim f as bit
w=0x1234
b=w.lb+0x22
f=true
write 3,b
