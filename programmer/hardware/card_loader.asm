; Card loader: runs on the PIC 16F84 / 16C84 of a smartcard and gives a
; smartcard reader access to the card's 24C16 serial EEPROM.
;
; Regenerate the table the programmer carries (card_loader_words.inc) with
;   build/tools/cardloader/cardloader programmer/hardware/card_loader.asm \
;       programmer/hardware/card_loader_words.inc
; The test CardLoader.TableIsTheAssembledSource fails while the two differ.
; Constants are hexadecimal with 0x, or a single decimal digit, so that every
; assembler reads them alike whatever its default radix.
;
; Pins
;   RB7  card I/O line, open drain: the latch stays 0 and TRISB bit 7 drives
;        the line low (0) or releases it (1); the reader pulls it up.
;   RB5  SCL, push-pull output.
;   RB4  SDA, open drain through TRISB bit 4 like the I/O line.
;   RB0-RB3, RB6, RA0-RA4 unused, driven low.
; PORTB is only ever written whole (0x20 or 0x00), never bit by bit, so no
; read-modify-write can set the latch of an open-drain pin; the weak pull-ups
; of PORTB are switched on for the two open-drain lines.
;
; The I/O line
;   One bit lasts 372 card clocks = 93 instruction cycles at any card clock
;   (6 MHz: 16129 bit/s, 3.58 MHz: 9622 bit/s).  Inverse convention: a low
;   line is a 1, bytes travel most significant bit first.  A byte on the line
;   is a start bit (low), 8 data bits and at least 2 bits of released line;
;   no parity bit is sent or checked, because the reader's UART runs 8N1.
;   The card sends each byte after a guard time of 2 bits, so a byte it sends
;   takes 11 bits.
;
; The protocol
;   After reset: an answer to reset of 11 bytes, 3F 09 and the 9 historical
;   bytes "EE LOAD 1" (direct bytes after TS 3F, which announces the inverse
;   convention; T0 09: no interface bytes, 9 historical bytes).
;   Then headers of 5 bytes: CLA INS P1 P2 P3.
;     CA 20 P1 P2 08  write 8 bytes at P1:P2: the card answers the procedure
;                     byte 20, takes 8 bytes, writes them, answers the status.
;     CA 21 P1 P2 08  read 8 bytes at P1:P2: the card answers 21, 8 bytes and
;                     the status.
;   Status 90 00, or 65 81 when the EEPROM did not acknowledge or did not
;   finish a write within 256 polls.  Refusals take the place of the
;   procedure byte: 6E 00 another CLA, 6D 00 another INS, 67 00 P3 not 8.
;   Addresses wrap at 2048 (P1 bits 2..0 are A10..A8).
;
; The EEPROM (24C16, I2C at most 100 kHz; every edge at least 9 instruction
; cycles, 6 us at 6 MHz, after the one before): the control byte
; 1010 A10 A9 A8 R/W.  A write sends one page write per 16-byte page the 8
; bytes touch, each followed by acknowledge polling.  A read sets the address
; with a write control byte and reads on after a repeated start.

W       EQU 0
F       EQU 1
INDF    EQU 0x00
PCL     EQU 0x02
STATUS  EQU 0x03
FSR     EQU 0x04
PORTA   EQU 0x05
PORTB   EQU 0x06
OPTREG  EQU 0x81
TRISA   EQU 0x85
TRISB   EQU 0x86
C       EQU 0
Z       EQU 2
RP0     EQU 5

IO      EQU 7
SDA     EQU 4
SCLHIGH EQU 0x20
TRISIDL EQU 0x90
TRISIOL EQU 0x10

CLA     EQU 0x0C
INS     EQU 0x0D
P1      EQU 0x0E
P2      EQU 0x0F
P3      EQU 0x10
RXD     EQU 0x11
TXD     EQU 0x12
BITCNT  EQU 0x13
DCNT    EQU 0x14
IDX     EQU 0x15
I2CD    EQU 0x16
I2CN    EQU 0x17
I2CACK  EQU 0x18
ERR     EQU 0x19
CTRL    EQU 0x1A
CNT     EQU 0x1B
POLLS   EQU 0x1C
BUF     EQU 0x20

        ORG 0
        GOTO INIT

; The answer to reset, byte W.
ATRTAB  ADDWF PCL,F
        RETLW 0x3F
        RETLW 0x09
        RETLW 0x45
        RETLW 0x45
        RETLW 0x20
        RETLW 0x4C
        RETLW 0x4F
        RETLW 0x41
        RETLW 0x44
        RETLW 0x20
        RETLW 0x31

INIT    CLRF PORTA
        MOVLW SCLHIGH
        MOVWF PORTB
        BSF STATUS,RP0
        CLRF TRISA
        MOVLW TRISIDL
        MOVWF TRISB
        BCF OPTREG,7
        BCF STATUS,RP0
        CALL I2CFREE
        CLRF IDX
