@echo off
rem Builds pwmcap with the PIC C compiler, then its documentation.
rem Run "make-pwmcap NODOC" to skip the documentation.

picc -16F877 pwmcap.c piccode.c
if errorlevel 1 goto failed

if "%1" == "NODOC" goto end
doxygen pwmcap.doxygen
goto end

:failed
echo ----------------------------------------
echo Build failed due to errors
echo ----------------------------------------

:end
