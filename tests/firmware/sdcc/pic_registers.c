/* The registers of the device header, defined once for the link. */

/* SDCC's runtime library (pointer access, arithmetic) names the core
 * registers of every mid-range PIC by their plain names. */
__at(0x000) volatile unsigned char INDF;
__at(0x002) volatile unsigned char PCL;
__at(0x003) volatile unsigned char STATUS;
__at(0x004) volatile unsigned char FSR;
__at(0x00A) volatile unsigned char PCLATH;

#define PIC_DEFINE_REGISTERS
#include "pic.h"
