dim a as byte
' a comment
a = = 1
