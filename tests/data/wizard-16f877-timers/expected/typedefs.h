/**
 * @file typedefs.h
 * @brief Fixed-width types, the timer constants of this project and the
 *        register, port and interrupt macros used by all sources.
 *
 * The macros give every register access of the project a readable name, so
 * that the application code reads like its intent ("TIMER0_EVENT_ENABLE()")
 * rather than like bit positions of the data sheet. The register and bit
 * names on the right-hand side are those of the device header "pic.h"
 * (registers.h under SDCC, see compiler.h).
 */
#ifndef _TYPEDEFS_H_
#define _TYPEDEFS_H_

#include "compiler.h"

/** @name Fixed-width types (widths of the PIC C compiler) */
/*@{*/
typedef unsigned char   UBYTE;      /**<  8 bits, unsigned */
typedef signed char     SBYTE;      /**<  8 bits, signed */
typedef unsigned char   UINT8;      /**<  8 bits, unsigned */
typedef signed char     SINT8;      /**<  8 bits, signed */
typedef unsigned int    UINT16;     /**< 16 bits, unsigned */
typedef signed int      SINT16;     /**< 16 bits, signed */
typedef unsigned long   UINT32;     /**< 32 bits, unsigned */
typedef signed long     SINT32;     /**< 32 bits, signed */
typedef float           DOUBLE24;   /**< 24-bit floating point */
typedef FLOAT32         DOUBLE32;   /**< 32-bit floating point */
/*@}*/

/** @name Answers of on_wake_up() */
/*@{*/
#define SLEEP_CONTINUE              0   /**< stay asleep */
#define SLEEP_WAKEUP                1   /**< leave sleep mode */
/*@}*/

/** @name Timer constants of this project
 * A Timer 0 or Timer 1 interrupt adds the offset to the timer, which keeps
 * the counts since its overflow; Timer 2 counts up to PR2 and starts again
 * at 0 by itself. Every TIMERn_COUNTER_LIMIT interrupts the timer task runs
 * once.
 */
/*@{*/
#define TIMER0_COUNTER_LIMIT        10
#define TIMER0_OFFSET               6
#define TIMER1_COUNTER_LIMIT        2
#define TIMER1_OFFSET               3036
#define TIMER2_COUNTER_LIMIT        10
#define TIMER2_OFFSET               0
/*@}*/

/** @name Bytes of a 16-bit value */
/*@{*/
#define HIGHBYTE(x)                 ((UBYTE)((UINT16)(x) >> 8))
#define LOWBYTE(x)                  ((UBYTE)((UINT16)(x) & 0xFF))
/*@}*/

/** @name Logic values */
/*@{*/
#define TRUE                        1
#define FALSE                       0
#define ENABLE                      1
#define DISABLE                     0
#define SET                         1
#define CLEAR                       0
#define ON                          1
#define OFF                         0
#define IO_OUTPUT                   0   /**< direction bit of an output pin */
#define IO_INPUT                    1   /**< direction bit of an input pin */
/*@}*/

/** @name Registers written as a whole */
/*@{*/
#define REG_OPTION                  OPTION
#define REG_OPTION_SET(x)           (REG_OPTION = (x))
#define REG_SSPCON                  SSPCON
#define REG_SSPCON_SET(x)           (REG_SSPCON = (x))
#define REG_SSPADD                  SSPADD
#define REG_SSPADD_SET(x)           (REG_SSPADD = (x))
#define REG_SSPSTAT                 SSPSTAT
#define REG_SSPSTAT_SET(x)          (REG_SSPSTAT = (x))
#define REG_ADCON0                  ADCON0
#define REG_ADCON0_SET(x)           (REG_ADCON0 = (x))
#define REG_ADCON1                  ADCON1
#define REG_ADCON1_SET(x)           (REG_ADCON1 = (x))
#define REG_SPBRG                   SPBRG
#define REG_SPBRG_SET(x)            (REG_SPBRG = (x))
#define REG_RCSTA                   RCSTA
#define REG_RCSTA_SET(x)            (REG_RCSTA = (x))
#define REG_TXSTA                   TXSTA
#define REG_TXSTA_SET(x)            (REG_TXSTA = (x))
#define REG_TXREG                   TXREG
#define REG_TXREG_SET(x)            (REG_TXREG = (x))
#define REG_PR2                     PR2
#define REG_PR2_SET(x)              (REG_PR2 = (x))
#define REG_T2CON                   T2CON
#define REG_T2CON_SET(x)            (REG_T2CON = (x))
#define REG_CCP1CON                 CCP1CON
#define REG_CCP1CON_SET(x)          (REG_CCP1CON = (x))
#define REG_CCP2CON                 CCP2CON
#define REG_CCP2CON_SET(x)          (REG_CCP2CON = (x))
#define REG_T1CON                   T1CON
#define REG_T1CON_SET(x)            (REG_T1CON = (x))
#define REG_EEADR                   EEADR
#define REG_EEADR_SET(x)            (REG_EEADR = (x))
#define REG_EEDATA                  EEDATA
#define REG_EEDATA_SET(x)           (REG_EEDATA = (x))
#define REG_EECON2                  EECON2
#define REG_EECON2_SET(x)           (REG_EECON2 = (x))
/*@}*/

