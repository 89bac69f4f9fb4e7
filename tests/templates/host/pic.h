/*
 * Host stand-in for the device header "pic.h" of the PIC C compiler, used to
 * compile generated projects with the host compiler. Written for these
 * tests: the registers are plain variables (defined in pic_host.c), each bit
 * name is a bit of its register, and the compiler's qualifiers and built-in
 * functions expand to nothing.
 *
 * Define PIC_FLASH_DEVICE for a flash device: its converter result is
 * ADRESH:ADRESL, while the older devices have the one register ADRES.
 * Define _<device> (for example _16F84A) as the compiler does to leave out
 * the registers that device does not have.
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
#define CLRWDT()    ((void)0)
#define sleep()     ((void)0)
#define nop()       ((void)0)
#define asm(text)   ((void)0)

/* The firmware's "void main(void)" never returns; pic_host.c has the host
 * program's main. */
#define main        pic_firmware_main

/* The configuration word: every fuse name must be known. */
#define __CONFIG(...)   const unsigned int pic_config_word[] = { 0x3FFF, __VA_ARGS__ }

#define PROTECT     0x0FCF
#define PROTECT50   0x1FDF
#define PROTECT_TOP 0x2FEF
#define UNPROTECT   0x3FFF
#define LP          0x3FFC
#define XT          0x3FFD
#define HS          0x3FFE
#define RC          0x3FFF
#define WDTEN       0x3FFF
#define WDTDIS      0x3FFB
#define PWRTEN      0x3FF7
#define PWRTDIS     0x3FFF
#define BOREN       0x3FFF
#define BORDIS      0x3FBF
#define LVPEN       0x3FFF
#define LVPDIS      0x3F7F
#define DPROT       0x3EFF
#define DUNPROT     0x3FFF
#define WP3         0x39FF
#define WP2         0x3BFF
#define WP1         0x3DFF
#define WRTEN       0x3FFF
#define DEBUGEN     0x37FF
#define DEBUGDIS    0x3FFF

/* The device: the compiler defines _<device> for the device it compiles
 * for ("picc -16F84A" defines _16F84A). A register or bit the device does
 * not have is left out, so that a project using it does not compile. With
 * no device named, every register below is there. */
#if defined(_16F84A) || defined(_16F84)
#define PIC_FAMILY_16F84    /* Timer 0, ports A and B, data EEPROM */
#elif defined(_16F627) || defined(_16F628)
#define PIC_FAMILY_16F62X   /* no port C to E, converter, SSP or CCP2 */
#elif defined(_16C73B) || defined(_16C74B) || defined(_16C76) || defined(_16C77)
#define PIC_FAMILY_16C7X    /* no data EEPROM */
#endif
#if !defined(PIC_FAMILY_16F84)
#define PIC_HAS_PERIPHERALS /* PIR1/PIE1, Timers 1 and 2, CCP1, USART */
#endif
#if !defined(PIC_FAMILY_16F84) && !defined(PIC_FAMILY_16F62X)
#define PIC_HAS_PORTC       /* ports C to E, converter, SSP, CCP2 */
#endif

typedef union {
    unsigned char byte;
    struct {
        unsigned b0 : 1, b1 : 1, b2 : 1, b3 : 1, b4 : 1, b5 : 1, b6 : 1, b7 : 1;
    } bits;
} pic_register;

#ifdef PIC_HOST_DEFINE
#define PIC_REGISTER(name) volatile pic_register pic_##name
#else
#define PIC_REGISTER(name) extern volatile pic_register pic_##name
#endif

