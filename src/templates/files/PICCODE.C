/**
 * @file piccode.c
 * @brief Peripheral routines of $$PROJNAME$$: I2C bus, sleep mode, data
 *        EEPROM, converter, PWM, delays and serial output.
 *
 * Created: $$DATE$$
 *
 * Copyright (c) $$DATE_YEAR$$. All rights reserved.
 */

#include "compiler.h"
#include "$$PROJNAME$$.h"
#include "piccode.h"

$$IF(USE_ADC)
/* The converter's channels and readings, adc, are defined in $$PROJNAME$$.c
 * (in bank 1) and declared in piccode.h. */

$$ENDIF
$$IF(USE_I2C)
#if I2C_BUFFER_SIZE < 1
#error "I2C_BUFFER_SIZE must be 1 or more: set the size of the I2C data buffer on the I2C page"
#endif
/** The I2C data buffer. */
UBYTE i8_I2CData[ I2C_BUFFER_SIZE ];

$$ENDIF
$$IF(USE_I2C_BUS_ROUTINES)
/**
 * Stop condition: data goes high while the clock is high; then waits the
 * bus-free time before the next start.
 */
void i2c_stop( void )
{
	I2C_SCL_LOW();
	I2C_SDA_LOW();
	I2C_DELAY_5uS();
	I2C_SCL_DIR_INPUT();            /* clock released high */
	i2c_wait_for_scl();
	I2C_DELAY_5uS();                /* stop set-up time, 4 us */
	I2C_SDA_DIR_INPUT();            /* data released high: stop */
	I2C_DELAY_5uS();                /* bus-free time, 4.7 us */
}

/**
 * Waits for a released clock line that a slave may still hold low (clock
 * stretching).
 * @return TRUE on a bus error: the clock is still low after 10 us
 */
UBYTE i2c_wait_for_scl( void )
{
	if( !I2C_SCL )
	{
		I2C_DELAY_10uS();
		if( !I2C_SCL )
			return TRUE;
	}
	return FALSE;
}

/**
 * Clocks in the acknowledge bit of the slave.
 * @return 0 when the slave acknowledged, 1 when it did not, I2C_ERROR on a
 *         bus error
 */
UBYTE i2c_read_acknowledge( void )
{
	UBYTE ack;

	I2C_SCL_LOW();
	I2C_SDA_DIR_INPUT();            /* data released: the slave drives it */
	I2C_DELAY_5uS();
	I2C_SCL_DIR_INPUT();            /* clock released */
	if( i2c_wait_for_scl() )
		return I2C_ERROR;
	I2C_DELAY_4uS();
	ack = I2C_SDA;
	I2C_SCL_LOW();
	return ack;
}

/**
 * Clocks out the acknowledge bit after a received byte.
 * @param more TRUE when more bytes are to be read (data low, acknowledge),
 *             FALSE after the last byte (data high, no acknowledge)
 */
void i2c_send_acknowledge( UBYTE more )
{
	I2C_SCL_LOW();
	if( more )
	{
		I2C_SDA_LOW();
	}
	else
	{
		I2C_SDA_DIR_INPUT();
	}
	I2C_DELAY_5uS();
	I2C_SCL_DIR_INPUT();
	i2c_wait_for_scl();
	I2C_DELAY_4uS();
	I2C_SCL_LOW();
	I2C_SDA_DIR_INPUT();            /* release the data line for the slave */
}

/**
 * Sends one byte, most significant bit first.
 * @return the acknowledge of the slave (see i2c_read_acknowledge()), or
 *         I2C_ERROR on a bus error
 */
UBYTE i2c_send_byte( UBYTE byte )
{
	UBYTE i;

	for( i = 8; i != 0; i-- )
	{
		I2C_SCL_LOW();
		if( byte & 0x80 )
		{
			I2C_SDA_DIR_INPUT();
		}
		else
		{
			I2C_SDA_LOW();
		}
		byte <<= 1;
		I2C_DELAY_5uS();            /* clock low time, 4.7 us */
		I2C_SCL_DIR_INPUT();
		if( i2c_wait_for_scl() )
			return I2C_ERROR;
		I2C_DELAY_4uS();            /* clock high time, 4 us */
	}
	return i2c_read_acknowledge();
}

