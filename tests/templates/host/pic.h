/*
 * Host stand-in for the device header "pic.h" of the PIC C compiler, used to
 * compile generated projects with the host compiler. Written for these
 * tests: the registers are plain variables (defined in pic_host.c), each bit
 * name is a bit of its register, and the compiler's qualifiers and built-in
 * functions expand to nothing.
 *
 * Define _<device> (for example _16F84A) as the compiler does; with no
 * device of the default catalogue named, the header is the 16F877's (and a
 * little more, below).
 */
#ifndef PIC_HOST_PIC_H
#define PIC_HOST_PIC_H

/* The sources are checked as C89 with -pedantic; this header may use the
 * variadic macro below. */
#pragma GCC system_header

/* Qualifiers of the compiler's dialect. */
#define bank1
#define bank2
#define bank3
#define bit unsigned char
#define interrupt

/* Built-in functions and inline assembly ("#asm" blocks are removed before
 * compiling). */
#ifdef PIC_HOST_CLRWDT
/* A program that plays the hardware while the firmware waits defines this
 * function: every wait loop of the firmware clears the watchdog. */
void pic_host_clrwdt(void);
#define CLRWDT()    pic_host_clrwdt()
#else
#define CLRWDT()    ((void)0)
#endif
#define sleep()     ((void)0)
#define nop()       ((void)0)
#define asm(text)   ((void)0)

/* The firmware's "void main(void)" never returns; pic_host.c has the host
 * program's main. */
#define main        pic_firmware_main

/* The configuration word: every fuse name must be known. The value of
 * each name is the device's configuration word with that fuse set and every
 * other bit 1, so the word is the AND of the names. */
#define __CONFIG(...)   const unsigned int pic_config_word[] = { 0x3FFF, __VA_ARGS__ }

typedef union {
    unsigned char byte;
    struct {
        unsigned b0 : 1, b1 : 1, b2 : 1, b3 : 1, b4 : 1, b5 : 1, b6 : 1, b7 : 1;
    } bits;
} pic_register;

/* A register of the device is a variable; its name and its bits' names
 * reach into it. */
#ifdef PIC_HOST_DEFINE
#define PIC_SFR(name, address) volatile pic_register pic_##name;
#else
#define PIC_SFR(name, address) extern volatile pic_register pic_##name;
#endif
#define PIC_BYTE(name)      pic_##name.byte
#define PIC_BIT(name, n)    pic_##name.bits.b##n

/* The device: the compiler defines _<device> for the device it compiles
 * for ("picc -16F84A" defines _16F84A). The build writes pic_device.h from
 * gputils' include file of each device of the default catalogue: the
 * registers the device has, the bits of the compiler's names where that
 * device has them, and the configuration-word value of each fuse name it
 * has. A register, bit or fuse the device lacks is not there, so a project
 * that uses one does not compile. */
#include "pic_device.h"

/* A device outside the default catalogue (one of an edited catalogue, or
 * none named) gets the 16F877's facts and also the port of the 8-pin
 * parts. */
#ifdef PIC_OUTSIDE_CATALOGUE
PIC_SFR(GPIO, 0x005)
#define GPIO       PIC_BYTE(GPIO)
#define GP0        PIC_BIT(GPIO, 0)
#define GP1        PIC_BIT(GPIO, 1)
#define GP2        PIC_BIT(GPIO, 2)
#define GP3        PIC_BIT(GPIO, 3)
#define GP4        PIC_BIT(GPIO, 4)
#define GP5        PIC_BIT(GPIO, 5)
PIC_SFR(TRIS, 0x085)
#define TRIS       PIC_BYTE(TRIS)
#endif

#endif /* PIC_HOST_PIC_H */
