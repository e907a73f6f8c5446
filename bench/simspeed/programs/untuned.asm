; A program of the kind nobody tunes for: a 16x16 shift-and-add multiply, a
; table read by ADDWF PCL with PCLATH set, a loop switching banks with direct
; and indirect access, a byte bit-banged on PORTB, an EEPROM write every
; 64th pass without polling, and a Timer0 interrupt every 2048 cycles.
        #include "bench.inc"
        org 0
        goto start
        isr
start   timer0 0x02
        movlw 0x35
        movwf VA0
        movlw 0xC1
        movwf VB0
main    call mul16
        call tables
        call banks
        movf P1,w
        call bitbang
        incf PASS,f
        movf PASS,w
        andlw 0x3F
        btfsc STATUS,Z
        call eewr
        incf VA0,f
        btfsc STATUS,Z
        incf VA1,f
        movf SUM,w
        addwf VB0,f
        btfsc STATUS,C
        incf VB1,f
        goto main

; P3:P0 = VA1:VA0 * VB1:VB0
mul16   clrf P3
        clrf P2
        movf VB0,w
        movwf P0
        movf VB1,w
        movwf P1
        movlw 16
        movwf CNT
        bcf STATUS,C
        rrf P1,f
        rrf P0,f
mloop   btfss STATUS,C
        goto mnext
        movf VA0,w
        addwf P2,f
        movf VA1,w
        btfsc STATUS,C
        incfsz VA1,w
        addwf P3,f
mnext   rrf P3,f
        rrf P2,f
        rrf P1,f
        rrf P0,f
        decfsz CNT,f
        goto mloop
        return

tables  movlw 8
        movwf CNT
tloop   movlw high table
        movwf PCLATH
        movf CNT,w
        andlw 7
        call table
        xorwf SUM,f
        decfsz CNT,f
        goto tloop
        clrf PCLATH
        return

banks   movlw 8
        movwf CNT
        movlw BUF0
        movwf FSR
bloop   movf INDF,w
        addwf SUM,w
        movwf BUF0
        bsf STATUS,RP0
        movwf BUF1
        incf BUF1 + 1,f
        movf BUF1 + 2,w
        bcf STATUS,RP0
        addwf SUM,f
        movlw OFS1
        addwf FSR,f
        movf SUM,w
        xorwf INDF,f
        movlw OFS1
        subwf FSR,f
        incf FSR,f
        decfsz CNT,f
        goto bloop
        return

; W out on RB0, most significant bit first, RB1 the clock.
bitbang movwf TMP
        movlw 8
        movwf CNT
bbit    bcf PORTB,0
        rlf TMP,f
        btfsc STATUS,C
        bsf PORTB,0
        bsf PORTB,1
        bcf PORTB,1
        decfsz CNT,f
        goto bbit
        return

eewr    eewrite TICKS, SUM
        return

        org 0x100
table   addwf PCL,f
        retlw 0x11
        retlw 0x22
        retlw 0x34
        retlw 0x48
        retlw 0x5C
        retlw 0x61
        retlw 0x7E
        retlw 0x83
        end