/**
 * Reads one byte, most significant bit first. The caller sends the
 * acknowledge with i2c_send_acknowledge().
 * @return the byte, or I2C_ERROR on a bus error
 */
UBYTE i2c_read_byte( void )
{
	UBYTE i;
	UBYTE byte = 0;

	I2C_SDA_DIR_INPUT();
	for( i = 8; i != 0; i-- )
	{
		I2C_SCL_LOW();
		I2C_DELAY_5uS();
		I2C_SCL_DIR_INPUT();
		if( i2c_wait_for_scl() )
			return I2C_ERROR;
		I2C_DELAY_4uS();
		byte <<= 1;
		if( I2C_SDA )
			byte |= 0x01;
	}
	I2C_SCL_LOW();
	return byte;
}

/**
 * Start condition (data goes low while the clock is high), then sends the
 * control byte: the slave address and the read/write bit.
 * @return the acknowledge of the control byte, or I2C_ERROR on a bus error
 */
UBYTE i2c_open( UBYTE control )
{
	I2C_SDA_DIR_INPUT();            /* data high */
	I2C_SCL_DIR_INPUT();            /* clock high */
	if( i2c_wait_for_scl() )
		return I2C_ERROR;
	I2C_DELAY_5uS();                /* start set-up time, 4.7 us */
	I2C_SDA_LOW();                  /* start */
	I2C_DELAY_4uS();                /* start hold time, 4 us */
	I2C_SCL_LOW();
	return i2c_send_byte( control );
}

$$ENDIF
$$IF(USE_SLEEP)
/**
 * Prepares the device for sleep: every port pin high, Timer 1 and Timer 2
 * off (the 16F84A has neither).
 */
void on_sleep_mode( void )
{
$$IF(USE_COMMENTS)
	/* TODO: put the outside hardware into its low-power state. */
$$ENDIF
$$IF(HAS_PORTA)
	PORT_A_SET( 0xFF );
$$ENDIF
$$IF(HAS_PORTB)
	PORT_B_SET( 0xFF );
$$ENDIF
$$IF(HAS_PORTC)
	PORT_C_SET( 0xFF );
$$ENDIF
#if !defined(_16F84A) && !defined(_16F84)
	T1CON &= ~0x01;                 /* TMR1ON: Timer 1 off */
	T2CON &= ~0x04;                 /* TMR2ON: Timer 2 off */
#endif
}

/**
 * Called after each wake-up; sets the device up again.
 * @return SLEEP_WAKEUP (1) to return from sleep_mode() to the tasks,
 *         SLEEP_CONTINUE (0) to go back to sleep
 */
UBYTE on_wake_up( void )
{
	on_init();
	/* TODO: to sleep on after a wake-up that needs no work (a watchdog
	 * time-out, say: TO clear in STATUS), return SLEEP_CONTINUE here. The
	 * interrupt that woke the device has added its task already; main()
	 * runs it once sleep_mode() has returned. */
	return SLEEP_WAKEUP;
}

/**
 * Sleeps until a wake-up after which on_wake_up() asks to stay awake, then
 * returns to its caller and so to the tasks. The device wakes on a
 * watchdog time-out, an external reset or an enabled interrupt.
 */
void sleep_mode( void )
{
	do
	{
		on_sleep_mode();
		SLEEP();
		NOP();                      /* executed after the wake-up */
	}
	while( on_wake_up() == SLEEP_CONTINUE );
}

$$ENDIF
$$IF(USE_EEPROMI)
/**
 * Reads one byte of the data EEPROM.
 */
UBYTE _EEPROMRead( UBYTE addr )
{
	REG_EEADR_SET( addr );
	EECON1 &= 0x7F;                 /* EEPGD clear: data memory */
	RD = 1;
	return REG_EEDATA;
}