/** @name GPIO port of the 8-pin devices (TRIS: direction, 1 = input) */
/*@{*/
#define PORT_GPIO_IO                TRIS
#define PORT_GPIO_IO_SET(x)         (PORT_GPIO_IO = (x))
#define PORT_GPIO                   GPIO
#define PORT_GPIO_SET(x)            (PORT_GPIO = (x))
#define PORT_GPIO_0                 GP0
#define PORT_GPIO_0_SET(x)          (PORT_GPIO_0 = (x))
#define PORT_GPIO_1                 GP1
#define PORT_GPIO_1_SET(x)          (PORT_GPIO_1 = (x))
#define PORT_GPIO_2                 GP2
#define PORT_GPIO_2_SET(x)          (PORT_GPIO_2 = (x))
#define PORT_GPIO_3                 GP3
#define PORT_GPIO_3_SET(x)          (PORT_GPIO_3 = (x))
#define PORT_GPIO_4                 GP4
#define PORT_GPIO_4_SET(x)          (PORT_GPIO_4 = (x))
#define PORT_GPIO_5                 GP5
#define PORT_GPIO_5_SET(x)          (PORT_GPIO_5 = (x))
/*@}*/

/** @name Port A: PORT_A_IO is the direction register (1 = input) */
/*@{*/
#define PORT_A_IO                   TRISA
#define PORT_A_IO_SET(x)            (PORT_A_IO = (x))
#define PORT_A                      PORTA
#define PORT_A_SET(x)               (PORT_A = (x))
#define PORT_A_0                    RA0
#define PORT_A_0_SET(x)             (PORT_A_0 = (x))
#define PORT_A_IO_0                 TRISA0
#define PORT_A_IO_0_SET(x)          (PORT_A_IO_0 = (x))
#define PORT_A_1                    RA1
#define PORT_A_1_SET(x)             (PORT_A_1 = (x))
#define PORT_A_IO_1                 TRISA1
#define PORT_A_IO_1_SET(x)          (PORT_A_IO_1 = (x))
#define PORT_A_2                    RA2
#define PORT_A_2_SET(x)             (PORT_A_2 = (x))
#define PORT_A_IO_2                 TRISA2
#define PORT_A_IO_2_SET(x)          (PORT_A_IO_2 = (x))
#define PORT_A_3                    RA3
#define PORT_A_3_SET(x)             (PORT_A_3 = (x))
#define PORT_A_IO_3                 TRISA3
#define PORT_A_IO_3_SET(x)          (PORT_A_IO_3 = (x))
#define PORT_A_4                    RA4
#define PORT_A_4_SET(x)             (PORT_A_4 = (x))
#define PORT_A_IO_4                 TRISA4
#define PORT_A_IO_4_SET(x)          (PORT_A_IO_4 = (x))
#define PORT_A_5                    RA5
#define PORT_A_5_SET(x)             (PORT_A_5 = (x))
#define PORT_A_IO_5                 TRISA5
#define PORT_A_IO_5_SET(x)          (PORT_A_IO_5 = (x))
#define PORT_A_6                    RA6
#define PORT_A_6_SET(x)             (PORT_A_6 = (x))
#define PORT_A_IO_6                 TRISA6
#define PORT_A_IO_6_SET(x)          (PORT_A_IO_6 = (x))
#define PORT_A_7                    RA7
#define PORT_A_7_SET(x)             (PORT_A_7 = (x))
#define PORT_A_IO_7                 TRISA7
#define PORT_A_IO_7_SET(x)          (PORT_A_IO_7 = (x))
/*@}*/

