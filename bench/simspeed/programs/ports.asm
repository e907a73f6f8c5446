; Port writes: PORTB counts and flips, with a read back.
        #include "bench.inc"
        org 0
        bsf STATUS,RP0
        clrf TRISB1
        bcf STATUS,RP0
loop    incf VA0,f
        movf VA0,w
        movwf PORTB
        xorlw 0xFF
        movwf PORTB
        bsf PORTB,3
        bcf PORTB,3
        movf PORTB,w
        addwf SUM,f
        goto loop
        end
