; timer0 - Timer0 interrupts change PORTB periodically (PIC16F84)
;
; Timer0 counts the instruction clock through the prescaler at 1:256 and
; overflows every 65536 cycles.  Every 16th overflow the interrupt routine
; adds one to PORTB, so the eight PORTB pins count in binary: RB0 changes
; every 16 interrupts, RB1 every 32, and so on.

ticks   equ     0x0C            ; overflows left until the next step
wsave   equ     0x0D            ; W and STATUS during the interrupt
ssave   equ     0x0E

        org     0
        goto    main

        org     4
isr     movwf   wsave
        swapf   STATUS,w
        movwf   ssave
        bcf     INTCON,T0IF     ; the overflow is served
        decfsz  ticks,f
        goto    isrend
        movlw   16
        movwf   ticks
        incf    PORTB,f         ; the next PORTB pattern
isrend  swapf   ssave,w
        movwf   STATUS
        swapf   wsave,f
        swapf   wsave,w
        retfie

main    bsf     STATUS,RP0      ; bank 1
        clrf    TRISB           ; PORTB: all outputs
        movlw   0x07            ; Timer0 on the instruction clock, prescaler 1:256
        movwf   OPTION_REG
        bcf     STATUS,RP0      ; bank 0
        clrf    PORTB
        movlw   16
        movwf   ticks
        clrf    TMR0
        movlw   0xA0            ; GIE and T0IE
        movwf   INTCON
loop    goto    loop            ; all work is done in the interrupt routine

        end