/** @name Port B: PORT_B_IO is the direction register (1 = input) */
/*@{*/
#define PORT_B_IO                   TRISB
#define PORT_B_IO_SET(x)            (PORT_B_IO = (x))
#define PORT_B                      PORTB
#define PORT_B_SET(x)               (PORT_B = (x))
#define PORT_B_0                    RB0
#define PORT_B_0_SET(x)             (PORT_B_0 = (x))
#define PORT_B_IO_0                 TRISB0
#define PORT_B_IO_0_SET(x)          (PORT_B_IO_0 = (x))
#define PORT_B_1                    RB1
#define PORT_B_1_SET(x)             (PORT_B_1 = (x))
#define PORT_B_IO_1                 TRISB1
#define PORT_B_IO_1_SET(x)          (PORT_B_IO_1 = (x))
#define PORT_B_2                    RB2
#define PORT_B_2_SET(x)             (PORT_B_2 = (x))
#define PORT_B_IO_2                 TRISB2
#define PORT_B_IO_2_SET(x)          (PORT_B_IO_2 = (x))
#define PORT_B_3                    RB3
#define PORT_B_3_SET(x)             (PORT_B_3 = (x))
#define PORT_B_IO_3                 TRISB3
#define PORT_B_IO_3_SET(x)          (PORT_B_IO_3 = (x))
#define PORT_B_4                    RB4
#define PORT_B_4_SET(x)             (PORT_B_4 = (x))
#define PORT_B_IO_4                 TRISB4
#define PORT_B_IO_4_SET(x)          (PORT_B_IO_4 = (x))
#define PORT_B_5                    RB5
#define PORT_B_5_SET(x)             (PORT_B_5 = (x))
#define PORT_B_IO_5                 TRISB5
#define PORT_B_IO_5_SET(x)          (PORT_B_IO_5 = (x))
#define PORT_B_6                    RB6
#define PORT_B_6_SET(x)             (PORT_B_6 = (x))
#define PORT_B_IO_6                 TRISB6
#define PORT_B_IO_6_SET(x)          (PORT_B_IO_6 = (x))
#define PORT_B_7                    RB7
#define PORT_B_7_SET(x)             (PORT_B_7 = (x))
#define PORT_B_IO_7                 TRISB7
#define PORT_B_IO_7_SET(x)          (PORT_B_IO_7 = (x))
/*@}*/

/** @name Port C: PORT_C_IO is the direction register (1 = input) */
/*@{*/
#define PORT_C_IO                   TRISC
#define PORT_C_IO_SET(x)            (PORT_C_IO = (x))
#define PORT_C                      PORTC
#define PORT_C_SET(x)               (PORT_C = (x))
#define PORT_C_0                    RC0
#define PORT_C_0_SET(x)             (PORT_C_0 = (x))
#define PORT_C_IO_0                 TRISC0
#define PORT_C_IO_0_SET(x)          (PORT_C_IO_0 = (x))
#define PORT_C_1                    RC1
#define PORT_C_1_SET(x)             (PORT_C_1 = (x))
#define PORT_C_IO_1                 TRISC1
#define PORT_C_IO_1_SET(x)          (PORT_C_IO_1 = (x))
#define PORT_C_2                    RC2
#define PORT_C_2_SET(x)             (PORT_C_2 = (x))
#define PORT_C_IO_2                 TRISC2
#define PORT_C_IO_2_SET(x)          (PORT_C_IO_2 = (x))
#define PORT_C_3                    RC3
#define PORT_C_3_SET(x)             (PORT_C_3 = (x))
#define PORT_C_IO_3                 TRISC3
#define PORT_C_IO_3_SET(x)          (PORT_C_IO_3 = (x))
#define PORT_C_4                    RC4
#define PORT_C_4_SET(x)             (PORT_C_4 = (x))
#define PORT_C_IO_4                 TRISC4
#define PORT_C_IO_4_SET(x)          (PORT_C_IO_4 = (x))
#define PORT_C_5                    RC5
#define PORT_C_5_SET(x)             (PORT_C_5 = (x))
#define PORT_C_IO_5                 TRISC5
#define PORT_C_IO_5_SET(x)          (PORT_C_IO_5 = (x))
#define PORT_C_6                    RC6
#define PORT_C_6_SET(x)             (PORT_C_6 = (x))
#define PORT_C_IO_6                 TRISC6
#define PORT_C_IO_6_SET(x)          (PORT_C_IO_6 = (x))
#define PORT_C_7                    RC7
#define PORT_C_7_SET(x)             (PORT_C_7 = (x))
#define PORT_C_IO_7                 TRISC7
#define PORT_C_IO_7_SET(x)          (PORT_C_IO_7 = (x))
/*@}*/

