; A mixed program: arithmetic, banks, indirect access, a table, calls,
; Timer0 interrupts and EEPROM reads.
        #include "bench.inc"
        org 0
        goto start
        isr
start   timer0 0x02
main    movlw BUF0
        movwf FSR
fillp   movf FSR,w
        addwf PASS,w
        movwf INDF
        incf FSR,f
        movlw BUF0 + 8
        subwf FSR,w
        btfss STATUS,Z
        goto fillp
        clrf CNT
tab     movf CNT,w
        call table
        addwf SUM,f
        rlf SUM,f
        incf CNT,f
        btfss CNT,2
        goto tab
        movf CNT,w
        eeread
        xorwf TMP,f
        incf PASS,f
        goto main
table   addwf PCL,f
        retlw 1
        retlw 2
        retlw 3
        retlw 4
        end