/**
 * Writes one byte of the data EEPROM with the required sequence: 0x55 and
 * 0xAA into EECON2, then WR. Interrupts are disabled during the sequence
 * and restored afterwards; the routine returns when the write is complete.
 */
void _EEPROMWrite( UBYTE addr, UBYTE data )
{
	UBYTE gie;

	while( WR )                     /* a write still in progress */
		CLRWDT();
	REG_EEADR_SET( addr );
	REG_EEDATA_SET( data );
	EECON1 &= 0x7F;                 /* EEPGD clear: data memory */
	WREN = 1;
	gie = INTERRUPT_GLOBAL_ENABLED;
	INTERRUPT_GLOBAL_DISABLE();
	REG_EECON2_SET( 0x55 );
	REG_EECON2_SET( 0xAA );
	WR = 1;
	if( gie )
		INTERRUPT_GLOBAL_ENABLE();
	WREN = 0;
	while( WR )                     /* WR clears when the write is done */
		CLRWDT();
}

/**
 * Reads size bytes of the data EEPROM from addr on into data.
 */
void EEPROMRead( UBYTE addr, UBYTE size, UBYTE *data )
{
	while( size-- )
		*data++ = _EEPROMRead( addr++ );
}

/**
 * Writes size bytes from data into the data EEPROM from addr on.
 */
void EEPROMWrite( UBYTE addr, UBYTE size, const UBYTE *data )
{
	while( size-- )
		_EEPROMWrite( addr++, *data++ );
}

$$ENDIF
$$IF(USE_ADC)
/**
 * Puts the channel-select bits of each signal into its slot.
 */
void adc_init_channels( void )
{
$$BEGINLOOP(ADC_I)
	adc.ui8_Channel[$$ADC_SIGNALS_DEF$$] = $$ADC_CHANNELS$$;
$$ENDLOOP
}

/**
 * Moves on to the next signal and starts its conversion; after the last
 * signal the index goes back to the first and nothing is started.
 * @return the new index
 */
UBYTE adc_continue( void )
{
	if( ++adc.ui8_Index < ADC_SIGNALS )
		adc_start( ADC_AUTO );
	else
		adc.ui8_Index = 0;
	return adc.ui8_Index;
}

/**
 * Waits for the running conversion to end.
 * @return the reading: 10 bits (ADRESH:ADRESL) when ADCON1 bit 7 (ADFM)
 *         selects right justification, otherwise the 8 bits of ADRESH
 */
UINT16 adc_get_adres( void )
{
	while( ADGO )
		continue;
#ifdef ADC_10BIT_RESULT
	if( ADCON1 & 0x80 )
		return ( (UINT16)ADRESH << 8 ) | ADRESL;
	return ADRESH;
#else
	return ADRES;
#endif
}

/**
 * Selects a channel, waits the acquisition time and starts a conversion.
 * @param channel ADC_CH0 to ADC_CH7, or ADC_AUTO for the channel of the
 *                current signal
 */
void adc_start( UBYTE channel )
{
	if( channel == ADC_AUTO )
		channel = adc.ui8_Channel[ adc.ui8_Index ];
	REG_ADCON0_SET( ( REG_ADCON0 & 0xC7 ) | ( channel & ADC_CHANNEL_MASK ) );
	/* the holding capacitor charges to the new channel */
	delay_us( 100 );
	ADGO = 1;
}

/**
 * Reads the converter.
 * @param channel ADC_AUTO converts every signal in turn into
 *                adc.ui16_Signal[]; a channel (ADC_CH0 to ADC_CH7) is
 *                converted once
 * @return the reading (for ADC_AUTO that of the last signal, 0 without
 *         signals)
 */
UINT16 adc_read( UBYTE channel )
{
	UINT16 reading = 0;

	if( channel == ADC_AUTO )
	{
		for( adc.ui8_Index = 0; adc.ui8_Index < ADC_SIGNALS; adc.ui8_Index++ )
		{
			adc_start( ADC_AUTO );
			reading = adc_get_adres();
			adc.ui16_Signal[ adc.ui8_Index ] = reading;
		}
		adc.ui8_Index = 0;
		return reading;
	}
	adc_start( channel );
	return adc_get_adres();
}