/** @name Port D: PORT_D_IO is the direction register (1 = input) */
/*@{*/
#define PORT_D_IO                   TRISD
#define PORT_D_IO_SET(x)            (PORT_D_IO = (x))
#define PORT_D                      PORTD
#define PORT_D_SET(x)               (PORT_D = (x))
#define PORT_D_0                    RD0
#define PORT_D_0_SET(x)             (PORT_D_0 = (x))
#define PORT_D_IO_0                 TRISD0
#define PORT_D_IO_0_SET(x)          (PORT_D_IO_0 = (x))
#define PORT_D_1                    RD1
#define PORT_D_1_SET(x)             (PORT_D_1 = (x))
#define PORT_D_IO_1                 TRISD1
#define PORT_D_IO_1_SET(x)          (PORT_D_IO_1 = (x))
#define PORT_D_2                    RD2
#define PORT_D_2_SET(x)             (PORT_D_2 = (x))
#define PORT_D_IO_2                 TRISD2
#define PORT_D_IO_2_SET(x)          (PORT_D_IO_2 = (x))
#define PORT_D_3                    RD3
#define PORT_D_3_SET(x)             (PORT_D_3 = (x))
#define PORT_D_IO_3                 TRISD3
#define PORT_D_IO_3_SET(x)          (PORT_D_IO_3 = (x))
#define PORT_D_4                    RD4
#define PORT_D_4_SET(x)             (PORT_D_4 = (x))
#define PORT_D_IO_4                 TRISD4
#define PORT_D_IO_4_SET(x)          (PORT_D_IO_4 = (x))
#define PORT_D_5                    RD5
#define PORT_D_5_SET(x)             (PORT_D_5 = (x))
#define PORT_D_IO_5                 TRISD5
#define PORT_D_IO_5_SET(x)          (PORT_D_IO_5 = (x))
#define PORT_D_6                    RD6
#define PORT_D_6_SET(x)             (PORT_D_6 = (x))
#define PORT_D_IO_6                 TRISD6
#define PORT_D_IO_6_SET(x)          (PORT_D_IO_6 = (x))
#define PORT_D_7                    RD7
#define PORT_D_7_SET(x)             (PORT_D_7 = (x))
#define PORT_D_IO_7                 TRISD7
#define PORT_D_IO_7_SET(x)          (PORT_D_IO_7 = (x))
/*@}*/

/** @name Port E: PORT_E_IO is the direction register (1 = input) */
/*@{*/
#define PORT_E_IO                   TRISE
#define PORT_E_IO_SET(x)            (PORT_E_IO = (x))
#define PORT_E                      PORTE
#define PORT_E_SET(x)               (PORT_E = (x))
#define PORT_E_0                    RE0
#define PORT_E_0_SET(x)             (PORT_E_0 = (x))
#define PORT_E_IO_0                 TRISE0
#define PORT_E_IO_0_SET(x)          (PORT_E_IO_0 = (x))
#define PORT_E_1                    RE1
#define PORT_E_1_SET(x)             (PORT_E_1 = (x))
#define PORT_E_IO_1                 TRISE1
#define PORT_E_IO_1_SET(x)          (PORT_E_IO_1 = (x))
#define PORT_E_2                    RE2
#define PORT_E_2_SET(x)             (PORT_E_2 = (x))
#define PORT_E_IO_2                 TRISE2
#define PORT_E_IO_2_SET(x)          (PORT_E_IO_2 = (x))
#define PORT_E_3                    RE3
#define PORT_E_3_SET(x)             (PORT_E_3 = (x))
#define PORT_E_IO_3                 TRISE3
#define PORT_E_IO_3_SET(x)          (PORT_E_IO_3 = (x))
/*@}*/

/** @name Restart
 * RESET_VECTOR_JUMP() starts the program again at the reset vector, page 0
 * (PCLATH cleared first), as a reset without the watchdog would. The
 * registers keep their values; on_init() sets them up again.
 */
/*@{*/
#define RESET_VECTOR_JUMP()                 do { PCLATH = 0; ASM("goto 0"); } while( 0 )
/*@}*/

/** @name Interrupts as a whole
 * Clearing GIE is repeated until it reads back clear: an interrupt that
 * arrives while GIE is being cleared would otherwise set it again on its
 * return (RETFIE). The 16F84A has no peripheral interrupts: its INTCON
 * bit 6 is EEIE, the EEPROM interrupt, which the interrupt handler does not
 * serve, so there the peripheral macros do nothing.
 */
/*@{*/
#define INTERRUPT_GLOBAL_ENABLE()           do { GIE = 1; } while( 0 )
#define INTERRUPT_GLOBAL_DISABLE()          do { do { GIE = 0; } while( GIE ); } while( 0 )
#define INTERRUPT_GLOBAL_ENABLED            GIE
#if defined(_16F84A) || defined(_16F84)
#define INTERRUPT_PERIPHERAL_ENABLE()       do { } while( 0 )
#define INTERRUPT_PERIPHERAL_DISABLE()      do { } while( 0 )
#define INTERRUPT_PERIPHERAL_ENABLED        0
#else
#define INTERRUPT_PERIPHERAL_ENABLE()       do { PEIE = 1; } while( 0 )
#define INTERRUPT_PERIPHERAL_DISABLE()      do { PEIE = 0; } while( 0 )
#define INTERRUPT_PERIPHERAL_ENABLED        PEIE
#endif
/*@}*/

