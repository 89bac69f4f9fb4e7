@echo off
rem Builds ports with the PIC C compiler, then its documentation.
rem Run "make-ports NODOC" to skip the documentation.

picc -16F877 ports.c piccode.c
if errorlevel 1 goto failed

if "%1" == "NODOC" goto end
doxygen ports.doxygen
goto end

:failed
echo ----------------------------------------
echo Build failed due to errors
echo ----------------------------------------

:end
