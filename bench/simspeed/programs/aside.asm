; Kept aside for the final measurement (never used while tuning): a bubble
; sort through FSR, an 8-bit division, a 16-bit compare, a jump table of
; GOTOs, PORTB toggles by XORWF, an EEPROM write every 32nd pass, a Timer0 interrupt every 1024 cycles.
        #include "bench.inc"
        org 0
        goto start
        isr
start   timer0 0x01
main    movlw BUF0
        movwf FSR
        movf PASS,w
        movwf TMP
afill   movf TMP,w
        xorwf SUM,w
        movwf INDF
        movlw 0x3B
        addwf TMP,f
        incf FSR,f
        movlw BUF0 + 8
        xorwf FSR,w
        btfss STATUS,Z
        goto afill
        call sort
        call divide
        call compare
        movf PASS,w
        andlw 3
        call jump
        movlw 0x0F
        xorwf PORTB,f
        incf PASS,f
        movf PASS,w
        andlw 0x1F
        btfss STATUS,Z
        goto main
        movf PASS,w
        iorlw 0x20
        movwf TMP
        eewrite TMP, SUM
        goto main

; Bubble sort of BUF0..BUF0+7.
sort    movlw 7
        movwf CNT
souter  movlw BUF0
        movwf FSR
        movf CNT,w
        movwf P3
sinner  movf INDF,w
        movwf P0
        incf FSR,f
        movf INDF,w
        subwf P0,w
        btfss STATUS,C
        goto snoswap
        btfsc STATUS,Z
        goto snoswap
        movf INDF,w
        movwf P1
        movf P0,w
        movwf INDF
        decf FSR,f
        movf P1,w
        movwf INDF
        incf FSR,f
snoswap decfsz P3,f
        goto sinner
        decfsz CNT,f
        goto souter
        return

; P1 = SUM / (PASS | 1), P2 the remainder: restoring division.
divide  movf PASS,w
        iorlw 1
        movwf P0
        movf SUM,w
        movwf P1
        clrf P2
        movlw 8
        movwf CNT
dloop   rlf P1,f
        rlf P2,f
        movf P0,w
        subwf P2,w
        btfsc STATUS,C
        movwf P2
        rlf P1,f
        rrf P1,f
        decfsz CNT,f
        goto dloop
        rlf P1,f
        return

; SUM counts whether VB1:VB0 >= VA1:VA0, then VA steps on.
compare movf VA1,w
        subwf VB1,w
        btfss STATUS,Z
        goto cdone
        movf VA0,w
        subwf VB0,w
cdone   btfsc STATUS,C
        incf SUM,f
        movlw 0x17
        addwf VA0,f
        btfsc STATUS,C
        incf VA1,f
        movf TICKS,w
        movwf VB0
        return

jump    addwf PCL,f
        goto j0
        goto j1
        goto j2
        goto j3
j0      incf VB1,f
        return
j1      swapf SUM,f
        return
j2      comf VB1,f
        return
j3      rrf SUM,f
        return
        end
