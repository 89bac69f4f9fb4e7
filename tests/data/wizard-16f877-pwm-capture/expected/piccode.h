/**
 * @file piccode.h
 * @brief Peripheral routines of pwmcap: converter types, I2C lines and
 *        bus timing, and the prototypes of piccode.c.
 */
#ifndef _PICCODE_H_
#define _PICCODE_H_

#include "pwmcap.h"

/** Size of the I2C data buffer in bytes. */
#define I2C_BUFFER_SIZE     0
/** Returned by the bus routines when the clock line is held low (bus error).
 *  i2c_read_byte() cannot tell it from a received 0xFF. */
#define I2C_ERROR           0xFF
#define I2C_OUTPUT          0       /**< direction bit: line driven */
#define I2C_INPUT           1       /**< direction bit: line released */

/** @name Direction of the I2C lines; a released line is pulled high */
/*@{*/
#define I2C_SCL_DIR_INPUT()     do { I2C_SCL_DIR = I2C_INPUT; } while( 0 )
#define I2C_SCL_DIR_OUTPUT()    do { I2C_SCL_DIR = I2C_OUTPUT; } while( 0 )
#define I2C_SDA_DIR_INPUT()     do { I2C_SDA_DIR = I2C_INPUT; } while( 0 )
#define I2C_SDA_DIR_OUTPUT()    do { I2C_SDA_DIR = I2C_OUTPUT; } while( 0 )
/*@}*/

/** Two instruction cycles in one instruction word. */
#define GOTO_1              ASM("goto $+1")

/** @name I2C bus delays (100 kHz bus), built from instruction cycles of the
 *  oscillator OSC_FREQUENCY (four clocks a cycle) */
/*@{*/
#if OSC_FREQUENCY <= 4000000UL
#define I2C_DELAY_1uS()     NOP()
#define I2C_DELAY_4uS()     do { GOTO_1; GOTO_1; } while( 0 )
#elif OSC_FREQUENCY <= 8000000UL
#define I2C_DELAY_1uS()     do { GOTO_1; } while( 0 )
#define I2C_DELAY_4uS()     do { GOTO_1; GOTO_1; GOTO_1; GOTO_1; } while( 0 )
#elif OSC_FREQUENCY <= 16000000UL
#define I2C_DELAY_1uS()     do { GOTO_1; GOTO_1; } while( 0 )
#define I2C_DELAY_4uS()     do { GOTO_1; GOTO_1; GOTO_1; GOTO_1; \
							  GOTO_1; GOTO_1; GOTO_1; GOTO_1; } while( 0 )
#else
#define I2C_DELAY_1uS()     do { GOTO_1; GOTO_1; NOP(); } while( 0 )
#define I2C_DELAY_4uS()     do { GOTO_1; GOTO_1; GOTO_1; GOTO_1; GOTO_1; \
							  GOTO_1; GOTO_1; GOTO_1; GOTO_1; GOTO_1; } while( 0 )
#endif
#define I2C_DELAY_5uS()     do { I2C_DELAY_1uS(); I2C_DELAY_4uS(); } while( 0 )
#define I2C_DELAY_10uS()    do { I2C_DELAY_5uS(); I2C_DELAY_5uS(); } while( 0 )
/*@}*/

/** The I2C data buffer. */
extern UBYTE i8_I2CData[];

UBYTE _EEPROMRead( UBYTE addr );
void  _EEPROMWrite( UBYTE addr, UBYTE data );
void  EEPROMRead( UBYTE addr, UBYTE size, UBYTE *data );
void  EEPROMWrite( UBYTE addr, UBYTE size, const UBYTE *data );

void  pwm1_dc_setup( UINT16 dc );

#endif /* _PICCODE_H_ */
