/**
 * @file piccode.h
 * @brief Peripheral routines of demo: converter types, I2C lines and
 *        bus timing, and the prototypes of piccode.c.
 */
#ifndef _PICCODE_H_
#define _PICCODE_H_

#include "demo.h"

/** Channel argument of adc_start() and adc_read(): the signal of the current
 *  index (adc_start) or every signal in turn (adc_read). */
#define ADC_AUTO            255
/** Number of converter signals. */
#define ADC_SIGNALS         2
/** Slots of the signal tables: one at least, so that the tables exist (and
 *  ADC_AUTO finds a channel in slot 0) while no signal is named yet. */
#define ADC_SLOTS           ( ADC_SIGNALS > 0 ? ADC_SIGNALS : 1 )

/** The converter signals, named after their channel and their use; each is
 *  the index of its slot in the ADC structure. */
typedef enum ADCSIGNALS
{
	ADC_CH0_TEMP,
	ADC_CH1_LIGHT,
	ADC_SIGNAL_COUNT                    /**< number of signals, not a signal */
} ADCSIGNAL;

/** Converter channels and readings. */
typedef struct
{
	UBYTE  ui8_Index;                       /**< signal being converted */
	UBYTE  ui8_Channel[ ADC_SLOTS ];        /**< channel-select bits (ADC_CHn) of each signal */
	UINT16 ui16_Signal[ ADC_SLOTS ];        /**< latest reading of each signal */
} ADC;

/** The converter's channels and readings (defined in demo.c). */
extern BANK1 ADC adc;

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

void   adc_init_channels( void );
UBYTE  adc_continue( void );
UINT16 adc_get_adres( void );
void   adc_start( UBYTE channel );
UINT16 adc_read( UBYTE channel );

void  pwm1_dc_setup( UINT16 dc );

/** The delay routines are part of this project. */
#define DELAY_FUNCTIONS     1
void  delay_ms( UINT16 ms );
void  delay_us( UINT16 us );

void  putch( char c );

#endif /* _PICCODE_H_ */
