/**
 * @file compiler.h
 * @brief The compiler's dialect in one place: the sources of ports
 *        build with the PIC C compiler (make-ports.bat) and with
 *        SDCC's pic14 port (Makefile) alike.
 *
 * | Macro                    | PIC C compiler             | SDCC                          |
 * |--------------------------|----------------------------|-------------------------------|
 * | INTERRUPT_FUNCTION(name) | void interrupt name( void ) | void name( void ) __interrupt 0 |
 * | BANK1, BANK2, BANK3      | bank1, bank2, bank3        | nothing: SDCC places variables |
 * | BIT                      | bit                        | unsigned char                 |
 * | CONFIG_WORD(fuses)       | __CONFIG(fuses)            | the word at its address       |
 * | CLRWDT(), SLEEP(), NOP() | the instructions           | the instructions              |
 * | ASM("instruction")       | asm("instruction")         | __asm__("instruction")        |
 * | FLOAT32                  | double                     | float: SDCC has no double     |
 *
 * A line of inline assembly is one ASM() statement; labels are lines too.
 * The registers and bit names are those of the PIC C compiler's "pic.h";
 * for SDCC, registers.h has them for the device SDCC compiles for.
 */
#ifndef _COMPILER_H_
#define _COMPILER_H_

#if defined(__SDCC) || defined(SDCC)

#if !defined(__SDCC_pic14)
#error "compiler.h: build with SDCC's pic14 port (sdcc -mpic14)"
#endif

#include "registers.h"

#define INTERRUPT_FUNCTION(name)    void name( void ) __interrupt 0
#define BANK1
#define BANK2
#define BANK3
#define BIT                         unsigned char
#define CONFIG_WORD(fuses)          static __code unsigned int __at(PIC_CONFIG_ADDRESS) pic_config_word = (fuses)
#define CLRWDT()                    __asm__("clrwdt")
#define SLEEP()                     __asm__("sleep")
#define NOP()                       __asm__("nop")
/* the line end lets SDCC take a label ("loop:") as one */
#define ASM(text)                   __asm__(text "\n")
#define FLOAT32                     float

#else

#include <pic.h>

#define INTERRUPT_FUNCTION(name)    void interrupt name( void )
#define BANK1                       bank1
#define BANK2                       bank2
#define BANK3                       bank3
#define BIT                         bit
#define CONFIG_WORD                 __CONFIG
#ifndef CLRWDT
#define CLRWDT()                    asm("clrwdt")
#endif
#ifndef SLEEP
#define SLEEP()                     asm("sleep")
#endif
#ifndef NOP
#define NOP()                       asm("nop")
#endif
#define ASM(text)                   asm(text)
#define FLOAT32                     double

#endif

#endif /* _COMPILER_H_ */
