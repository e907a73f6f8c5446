; rb0int - RB0/INT interrupts change PORTA (PIC16F84)
;
; RB0/INT is an input and interrupts on its rising edge (INTEDG = 1).
; Each interrupt adds one to PORTA, so the five PORTA pins count the
; rising edges on RB0 in binary.  Produce the edges with the T button of
; RB0 in the Microcontroller View while the program runs.

wsave   equ     0x0C            ; W and STATUS during the interrupt
ssave   equ     0x0D

        org     0
        goto    main

        org     4
isr     movwf   wsave
        swapf   STATUS,w
        movwf   ssave
        bcf     INTCON,INTF     ; the edge is served
        incf    PORTA,f         ; count it on PORTA
        swapf   ssave,w
        movwf   STATUS
        swapf   wsave,f
        swapf   wsave,w
        retfie

main    bsf     STATUS,RP0      ; bank 1
        clrf    TRISA           ; PORTA: all outputs
        movlw   0xFF
        movwf   TRISB           ; PORTB: all inputs
        movlw   0xC0            ; no pull-ups, interrupt on the rising edge of RB0/INT
        movwf   OPTION_REG
        bcf     STATUS,RP0      ; bank 0
        clrf    PORTA
        movlw   0x90            ; GIE and INTE
        movwf   INTCON
loop    goto    loop            ; all work is done in the interrupt routine

        end