ATRNEXT MOVF IDX,W
        CALL ATRTAB
        CALL TXBYTE
        INCF IDX,F
        MOVF IDX,W
        XORLW 0x0B
        BTFSS STATUS,Z
        GOTO ATRNEXT

; --- headers ------------------------------------------------------------------
MAIN    CALL RXBYTE
        MOVWF CLA
        CALL RXBYTE
        MOVWF INS
        CALL RXBYTE
        MOVWF P1
        CALL RXBYTE
        MOVWF P2
        CALL RXBYTE
        MOVWF P3
        MOVF CLA,W
        XORLW 0xCA
        BTFSS STATUS,Z
        GOTO BADCLA
        MOVF INS,W
        XORLW 0x20
        BTFSC STATUS,Z
        GOTO KNOWN
        MOVF INS,W
        XORLW 0x21
        BTFSS STATUS,Z
        GOTO BADINS
KNOWN   MOVF P3,W
        XORLW 8
        BTFSS STATUS,Z
        GOTO BADLEN
        CALL SETADDR
        CLRF ERR
        MOVLW BUF
        MOVWF FSR
        MOVLW 8
        MOVWF CNT
        BTFSS INS,0
        GOTO CMDWR

; Read: fetch the 8 bytes, then answer INS, the bytes and the status.
        CALL I2CSTART
        MOVF CTRL,W
        CALL I2CTXC
        MOVF P2,W
        CALL I2CTXC
        CALL I2CSTART
        MOVF CTRL,W
        IORLW 1
        CALL I2CTXC
RDNEXT  DECF CNT,W
        CALL I2CRX
        MOVWF INDF
        INCF FSR,F
        DECFSZ CNT,F
        GOTO RDNEXT
        CALL I2CSTOP
        MOVF INS,W
        CALL TXBYTE
        MOVLW BUF
        MOVWF FSR
        MOVLW 8
        MOVWF CNT
RDSEND  MOVF INDF,W
        CALL TXBYTE
        INCF FSR,F
        DECFSZ CNT,F
        GOTO RDSEND
        GOTO STATUSW

; Write: answer INS, take the 8 bytes, write them page by page.
CMDWR   MOVF INS,W
        CALL TXBYTE
WRTAKE  CALL RXBYTE
        MOVWF INDF
        INCF FSR,F
        DECFSZ CNT,F
        GOTO WRTAKE
        MOVLW BUF
        MOVWF FSR
        MOVLW 8
        MOVWF CNT
WRPAGE  CALL I2CSTART
        MOVF CTRL,W
        CALL I2CTXC
        MOVF P2,W
        CALL I2CTXC
WRBYTE  MOVF INDF,W
        CALL I2CTXC
        INCF FSR,F
        CALL NEXTADR
        DECFSZ CNT,F
        GOTO WRMORE
        CALL I2CSTOP
        CALL ACKPOLL
        GOTO STATUSW
WRMORE  MOVF P2,W
        ANDLW 0x0F
        BTFSS STATUS,Z
        GOTO WRBYTE
        CALL I2CSTOP
        CALL ACKPOLL
        GOTO WRPAGE

STATUSW MOVLW 0x90
        BTFSC ERR,0
        MOVLW 0x65
        CALL TXBYTE
        MOVLW 0x00
        BTFSC ERR,0
        MOVLW 0x81
        CALL TXBYTE
        GOTO MAIN

BADCLA  MOVLW 0x6E
        GOTO REFUSE
BADINS  MOVLW 0x6D
        GOTO REFUSE
BADLEN  MOVLW 0x67
REFUSE  CALL TXBYTE
        MOVLW 0x00
        CALL TXBYTE
        GOTO MAIN

; CTRL := 1010 A10 A9 A8 0 from P1.
SETADDR MOVF P1,W
        ANDLW 7
        MOVWF CTRL
        BCF STATUS,C
        RLF CTRL,F
        MOVLW 0xA0
        IORWF CTRL,F
        RETURN

; P1:P2 one on, CTRL with it.
NEXTADR INCF P2,F
        BTFSC STATUS,Z
        INCF P1,F
        GOTO SETADDR

; --- the I/O line -----------------------------------------------------------------
; DELAYW: W = n (1..255); MOVLW n, CALL DELAYW and the routine take 3n+5 cycles.
DELAYW  MOVWF DCNT
DLOOP   DECFSZ DCNT,F
        GOTO DLOOP
        RETURN

; RXBYTE: waits for the line to be released (the last data bit of the byte
; before may still be on it), then for a start bit, and returns the byte in W.
; The first data bit is sampled 139 to 142 cycles after the falling edge
; (mid-bit: 139.5), the others 93 cycles apart; returns just after the last
; one is sampled.
RXBYTE  BTFSS PORTB,IO
        GOTO RXBYTE
