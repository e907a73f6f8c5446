; Begin
        R0L EQU 0x20
        R0H EQU 0x21
        R1L EQU 0x22
        R1H EQU 0x23
        R2L EQU 0x24
        R2H EQU 0x25
        R3L EQU 0x26
        R3H EQU 0x27
        R4L EQU 0x28
        R4H EQU 0x29
; 1:
; 2: TRISB = 0
        BSF STATUS,RP0
        CLRF 0x06
        BCF STATUS,RP0
; 3: ADCON1 = 0x0e
        BSF STATUS,RP0
        MOVLW 0x0E
        MOVWF 0x1F
        BCF STATUS,RP0
; 4: ADCON0 = 0x41
        MOVLW 0x41
        MOVWF 0x1F
; 5: loop: ADCON0.2 = 1
L0001:  NOP
        BSF 0x1F,2
; 6: While ADCON0.2
L0002:  NOP
        BTFSS 0x1F,2
        GOTO L0003
; 7: Wend
        GOTO L0002
L0003:  NOP
; 8: PORTB = ADRESH
        MOVF 0x1E,W
        MOVWF 0x06
; 9: Goto loop
        GOTO L0001
; End
L0004:  GOTO L0004
; End of listing
        END
