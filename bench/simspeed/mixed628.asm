; The mixed program for the 16F627/628: arithmetic, banks, indirect access,
; a table, calls, Timer0 interrupts and EEPROM reads, on registers that the
; 16F62x has (its RAM starts at 20h and its EEPROM registers are in bank 1).
        list p=16f628
        #include <p16f628.inc>
        __config 0x3F50
SAVEW   equ 0x7E
SAVES   equ 0x7F
        org 0
        goto start
        org 4
        movwf SAVEW
        swapf STATUS,w
        movwf SAVES
        bcf INTCON,T0IF
        incf 0x60,f
        swapf SAVES,w
        movwf STATUS
        swapf SAVEW,f
        swapf SAVEW,w
        retfie
start   movlw 0x07
        movwf CMCON
        bsf STATUS,RP0
        movlw 0x02
        movwf OPTION_REG
        bcf STATUS,RP0
        movlw 0xA0
        movwf INTCON
main    movlw 0x20
        movwf FSR
fillp   movf FSR,w
        addwf 0x61,w
        movwf INDF
        incf FSR,f
        movlw 0x40
        subwf FSR,w
        btfss STATUS,Z
        goto fillp
        clrf 0x62
tab     movf 0x62,w
        call table
        addwf 0x63,f
        rlf 0x63,f
        incf 0x62,f
        btfss 0x62,2
        goto tab
        movf 0x62,w
        bsf STATUS,RP0
        movwf EEADR
        bsf EECON1,RD
        movf EEDATA,w
        bcf STATUS,RP0
        xorwf 0x64,f
        incf 0x61,f
        goto main
table   addwf PCL,f
        retlw 1
        retlw 2
        retlw 3
        retlw 4
        end
