'PIC16F877 converts AN0 endlessly, showing each result on PORTB
TRISB = 0
ADCON1 = 0x0e 'AN0 analog, result left justified
ADCON0 = 0x41 'clock Fosc / 8, channel 0, converter on
loop: ADCON0.2 = 1 'start a conversion
While ADCON0.2
Wend
PORTB = ADRESH
Goto loop
