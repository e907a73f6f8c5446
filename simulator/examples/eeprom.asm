; Begin
        R0L EQU 0xC
        R0H EQU 0xD
        R1L EQU 0xE
        R1H EQU 0xF
        R2L EQU 0x10
        R2H EQU 0x11
        R3L EQU 0x12
        R3H EQU 0x13
        R4L EQU 0x14
        R4H EQU 0x15
; 1:
; 2: Dim a As Byte
;       The address of 'a' is 0x16
; 3: Dim d As Byte
;       The address of 'd' is 0x17
; 4: For a = 0 To 63
        MOVLW 0x00
        MOVWF 0x16
L0001:  NOP
        MOVF 0x16,W
        SUBLW 0x3F
        BTFSS STATUS,C
        GOTO L0002
; 5: d = 255 - a
        MOVF 0x16,W
        SUBLW 0xFF
        MOVWF 0x17
; 6: Write a, d
        MOVF 0x16,W
        MOVWF EEADR
        MOVF 0x17,W
        MOVWF EEDATA
        BSF STATUS,RP0
        BSF EECON1,WREN
        MOVLW 0x55
        MOVWF EECON2
        MOVLW 0xAA
        MOVWF EECON2
        BSF EECON1,WR
L0003:  BTFSC EECON1,WR
        GOTO L0003
        BCF EECON1,WREN
        BCF STATUS,RP0
; 7: Next a
        MOVLW 0x01
        ADDWF 0x16,F
        BTFSS STATUS,C
        GOTO L0001
L0002:  NOP
; End
L0004:  GOTO L0004
; End of listing
        END