$$ENDIF
$$IF(USE_PWM1)
/**
 * Loads the 10-bit duty cycle of PWM 1: the upper 8 bits into CCPR1L, the
 * lower 2 bits into CCP1CON bits 5:4.
 * @param dc duty cycle, 0 to 1023, in Timer 2 input clocks
 */
void pwm1_dc_setup( UINT16 dc )
{
	CCPR1L = (UBYTE)( dc >> 2 );
	REG_CCP1CON_SET( ( REG_CCP1CON & 0xCF ) | ( ( (UBYTE)dc & 0x03 ) << 4 ) );
}

$$ENDIF
$$IF(USE_PWM2)
/**
 * Loads the 10-bit duty cycle of PWM 2: the upper 8 bits into CCPR2L, the
 * lower 2 bits into CCP2CON bits 5:4.
 * @param dc duty cycle, 0 to 1023, in Timer 2 input clocks
 */
void pwm2_dc_setup( UINT16 dc )
{
	CCPR2L = (UBYTE)( dc >> 2 );
	REG_CCP2CON_SET( ( REG_CCP2CON & 0xCF ) | ( ( (UBYTE)dc & 0x03 ) << 4 ) );
}

$$ENDIF
$$IF(USE_DELAY)
/*
 * The delay routines' counters, global so that their assembly names them
 * the same way with every compiler (_ui16_DelayLeft, _ui16_DelayMs); they
 * live in bank 0, where the PIC C compiler puts every variable without a
 * bank qualifier and where the Makefile's linker script puts them for SDCC.
 */
volatile UINT16 ui16_DelayLeft;     /* microseconds still to count */
volatile UINT16 ui16_DelayMs;       /* milliseconds still to wait */

/**
 * Waits at least us microseconds, clearing the watchdog on the way.
 * The count takes $$DELAY_US_FIRST$$ us for the call itself (15 instruction
 * cycles from the CALL to the return: storing the argument, the first
 * subtraction and the last test), then each pass of $$DELAY_US_PASS$$ cycles
 * ($$DELAY_US_NOPS$$ NOPs, CLRWDT, the subtraction and its test) counts
 * $$DELAY_US_STEP$$ us, until the count borrows out of its 16 bits; a borrow
 * from the low byte into the high one costs 3 cycles more. So a call lasts
 * at least the time asked and, from 4 to 20 MHz, at most 10 % and 20
 * instruction cycles longer (counted from the CALL, with two instructions
 * of bank selection). Below 4 MHz a cycle lasts longer than a microsecond:
 * the call's 15 cycles are the shortest wait, and a pass may take longer
 * than the microseconds it counts.
 * Interrupts that come meanwhile make the wait longer.
 * @param us microseconds to wait; 0 returns after the call's own cycles
 */
void delay_us( UINT16 us )
{
	/* the store leaves the bank of _ui16_DelayLeft selected for the loop */
	ui16_DelayLeft = us;
	ASM( "movlw   $$DELAY_US_FIRST$$" );    /* 1  the call's own microseconds */
	ASM( "delay_us_take:" );
	ASM( "subwf   _ui16_DelayLeft+0,f" );   /* 1  count = count - W */
	ASM( "btfsc   3,0" );                   /* 1  no borrow from the low byte: */
	ASM( "goto    delay_us_pass" );         /* 2  another pass */
	ASM( "decf    _ui16_DelayLeft+1,f" );   /* 1  the borrow from the high byte */
	ASM( "incfsz  _ui16_DelayLeft+1,w" );   /* 2  high byte 0xFF: out of 16 bits */
	ASM( "goto    delay_us_pass" );
	ASM( "return" );                        /* 2 */
	ASM( "delay_us_pass:" );
$$BEGINLOOP(DELAY_US_NOPS)
	ASM( "nop" );
$$ENDLOOP
	ASM( "clrwdt" );                        /* 1 */
	ASM( "movlw   $$DELAY_US_STEP$$" );     /* 1  the microseconds of a pass */
	ASM( "goto    delay_us_take" );         /* 2 */
}

