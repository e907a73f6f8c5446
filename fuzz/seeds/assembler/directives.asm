; every kind of line once
count	EQU	0x20
limit	equ	D'10'
	ORG	0x004
start	MOVLW	limit
	MOVWF	count
loop	DECFSZ	count,F
	GOTO	loop
	BSF	STATUS,RP0
	CALL	sub
	DW	0x3FFF, 0x1234
	ORG	0x03FE
	NOP
	NOP
	NOP
sub	RETLW	B'1010'
bad	MOVLW	0x1FF
	UNKNOWN	1
	END