/** @name Timer 0 (8 bits; INTCON T0IE/T0IF)
 * TIMER0_RELOAD() adds to the running TMR0 in one instruction, so the counts
 * since the overflow stay. A write to TMR0 holds the count for two
 * instruction cycles and clears the prescaler (OPTION PSA clear), which by
 * then has counted the cycles from the overflow to the write
 * (TIMER0_RELOAD_LATENCY) beyond its last whole count. So that none of
 * them is lost, with the prescaler from 1:4 TIMER0_PAUSE() first waits
 * TIMER0_PAUSE_CYCLES, until the write comes three cycles before the
 * prescaler's next count: the two cycles the write holds the timer and one
 * make that count, which the reload adds (TIMER0_RELOAD_DELAY), and the
 * cycle to spare keeps the write before the count when the interrupt comes
 * a cycle late (during a two-cycle instruction). After the pause SDCC
 * selects the bank of TMR0 again (TIMER0_PAUSE_BANK: two instructions on a
 * device of four banks, one on a device of two, which makes the period a
 * cycle shorter there). The pause is of whole instruction cycles (W counts
 * down, the rest NOPs) and shorter than one count of the prescaler; with
 * the offset 0 the timer runs free and is not written.
 *
 * TIMER0_RELOAD_LATENCY is what SDCC's code of the interrupt handler takes
 * (measured in gpsim); for another compiler, measure it with the
 * simulator's stopwatch and define it before this header is read. SDCC
 * selects a bank in one instruction on a device of two banks (the 16F84A,
 * 16C73B and 16C74B) and in two on a device of four, so the handler comes
 * to the reload sooner there.
 */
/*@{*/
#if defined(_16F84A) || defined(_16F84)
#ifndef TIMER0_RELOAD_LATENCY
#define TIMER0_RELOAD_LATENCY               17
#endif
#ifndef TIMER0_PAUSE_BANK
#define TIMER0_PAUSE_BANK                   1
#endif
#elif defined(_16C73B) || defined(_16C74B)
#ifndef TIMER0_RELOAD_LATENCY
#define TIMER0_RELOAD_LATENCY               19
#endif
#ifndef TIMER0_PAUSE_BANK
#define TIMER0_PAUSE_BANK                   1
#endif
#endif
#define TIMER0                              TMR0
#define TIMER0_SET(x)                       (TMR0 = (x))
#define TIMER0_PRESCALE                     (((0xD1) & 0x08) ? 1 : (2 << ((0xD1) & 0x07)))
#ifndef TIMER0_RELOAD_LATENCY
#define TIMER0_RELOAD_LATENCY               20
#endif
#ifndef TIMER0_PAUSE_BANK
#define TIMER0_PAUSE_BANK                   2
#endif
#define TIMER0_PAUSE_CYCLES                 (TIMER0_PRESCALE < 4 ? 0 : (2 * TIMER0_PRESCALE - 3 - (TIMER0_RELOAD_LATENCY + TIMER0_PAUSE_BANK) % TIMER0_PRESCALE) % TIMER0_PRESCALE)
#define TIMER0_RELOAD_WRITE                 (TIMER0_RELOAD_LATENCY + (TIMER0_PAUSE_CYCLES ? TIMER0_PAUSE_CYCLES + TIMER0_PAUSE_BANK : 0))
#define TIMER0_RELOAD_DELAY                 ((2 + TIMER0_RELOAD_WRITE % TIMER0_PRESCALE + TIMER0_PRESCALE / 2) / TIMER0_PRESCALE)
/* the pause, of its binary digits: 1 and 2 cycles of NOPs, 4 to 128 of a
 * countdown of W (4 cycles a pass) */
