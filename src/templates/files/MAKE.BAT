@echo off
rem Builds $$PROJNAME$$ with the PIC C compiler, then its documentation.
rem Run "make-$$PROJNAME$$ NODOC" to skip the documentation.

picc -$$MICRO$$ $$PROJNAME$$.c piccode.c
if errorlevel 1 goto failed

if "%1" == "NODOC" goto end
doxygen $$PROJNAME$$.doxygen
goto end

:failed
echo ----------------------------------------
echo Build failed due to errors
echo ----------------------------------------

:end
