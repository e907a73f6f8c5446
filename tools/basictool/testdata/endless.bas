top:
goto top