#if TIMER0_PAUSE_CYCLES & 1
#define TIMER0_PAUSE_1()                    ASM( "nop" )
#else
#define TIMER0_PAUSE_1()
#endif
#if TIMER0_PAUSE_CYCLES & 2
#define TIMER0_PAUSE_2()                    ASM( "goto    $+1" )
#else
#define TIMER0_PAUSE_2()
#endif
#if TIMER0_PAUSE_CYCLES & 4
#define TIMER0_PAUSE_4()                    TIMER0_PAUSE_W( "1" )
#else
#define TIMER0_PAUSE_4()
#endif
#if TIMER0_PAUSE_CYCLES & 8
#define TIMER0_PAUSE_8()                    TIMER0_PAUSE_W( "2" )
#else
#define TIMER0_PAUSE_8()
#endif
#if TIMER0_PAUSE_CYCLES & 16
#define TIMER0_PAUSE_16()                   TIMER0_PAUSE_W( "4" )
#else
#define TIMER0_PAUSE_16()
#endif
#if TIMER0_PAUSE_CYCLES & 32
#define TIMER0_PAUSE_32()                   TIMER0_PAUSE_W( "8" )
#else
#define TIMER0_PAUSE_32()
#endif
#if TIMER0_PAUSE_CYCLES & 64
#define TIMER0_PAUSE_64()                   TIMER0_PAUSE_W( "16" )
#else
#define TIMER0_PAUSE_64()
#endif
#if TIMER0_PAUSE_CYCLES & 128
#define TIMER0_PAUSE_128()                  TIMER0_PAUSE_W( "32" )
#else
#define TIMER0_PAUSE_128()
#endif
/* 4 x passes cycles: MOVLW, then ADDLW 0xFF, BTFSS Z and GOTO back until W is 0 */
#define TIMER0_PAUSE_W(passes)              do { ASM( "movlw   " passes ); ASM( "addlw   0xFF" ); \
                                                 ASM( "btfss   3,2" ); ASM( "goto    $-2" ); } while( 0 )
#define TIMER0_PAUSE()                      do { TIMER0_PAUSE_1(); TIMER0_PAUSE_2(); TIMER0_PAUSE_4(); \
                                                 TIMER0_PAUSE_8(); TIMER0_PAUSE_16(); TIMER0_PAUSE_32(); \
                                                 TIMER0_PAUSE_64(); TIMER0_PAUSE_128(); } while( 0 )
#define TIMER0_RELOAD(x)                    do { if( (x) != 0 ) { TIMER0_PAUSE(); \
                                                 TMR0 += (UBYTE)((x) + TIMER0_RELOAD_DELAY); } } while( 0 )
/*@}*/

/** @name Timer 0 interrupt */
/*@{*/
#define TIMER0_EVENT_ENABLE()               do { T0IE = 1; } while( 0 )
#define TIMER0_EVENT_DISABLE()              do { T0IE = 0; } while( 0 )
#define TIMER0_EVENT_ENABLED                T0IE
#define TIMER0_EVENT_FLAG                   T0IF
#define TIMER0_EVENT_FLAG_CLEAR()           do { T0IF = 0; } while( 0 )
/*@}*/

/** @name Timer 1 (16 bits)
 * Timer 1 is read and loaded through the 16-bit variable timer1_clone:
 * TIMER1_SET() loads the timer from it and TIMER1_GET() reads the running
 * timer into it. The timer is stopped while it is loaded, and a read takes
 * the high byte again when the low byte rolled over in between (data sheet,
 * "Reading and Writing Timer1 in Asynchronous Counter Mode").
 */
/*@{*/
extern UINT16 timer1_clone;
#define TIMER1                              timer1_clone
#define TIMER1_ON()                         do { TMR1ON = 1; } while( 0 )
#define TIMER1_OFF()                        do { TMR1ON = 0; } while( 0 )
#define TIMER1_LOAD()                       do { UBYTE t1on = TMR1ON; TMR1ON = 0; TMR1H = HIGHBYTE(timer1_clone); TMR1L = LOWBYTE(timer1_clone); TMR1ON = t1on; } while( 0 )
#define TIMER1_SET(x)                       do { timer1_clone = (x); TIMER1_LOAD(); } while( 0 )
#define TIMER1_GET()                        do { UBYTE t1h = TMR1H; UBYTE t1l = TMR1L; if( t1h != TMR1H ) { t1h = TMR1H; t1l = TMR1L; } timer1_clone = ((UINT16)t1h << 8) | t1l; } while( 0 )
/*@}*/

/** @name Timer 1 reload in the interrupt
 * TIMER1_RELOAD() stops Timer 1, adds the offset to its count (so the counts
 * since the overflow stay and no carry between the two bytes is lost),
 * writes the high byte first and starts it again. The timer stands still for
 * TIMER1_RELOAD_CYCLES instruction cycles, and the write clears the
 * prescaler (T1CON T1CKPS), which has counted the cycles from the overflow
 * to the stop (TIMER1_RELOAD_LATENCY) beyond its last whole count: the
 * reload adds both, in counts of the prescaler, rounded. With the offset 0
 * the timer runs free and is not written.
 *
 * The two figures are what SDCC's code of the interrupt handler takes
 * (measured in gpsim); for another compiler, measure them with the
 * simulator's stopwatch and define them before this header is read. The
 * reload is shorter where SDCC selects a bank in one instruction (the
 * 16C73B and 16C74B), as for Timer 0; there the latency is the one that
 * holds the periods of every prescaler in gpsim.
 */
