@echo off
rem Builds timers with the PIC C compiler, then its documentation.
rem Run "make-timers NODOC" to skip the documentation.

picc -16F877 timers.c piccode.c
if errorlevel 1 goto failed

if "%1" == "NODOC" goto end
doxygen timers.doxygen
goto end

:failed
echo ----------------------------------------
echo Build failed due to errors
echo ----------------------------------------

:end
