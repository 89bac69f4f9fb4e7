@echo off
rem Builds demo with the PIC C compiler, then its documentation.
rem Run "make-demo NODOC" to skip the documentation.

picc -16F877 demo.c piccode.c
if errorlevel 1 goto failed

if "%1" == "NODOC" goto end
doxygen demo.doxygen
goto end

:failed
echo ----------------------------------------
echo Build failed due to errors
echo ----------------------------------------

:end