/*@{*/
#if defined(_16C73B) || defined(_16C74B)
#ifndef TIMER1_RELOAD_CYCLES
#define TIMER1_RELOAD_CYCLES                33
#endif
#ifndef TIMER1_RELOAD_LATENCY
#define TIMER1_RELOAD_LATENCY               25
#endif
#endif
#ifndef TIMER1_RELOAD_CYCLES
#define TIMER1_RELOAD_CYCLES                42
#endif
#ifndef TIMER1_RELOAD_LATENCY
#define TIMER1_RELOAD_LATENCY               30
#endif
#define TIMER1_PRESCALE                     (1 << (((0x31) >> 4) & 0x03))
#define TIMER1_RELOAD_DELAY                 ((TIMER1_RELOAD_CYCLES + TIMER1_RELOAD_LATENCY % TIMER1_PRESCALE + TIMER1_PRESCALE / 2) / TIMER1_PRESCALE)
#define TIMER1_RELOAD(x)                    do { if( (x) == 0 ) break; TMR1ON = 0; timer1_clone = ((UINT16)TMR1H << 8) | TMR1L; timer1_clone += (UINT16)((x) + TIMER1_RELOAD_DELAY); TMR1H = HIGHBYTE(timer1_clone); TMR1L = LOWBYTE(timer1_clone); TMR1ON = 1; } while( 0 )
/*@}*/

/** @name Timer 1 interrupt (PIE1 TMR1IE / PIR1 TMR1IF); enabling loads the timer from timer1_clone and starts it (T1CON bit 0) */
/*@{*/
#define TIMER1_EVENT_ENABLE()               do { TMR1IE = 1; TIMER1_LOAD(); TMR1ON = 1; } while( 0 )
#define TIMER1_EVENT_DISABLE()              do { TMR1IE = 0; } while( 0 )
#define TIMER1_EVENT_ENABLED                TMR1IE
#define TIMER1_EVENT_FLAG                   TMR1IF
#define TIMER1_EVENT_FLAG_CLEAR()           do { TMR1IF = 0; } while( 0 )
/*@}*/

/** @name Timer 2 (8 bits, period register PR2)
 * Timer 2 counts from 0 up to PR2 and starts again at 0; the postscaler
 * counts these periods. It is never preloaded: PR2 sets its period.
 */
/*@{*/
#define TIMER2                              TMR2
#define TIMER2_SET(x)                       (TMR2 = (x))
#define TIMER2_ON()                         do { TMR2ON = 1; } while( 0 )
#define TIMER2_OFF()                        do { TMR2ON = 0; } while( 0 )
/*@}*/

/** @name Timer 2 interrupt (PIE1 TMR2IE / PIR1 TMR2IF); enabling also starts the timer (T2CON bit 2) */
/*@{*/
#define TIMER2_EVENT_ENABLE()               do { TMR2IE = 1; TMR2ON = 1; } while( 0 )
#define TIMER2_EVENT_DISABLE()              do { TMR2IE = 0; } while( 0 )
#define TIMER2_EVENT_ENABLED                TMR2IE
#define TIMER2_EVENT_FLAG                   TMR2IF
#define TIMER2_EVENT_FLAG_CLEAR()           do { TMR2IF = 0; } while( 0 )
/*@}*/

/** @name CCP1 interrupt (PIE1 CCP1IE / PIR1 CCP1IF) */
/*@{*/
#define CCP1_EVENT_ENABLE()                 do { CCP1IE = 1; } while( 0 )
#define CCP1_EVENT_DISABLE()                do { CCP1IE = 0; } while( 0 )
#define CCP1_EVENT_ENABLED                  CCP1IE
#define CCP1_EVENT_FLAG                     CCP1IF
#define CCP1_EVENT_FLAG_CLEAR()             do { CCP1IF = 0; } while( 0 )
/*@}*/

/** @name CCP2 interrupt (PIE2 CCP2IE / PIR2 CCP2IF) */
/*@{*/
#define CCP2_EVENT_ENABLE()                 do { CCP2IE = 1; } while( 0 )
#define CCP2_EVENT_DISABLE()                do { CCP2IE = 0; } while( 0 )
#define CCP2_EVENT_ENABLED                  CCP2IE
#define CCP2_EVENT_FLAG                     CCP2IF
#define CCP2_EVENT_FLAG_CLEAR()             do { CCP2IF = 0; } while( 0 )
/*@}*/