PIC_REGISTER(TMR0);
#define TMR0       pic_TMR0.byte
PIC_REGISTER(PCL);
#define PCL        pic_PCL.byte
PIC_REGISTER(FSR);
#define FSR        pic_FSR.byte
PIC_REGISTER(STATUS);
#define STATUS     pic_STATUS.byte
#define C          pic_STATUS.bits.b0
#define DC         pic_STATUS.bits.b1
#define Z          pic_STATUS.bits.b2
#define nPD        pic_STATUS.bits.b3
#define nTO        pic_STATUS.bits.b4
#define RP0        pic_STATUS.bits.b5
#define RP1        pic_STATUS.bits.b6
#define IRP        pic_STATUS.bits.b7
PIC_REGISTER(PORTA);
#define PORTA      pic_PORTA.byte
#define RA0        pic_PORTA.bits.b0
#define RA1        pic_PORTA.bits.b1
#define RA2        pic_PORTA.bits.b2
#define RA3        pic_PORTA.bits.b3
#define RA4        pic_PORTA.bits.b4
#define RA5        pic_PORTA.bits.b5
#define RA6        pic_PORTA.bits.b6
#define RA7        pic_PORTA.bits.b7
PIC_REGISTER(PORTB);
#define PORTB      pic_PORTB.byte
#define RB0        pic_PORTB.bits.b0
#define RB1        pic_PORTB.bits.b1
#define RB2        pic_PORTB.bits.b2
#define RB3        pic_PORTB.bits.b3
#define RB4        pic_PORTB.bits.b4
#define RB5        pic_PORTB.bits.b5
#define RB6        pic_PORTB.bits.b6
#define RB7        pic_PORTB.bits.b7
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(PORTC);
#define PORTC      pic_PORTC.byte
#define RC0        pic_PORTC.bits.b0
#define RC1        pic_PORTC.bits.b1
#define RC2        pic_PORTC.bits.b2
#define RC3        pic_PORTC.bits.b3
#define RC4        pic_PORTC.bits.b4
#define RC5        pic_PORTC.bits.b5
#define RC6        pic_PORTC.bits.b6
#define RC7        pic_PORTC.bits.b7
PIC_REGISTER(PORTD);
#define PORTD      pic_PORTD.byte
#define RD0        pic_PORTD.bits.b0
#define RD1        pic_PORTD.bits.b1
#define RD2        pic_PORTD.bits.b2
#define RD3        pic_PORTD.bits.b3
#define RD4        pic_PORTD.bits.b4
#define RD5        pic_PORTD.bits.b5
#define RD6        pic_PORTD.bits.b6
#define RD7        pic_PORTD.bits.b7
PIC_REGISTER(PORTE);
#define PORTE      pic_PORTE.byte
#define RE0        pic_PORTE.bits.b0
#define RE1        pic_PORTE.bits.b1
#define RE2        pic_PORTE.bits.b2
#define RE3        pic_PORTE.bits.b3
#endif
PIC_REGISTER(INTCON);
#define INTCON     pic_INTCON.byte
#define RBIF       pic_INTCON.bits.b0
#define INTF       pic_INTCON.bits.b1
#define T0IF       pic_INTCON.bits.b2
#define RBIE       pic_INTCON.bits.b3
#define INTE       pic_INTCON.bits.b4
#define T0IE       pic_INTCON.bits.b5
#ifdef PIC_FAMILY_16F84
#define EEIE       pic_INTCON.bits.b6
#else
#define PEIE       pic_INTCON.bits.b6
#endif
#define GIE        pic_INTCON.bits.b7
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(PIR1);
#define PIR1       pic_PIR1.byte
#define TMR1IF     pic_PIR1.bits.b0
#define TMR2IF     pic_PIR1.bits.b1
#define CCP1IF     pic_PIR1.bits.b2
#ifdef PIC_HAS_PORTC
#define SSPIF      pic_PIR1.bits.b3
#endif
#define TXIF       pic_PIR1.bits.b4
#define RCIF       pic_PIR1.bits.b5
#ifdef PIC_HAS_PORTC
#define ADIF       pic_PIR1.bits.b6
#define PSPIF      pic_PIR1.bits.b7
#endif
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(PIR2);
#define PIR2       pic_PIR2.byte
#define CCP2IF     pic_PIR2.bits.b0
#define BCLIF      pic_PIR2.bits.b3
#define EEIF       pic_PIR2.bits.b4
#endif
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(TMR1L);
#define TMR1L      pic_TMR1L.byte
PIC_REGISTER(TMR1H);
#define TMR1H      pic_TMR1H.byte
PIC_REGISTER(T1CON);
#define T1CON      pic_T1CON.byte
#define TMR1ON     pic_T1CON.bits.b0
#define TMR1CS     pic_T1CON.bits.b1
#define nT1SYNC    pic_T1CON.bits.b2
#define T1OSCEN    pic_T1CON.bits.b3
#define T1CKPS0    pic_T1CON.bits.b4
#define T1CKPS1    pic_T1CON.bits.b5
PIC_REGISTER(TMR2);
#define TMR2       pic_TMR2.byte
PIC_REGISTER(T2CON);
#define T2CON      pic_T2CON.byte
#define T2CKPS0    pic_T2CON.bits.b0
#define T2CKPS1    pic_T2CON.bits.b1
#define TMR2ON     pic_T2CON.bits.b2
#define TOUTPS0    pic_T2CON.bits.b3
#define TOUTPS1    pic_T2CON.bits.b4
#define TOUTPS2    pic_T2CON.bits.b5
#define TOUTPS3    pic_T2CON.bits.b6
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(SSPBUF);
#define SSPBUF     pic_SSPBUF.byte
PIC_REGISTER(SSPCON);
#define SSPCON     pic_SSPCON.byte
#define SSPM0      pic_SSPCON.bits.b0
#define SSPM1      pic_SSPCON.bits.b1
#define SSPM2      pic_SSPCON.bits.b2
#define SSPM3      pic_SSPCON.bits.b3
#define CKP        pic_SSPCON.bits.b4
#define SSPEN      pic_SSPCON.bits.b5
#define SSPOV      pic_SSPCON.bits.b6
#define WCOL       pic_SSPCON.bits.b7
PIC_REGISTER(SSPADD);
#define SSPADD     pic_SSPADD.byte
#endif
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(CCPR1L);
#define CCPR1L     pic_CCPR1L.byte
PIC_REGISTER(CCPR1H);
#define CCPR1H     pic_CCPR1H.byte
PIC_REGISTER(CCP1CON);
#define CCP1CON    pic_CCP1CON.byte
#define CCP1M0     pic_CCP1CON.bits.b0
#define CCP1M1     pic_CCP1CON.bits.b1
#define CCP1M2     pic_CCP1CON.bits.b2
#define CCP1M3     pic_CCP1CON.bits.b3
#define CCP1Y      pic_CCP1CON.bits.b4
#define CCP1X      pic_CCP1CON.bits.b5
PIC_REGISTER(RCSTA);
#define RCSTA      pic_RCSTA.byte
#define RX9D       pic_RCSTA.bits.b0
#define OERR       pic_RCSTA.bits.b1
#define FERR       pic_RCSTA.bits.b2
#define ADDEN      pic_RCSTA.bits.b3
#define CREN       pic_RCSTA.bits.b4
#define SREN       pic_RCSTA.bits.b5
#define RX9        pic_RCSTA.bits.b6
#define SPEN       pic_RCSTA.bits.b7
PIC_REGISTER(TXREG);
#define TXREG      pic_TXREG.byte
PIC_REGISTER(RCREG);
#define RCREG      pic_RCREG.byte
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(CCPR2L);
#define CCPR2L     pic_CCPR2L.byte
PIC_REGISTER(CCPR2H);
#define CCPR2H     pic_CCPR2H.byte
PIC_REGISTER(CCP2CON);
#define CCP2CON    pic_CCP2CON.byte
#define CCP2M0     pic_CCP2CON.bits.b0
#define CCP2M1     pic_CCP2CON.bits.b1
#define CCP2M2     pic_CCP2CON.bits.b2
#define CCP2M3     pic_CCP2CON.bits.b3
#define CCP2Y      pic_CCP2CON.bits.b4
#define CCP2X      pic_CCP2CON.bits.b5
PIC_REGISTER(ADCON0);
#define ADCON0     pic_ADCON0.byte
#define ADON       pic_ADCON0.bits.b0
#define ADGO       pic_ADCON0.bits.b2
#define CHS0       pic_ADCON0.bits.b3
#define CHS1       pic_ADCON0.bits.b4
#define CHS2       pic_ADCON0.bits.b5
#define ADCS0      pic_ADCON0.bits.b6
#define ADCS1      pic_ADCON0.bits.b7
#endif
PIC_REGISTER(OPTION);
#define OPTION     pic_OPTION.byte
#define PS0        pic_OPTION.bits.b0
#define PS1        pic_OPTION.bits.b1
#define PS2        pic_OPTION.bits.b2
#define PSA        pic_OPTION.bits.b3
#define T0SE       pic_OPTION.bits.b4
#define T0CS       pic_OPTION.bits.b5
#define INTEDG     pic_OPTION.bits.b6
#define nRBPU      pic_OPTION.bits.b7
PIC_REGISTER(TRISA);
#define TRISA      pic_TRISA.byte
#define TRISA0     pic_TRISA.bits.b0
#define TRISA1     pic_TRISA.bits.b1
#define TRISA2     pic_TRISA.bits.b2
#define TRISA3     pic_TRISA.bits.b3
#define TRISA4     pic_TRISA.bits.b4
#define TRISA5     pic_TRISA.bits.b5
#define TRISA6     pic_TRISA.bits.b6
#define TRISA7     pic_TRISA.bits.b7
PIC_REGISTER(TRISB);
#define TRISB      pic_TRISB.byte
#define TRISB0     pic_TRISB.bits.b0
#define TRISB1     pic_TRISB.bits.b1
#define TRISB2     pic_TRISB.bits.b2
#define TRISB3     pic_TRISB.bits.b3
#define TRISB4     pic_TRISB.bits.b4
#define TRISB5     pic_TRISB.bits.b5
#define TRISB6     pic_TRISB.bits.b6
#define TRISB7     pic_TRISB.bits.b7
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(TRISC);
#define TRISC      pic_TRISC.byte
#define TRISC0     pic_TRISC.bits.b0
#define TRISC1     pic_TRISC.bits.b1
#define TRISC2     pic_TRISC.bits.b2
#define TRISC3     pic_TRISC.bits.b3
#define TRISC4     pic_TRISC.bits.b4
#define TRISC5     pic_TRISC.bits.b5
#define TRISC6     pic_TRISC.bits.b6
#define TRISC7     pic_TRISC.bits.b7
PIC_REGISTER(TRISD);
#define TRISD      pic_TRISD.byte
#define TRISD0     pic_TRISD.bits.b0
#define TRISD1     pic_TRISD.bits.b1
#define TRISD2     pic_TRISD.bits.b2
#define TRISD3     pic_TRISD.bits.b3
#define TRISD4     pic_TRISD.bits.b4
#define TRISD5     pic_TRISD.bits.b5
#define TRISD6     pic_TRISD.bits.b6
#define TRISD7     pic_TRISD.bits.b7
PIC_REGISTER(TRISE);
#define TRISE      pic_TRISE.byte
#define TRISE0     pic_TRISE.bits.b0
#define TRISE1     pic_TRISE.bits.b1
#define TRISE2     pic_TRISE.bits.b2
#define TRISE3     pic_TRISE.bits.b3
#define PSPMODE    pic_TRISE.bits.b4
#define IBOV       pic_TRISE.bits.b5
#define OBF        pic_TRISE.bits.b6
#define IBF        pic_TRISE.bits.b7
#endif
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(PIE1);
#define PIE1       pic_PIE1.byte
#define TMR1IE     pic_PIE1.bits.b0
#define TMR2IE     pic_PIE1.bits.b1
#define CCP1IE     pic_PIE1.bits.b2
#ifdef PIC_HAS_PORTC
#define SSPIE      pic_PIE1.bits.b3
#endif
#define TXIE       pic_PIE1.bits.b4
#define RCIE       pic_PIE1.bits.b5
#ifdef PIC_HAS_PORTC
#define ADIE       pic_PIE1.bits.b6
#define PSPIE      pic_PIE1.bits.b7
#endif
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(PIE2);
#define PIE2       pic_PIE2.byte
#define CCP2IE     pic_PIE2.bits.b0
#define BCLIE      pic_PIE2.bits.b3
#define EEIE       pic_PIE2.bits.b4
#endif
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(PCON);
#define PCON       pic_PCON.byte
#define nBOR       pic_PCON.bits.b0
#define nPOR       pic_PCON.bits.b1
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(SSPCON2);
#define SSPCON2    pic_SSPCON2.byte
#define SEN        pic_SSPCON2.bits.b0
#define RSEN       pic_SSPCON2.bits.b1
#define PEN        pic_SSPCON2.bits.b2
#define RCEN       pic_SSPCON2.bits.b3
#define ACKEN      pic_SSPCON2.bits.b4
#define ACKDT      pic_SSPCON2.bits.b5
#define ACKSTAT    pic_SSPCON2.bits.b6
#define GCEN       pic_SSPCON2.bits.b7
#endif
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(PR2);
#define PR2        pic_PR2.byte
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(SSPADD);
#define SSPADD     pic_SSPADD.byte
PIC_REGISTER(SSPSTAT);
#define SSPSTAT    pic_SSPSTAT.byte
#define BF         pic_SSPSTAT.bits.b0
#define UA         pic_SSPSTAT.bits.b1
#define R_W        pic_SSPSTAT.bits.b2
#define S          pic_SSPSTAT.bits.b3
#define P          pic_SSPSTAT.bits.b4
#define D_A        pic_SSPSTAT.bits.b5
#define CKE        pic_SSPSTAT.bits.b6
#define SMP        pic_SSPSTAT.bits.b7
#endif
#if defined(PIC_HAS_PERIPHERALS)
PIC_REGISTER(TXSTA);
#define TXSTA      pic_TXSTA.byte
#define TX9D       pic_TXSTA.bits.b0
#define TRMT       pic_TXSTA.bits.b1
#define BRGH       pic_TXSTA.bits.b2
#define SYNC       pic_TXSTA.bits.b4
#define TXEN       pic_TXSTA.bits.b5
#define TX9        pic_TXSTA.bits.b6
#define CSRC       pic_TXSTA.bits.b7
PIC_REGISTER(SPBRG);
#define SPBRG      pic_SPBRG.byte
#endif
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(ADCON1);
#define ADCON1     pic_ADCON1.byte
#define PCFG0      pic_ADCON1.bits.b0
#define PCFG1      pic_ADCON1.bits.b1
#define PCFG2      pic_ADCON1.bits.b2
#define PCFG3      pic_ADCON1.bits.b3
#define ADCS2      pic_ADCON1.bits.b6
#define ADFM       pic_ADCON1.bits.b7
#endif
#if !defined(PIC_FAMILY_16C7X)
PIC_REGISTER(EEDATA);
#define EEDATA     pic_EEDATA.byte
PIC_REGISTER(EEADR);
#define EEADR      pic_EEADR.byte
#if defined(PIC_HAS_PORTC)
PIC_REGISTER(EEDATH);
#define EEDATH     pic_EEDATH.byte
PIC_REGISTER(EEADRH);
#define EEADRH     pic_EEADRH.byte
#endif
PIC_REGISTER(EECON1);
#define EECON1     pic_EECON1.byte
#define RD         pic_EECON1.bits.b0
#define WR         pic_EECON1.bits.b1
#define WREN       pic_EECON1.bits.b2
#define WRERR      pic_EECON1.bits.b3
#ifdef PIC_FAMILY_16F84
#define EEIF       pic_EECON1.bits.b4
#endif
#if defined(PIC_HAS_PORTC)
#define EEPGD      pic_EECON1.bits.b7
#endif
PIC_REGISTER(EECON2);
#define EECON2     pic_EECON2.byte
#endif
PIC_REGISTER(GPIO);
#define GPIO       pic_GPIO.byte
#define GP0        pic_GPIO.bits.b0
#define GP1        pic_GPIO.bits.b1
#define GP2        pic_GPIO.bits.b2
#define GP3        pic_GPIO.bits.b3
#define GP4        pic_GPIO.bits.b4
#define GP5        pic_GPIO.bits.b5
PIC_REGISTER(TRIS);
#define TRIS       pic_TRIS.byte

#if defined(PIC_HAS_PORTC)
PIC_REGISTER(ADRES);
PIC_REGISTER(ADRESH);
PIC_REGISTER(ADRESL);
#ifdef PIC_FLASH_DEVICE
#define ADRESH     pic_ADRESH.byte
#define ADRESL     pic_ADRESL.byte
#else
#define ADRES      pic_ADRES.byte
#endif
#endif

#endif /* PIC_HOST_PIC_H */