/**
 * Waits at least ms milliseconds, clearing the watchdog on the way.
 * Each millisecond is one delay_us() and NOPs that make it up to the
 * oscillator's millisecond: $$DELAY_MS_FIRST$$ us and $$DELAY_MS_FIRST_NOPS$$ NOPs
 * for the first, which also pays for the call of delay_ms(), and
 * $$DELAY_MS_US$$ us and $$DELAY_MS_NOPS$$ NOPs for each further one, with the
 * count down around it. The counts take the cheapest code SDCC makes for
 * the calls (one page, one instruction of bank selection); the page and
 * bank selections of a larger device add up to 5 cycles a millisecond.
 * Interrupts that come meanwhile make the wait longer.
 * @param ms milliseconds to wait; 0 returns at once
 */
void delay_ms( UINT16 ms )
{
	/* the store leaves the bank of _ui16_DelayMs selected for the test */
	ui16_DelayMs = ms;
	ASM( "movf    _ui16_DelayMs+0,w" );     /* 1  none? */
	ASM( "iorwf   _ui16_DelayMs+1,w" );     /* 1 */
	ASM( "btfsc   3,2" );                   /* 2 */
	ASM( "return" );
$$BEGINLOOP(DELAY_MS_FIRST_NOPS)
	ASM( "nop" );
$$ENDLOOP
	delay_us( $$DELAY_MS_FIRST$$ );
	for( ;; )
	{
		ASM( "bcf     3,5" );               /* 1  bank 0: the millisecond count */
		ASM( "bcf     3,6" );               /* 1 */
		ASM( "movlw   1" );                 /* 1  ms = ms - 1 */
		ASM( "subwf   _ui16_DelayMs+0,f" ); /* 1 */
		ASM( "btfss   3,0" );               /* 2  with decf: a borrow also */
		ASM( "decf    _ui16_DelayMs+1,f" ); /*    counts the high byte down */
		ASM( "movf    _ui16_DelayMs+0,w" ); /* 1  none left? */
		ASM( "iorwf   _ui16_DelayMs+1,w" ); /* 1 */
		ASM( "btfsc   3,2" );               /* 2 */
		ASM( "return" );
$$BEGINLOOP(DELAY_MS_NOPS)
		ASM( "nop" );
$$ENDLOOP
		delay_us( $$DELAY_MS_US$$ );
	}
}

$$ENDIF
$$IF(USE_RS232)
$$IF(USE_RS232_TX_BUFFER)
/**
 * Queues one byte for the transmit interrupt; printf() writes through it.
 * Waits, clearing the watchdog, while the transmit buffer is full, but for
 * the RS232_TX_ECHO_ROOM places kept for the echo of received bytes: call
 * it from main() and the task handlers, never from the interrupt handler.
 * With the interrupts off it makes room itself once TXREG is free.
 */
void putch( char c )
{
	UBYTE gie = INTERRUPT_GLOBAL_ENABLED;
	UBYTE queued;
	for( ;; )
	{
		CLRWDT();
		INTERRUPT_GLOBAL_DISABLE();
		queued = FALSE;
		if( rs232tx.ui8_Count < RS232_TX_BUFFER_SIZE - RS232_TX_ECHO_ROOM )
			queued = rs232_tx_queue( (UBYTE)c );
		if( !queued && !gie && RS232_TX_FREE )
			rs232_tx_next();
		if( gie )
			INTERRUPT_GLOBAL_ENABLE();
		if( queued )
			return;
	}
}
$$ENDIF
$$IF(RS232_PUTCH_WAITS)
/**
 * Sends one byte; printf() writes through it. Waits, clearing the watchdog,
 * until TXREG is free.
 */
void putch( char c )
{
	CLRWDT();
	while( !RS232_TX_FREE )
		CLRWDT();
	RS232_TX_DATA = c;
}
$$ENDIF

$$ENDIF