/** @name RS232 (USART) */
/*@{*/
#define RS232_TX_DATA                       TXREG
#define RS232_TX_FREE                       TXIF    /**< TXREG can take the next byte */
#define RS232_RX_DATA                       RCREG
#define RS232_OVERRUN_ERROR                 OERR
#define RS232_FRAMING_ERROR                 FERR
#define RS232_RX_CONTINUOUS                 CREN
#define RS232_BAUD                          SPBRG
#define RS232_RX_STATUS                     RCSTA
#define RS232_TX_STATUS                     TXSTA
/*@}*/

/** @name RS232 transmit interrupt (TXIE / TXIF; TXIF clears only when TXREG is written) */
/*@{*/
#define RS232_TX_EVENT_ENABLE()             do { TXIE = 1; } while( 0 )
#define RS232_TX_EVENT_DISABLE()            do { TXIE = 0; } while( 0 )
#define RS232_TX_EVENT_ENABLED              TXIE
#define RS232_TX_EVENT_FLAG                 TXIF
#define RS232_TX_EVENT_FLAG_CLEAR()         do { } while( 0 )
/*@}*/

/** @name RS232 receive interrupt (RCIE / RCIF; RCIF clears when RCREG is read) */
/*@{*/
#define RS232_RX_EVENT_ENABLE()             do { RCIE = 1; } while( 0 )
#define RS232_RX_EVENT_DISABLE()            do { RCIE = 0; } while( 0 )
#define RS232_RX_EVENT_ENABLED              RCIE
#define RS232_RX_EVENT_FLAG                 RCIF
#define RS232_RX_EVENT_FLAG_CLEAR()         do { UBYTE rx = RCREG; (void)rx; } while( 0 )
/*@}*/

/** @name External interrupt on RB0/INT */
/*@{*/
#define INT_EXT_EDGE_ON_RISING              1
#define INT_EXT_EDGE_ON_FALLING             0
#define INTERRUPT_EXTERNAL_EDGE_SET(x)      (INTEDG = (x))
/*@}*/

/** @name External interrupt (INTCON INTE / INTF) */
/*@{*/
#define INTERRUPT_EXTERNAL_EVENT_ENABLE()   do { INTE = 1; } while( 0 )
#define INTERRUPT_EXTERNAL_EVENT_DISABLE()  do { INTE = 0; } while( 0 )
#define INTERRUPT_EXTERNAL_EVENT_ENABLED    INTE
#define INTERRUPT_EXTERNAL_EVENT_FLAG       INTF
#define INTERRUPT_EXTERNAL_EVENT_FLAG_CLEAR()   do { INTF = 0; } while( 0 )
/*@}*/

/** @name Port B change interrupt on RB7:RB4 (INTCON RBIE / RBIF; read PORTB before clearing RBIF) */
/*@{*/
#define INTERRUPT_PORTB_EVENT_ENABLE()      do { RBIE = 1; } while( 0 )
#define INTERRUPT_PORTB_EVENT_DISABLE()     do { RBIE = 0; } while( 0 )
#define INTERRUPT_PORTB_EVENT_ENABLED       RBIE
#define INTERRUPT_PORTB_EVENT_FLAG          RBIF
#define INTERRUPT_PORTB_EVENT_FLAG_CLEAR()  do { RBIF = 0; } while( 0 )
/*@}*/

/** @name Analog-to-digital converter */
/*@{*/
/** The flash devices hold the 8-bit (left-justified) reading in ADRESH. */
#define ADRES                               ADRESH
/** The converter gives 10 bits in ADRESH:ADRESL. */
#define ADC_10BIT_RESULT                    1
/** Channel-select values: the channel number in the CHS bits (5:3) of ADCON0. */
#define ADC_CH0                             0x00
#define ADC_CH1                             0x08
#define ADC_CH2                             0x10
#define ADC_CH3                             0x18
#define ADC_CH4                             0x20
#define ADC_CH5                             0x28
#define ADC_CH6                             0x30
#define ADC_CH7                             0x38
#define ADC_CHANNEL_MASK                    0x38
/*@}*/

/** @name Converter interrupt (PIE1 ADIE / PIR1 ADIF) */
/*@{*/
#define ADC_EVENT_ENABLE()                  do { ADIE = 1; } while( 0 )
#define ADC_EVENT_DISABLE()                 do { ADIE = 0; } while( 0 )
#define ADC_EVENT_ENABLED                   ADIE
#define ADC_EVENT_FLAG                      ADIF
#define ADC_EVENT_FLAG_CLEAR()              do { ADIF = 0; } while( 0 )
/*@}*/

#endif /* _TYPEDEFS_H_ */
