@echo off
rem Builds tpwm with the PIC C compiler, then its documentation.
rem Run "make-tpwm NODOC" to skip the documentation.

picc -16F877 tpwm.c piccode.c
if errorlevel 1 goto failed

if "%1" == "NODOC" goto end
doxygen tpwm.doxygen
goto end

:failed
echo ----------------------------------------
echo Build failed due to errors
echo ----------------------------------------

:end
