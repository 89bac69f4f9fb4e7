/*
 * The PIC C compiler's device header "pic.h" for SDCC's pic14 port, used by
 * tools/firmware-check.sh to build generated projects for the simulator.
 * It maps the compiler dialect of the generated sources to SDCC:
 *
 *   interrupt      the qualifier goes; the handler isr( void ) becomes
 *                  SDCC's interrupt function (its marker follows the
 *                  parameters there, so isr is a macro)
 *   bank1 ...      SDCC places variables itself
 *   bit            a byte
 *   __CONFIG(x)    the configuration word at 0x2007
 *   CLRWDT() ...   the instructions, as SDCC inline assembly
 *   asm("...")     SDCC's __asm__("...")
 *
 * "#asm" and "#endasm" lines are no preprocessor matter: the check turns
 * them into SDCC's __asm and __endasm; before compiling.
 *
 * The device facts (registers at their addresses, the compiler's bit names,
 * the fuse names' values) are the stand-in's pic_device.h, written from
 * gputils' include files; pic_registers.c defines the registers once.
 */
#ifndef PIC_SDCC_PIC_H
#define PIC_SDCC_PIC_H

#define bank1
#define bank2
#define bank3
#define bit unsigned char
#define interrupt
#define isr(parameters) isr(parameters) __interrupt 0

#define CLRWDT()    __asm__("clrwdt")
#define sleep()     __asm__("sleep")
#define nop()       __asm__("nop")
#define asm(text)   __asm__(text)

#define __CONFIG(word) static __code unsigned int __at(0x2007) pic_config_word = (word)

/* Each register is a byte at its address, and its bits a bit field at the
 * same address, as SDCC's own device headers have them: a byte that is no
 * union member lets SDCC add to a register in one instruction. */
typedef struct {
    unsigned char b0 : 1, b1 : 1, b2 : 1, b3 : 1, b4 : 1, b5 : 1, b6 : 1, b7 : 1;
} pic_bits;

#ifdef PIC_DEFINE_REGISTERS
#define PIC_SFR(name, address) __at(address) volatile unsigned char pic_##name; \
                               __at(address) volatile pic_bits pic_##name##_bits;
#else
#define PIC_SFR(name, address) extern __at(address) volatile unsigned char pic_##name; \
                               extern __at(address) volatile pic_bits pic_##name##_bits;
#endif
#define PIC_BYTE(name)      pic_##name
#define PIC_BIT(name, n)    pic_##name##_bits.b##n

#include "pic_device.h"

#endif /* PIC_SDCC_PIC_H */