RXWAIT  BTFSC PORTB,IO
        GOTO RXWAIT
        MOVLW 8
        MOVWF BITCNT
        MOVLW 0x2B
        CALL DELAYW
RXBIT   BSF STATUS,C
        BTFSC PORTB,IO
        BCF STATUS,C
        RLF RXD,F
        DECFSZ BITCNT,F
        GOTO RXNEXT
        MOVF RXD,W
        RETURN
RXNEXT  NOP
        MOVLW 0x1A
        CALL DELAYW
        GOTO RXBIT

; TXBYTE: sends W after 2 bits of released line.  Every edge is 93 cycles
; after the one before; the line is released after the eighth data bit.
TXBYTE  MOVWF TXD
        MOVLW 0x3C
        CALL DELAYW
        BSF STATUS,RP0
        MOVLW TRISIOL
        MOVWF TRISB
        MOVLW 8
        MOVWF BITCNT
        MOVLW 0x1B
        CALL DELAYW
TXBIT   MOVLW TRISIDL
        RLF TXD,F
        BTFSC STATUS,C
        MOVLW TRISIOL
        MOVWF TRISB
        DECFSZ BITCNT,F
        GOTO TXNEXT
        MOVLW 0x1C
        CALL DELAYW
        MOVLW TRISIDL
        MOVWF TRISB
        BCF STATUS,RP0
        RETURN
TXNEXT  MOVLW 0x1A
        CALL DELAYW
        GOTO TXBIT

; --- I2C --------------------------------------------------------------------------
; Each line routine changes one line and waits, so that two edges are at
; least 9 cycles apart.
SCLHI   MOVLW SCLHIGH
        MOVWF PORTB
        GOTO I2CWAIT
SCLLO   CLRF PORTB
        GOTO I2CWAIT
SDAHI   BSF STATUS,RP0
        BSF TRISB,SDA
        BCF STATUS,RP0
        GOTO I2CWAIT
SDALO   BSF STATUS,RP0
        BCF TRISB,SDA
        BCF STATUS,RP0
I2CWAIT NOP
        NOP
        RETURN

; Start (also a repeated start): SCL is low afterwards.
I2CSTART CALL SDAHI
        CALL SCLHI
        CALL SDALO
        GOTO SCLLO

; Stop, from SCL low: the bus is free afterwards.
I2CSTOP CALL SDALO
        CALL SCLHI
        GOTO SDAHI

; Frees a bus left in the middle of a transfer by a reset: nine clocks with
; SDA released, then a stop.
I2CFREE CALL SDAHI
        MOVLW 9
        MOVWF I2CN
I2CFRCL CALL SCLLO
        CALL SCLHI
        DECFSZ I2CN,F
        GOTO I2CFRCL
        CALL SCLLO
        GOTO I2CSTOP

; I2CTX: sends W; I2CACK := 0 when acknowledged, 1 when not.
I2CTX   MOVWF I2CD
        MOVLW 8
        MOVWF I2CN
I2CTXB  RLF I2CD,F
        BTFSC STATUS,C
        CALL SDAHI
        BTFSS STATUS,C
        CALL SDALO
        CALL SCLHI
        CALL SCLLO
        DECFSZ I2CN,F
        GOTO I2CTXB
        CALL SDAHI
        CALL SCLHI
        CLRF I2CACK
        BTFSC PORTB,SDA
        INCF I2CACK,F
        GOTO SCLLO

; I2CTXC: I2CTX, and a missing acknowledge marks the command failed.
I2CTXC  CALL I2CTX
        MOVF I2CACK,W
        IORWF ERR,F
        RETURN

; I2CRX: reads a byte into W; acknowledges it unless W was 0 (the last).
I2CRX   MOVWF I2CACK
        CALL SDAHI
        MOVLW 8
        MOVWF I2CN
I2CRXB  CALL SCLHI
        BCF STATUS,C
        BTFSC PORTB,SDA
        BSF STATUS,C
        RLF I2CD,F
        CALL SCLLO
        DECFSZ I2CN,F
        GOTO I2CRXB
        MOVF I2CACK,F
        BTFSS STATUS,Z
        CALL SDALO
        CALL SCLHI
        CALL SCLLO
        MOVF I2CD,W
        RETURN

; ACKPOLL: waits for the end of the write cycle: start and control byte
; until the EEPROM acknowledges, at most 256 times.
ACKPOLL CLRF POLLS
APNEXT  CALL I2CSTART
        MOVF CTRL,W
        CALL I2CTX
        CALL I2CSTOP
        BTFSS I2CACK,0
        RETURN
        DECFSZ POLLS,F
        GOTO APNEXT
        BSF ERR,0
        RETURN

        END
