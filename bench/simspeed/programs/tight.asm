; A tight counting loop.
        #include "bench.inc"
        org 0
loop    incf VA0,f
        decfsz VA1,f
        goto loop
        goto loop
        end
