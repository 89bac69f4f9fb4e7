/**
 * @file piccode.c
 * @brief Peripheral routines of demo: I2C bus, sleep mode, data
 *        EEPROM, converter, PWM, delays and serial output.
 *
 * Created: Tuesday, December 22, 2026
 *
 * Copyright (c) 2026. All rights reserved.
 */

#include "compiler.h"
#include "demo.h"
#include "piccode.h"

/* The converter's channels and readings, adc, are defined in demo.c
 * (in bank 1) and declared in piccode.h. */

#if I2C_BUFFER_SIZE < 1
#error "I2C_BUFFER_SIZE must be 1 or more: set the size of the I2C data buffer on the I2C page"
#endif
/** The I2C data buffer. */
UBYTE i8_I2CData[ I2C_BUFFER_SIZE ];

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

/**
 * Puts the channel-select bits of each signal into its slot.
 */
void adc_init_channels( void )
{
	adc.ui8_Channel[ADC_CH0_TEMP] = ADC_CH0;
	adc.ui8_Channel[ADC_CH1_LIGHT] = ADC_CH1;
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
 * The count takes 4 us for the call itself (15 instruction
 * cycles from the CALL to the return: storing the argument, the first
 * subtraction and the last test), then each pass of 10 cycles
 * (2 NOPs, CLRWDT, the subtraction and its test) counts
 * 2 us, until the count borrows out of its 16 bits; a borrow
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
	ASM( "movlw   4" );    /* 1  the call's own microseconds */
	ASM( "delay_us_take:" );
	ASM( "subwf   _ui16_DelayLeft+0,f" );   /* 1  count = count - W */
	ASM( "btfsc   3,0" );                   /* 1  no borrow from the low byte: */
	ASM( "goto    delay_us_pass" );         /* 2  another pass */
	ASM( "decf    _ui16_DelayLeft+1,f" );   /* 1  the borrow from the high byte */
	ASM( "incfsz  _ui16_DelayLeft+1,w" );   /* 2  high byte 0xFF: out of 16 bits */
	ASM( "goto    delay_us_pass" );
	ASM( "return" );                        /* 2 */
	ASM( "delay_us_pass:" );
	ASM( "nop" );
	ASM( "nop" );
	ASM( "clrwdt" );                        /* 1 */
	ASM( "movlw   2" );     /* 1  the microseconds of a pass */
	ASM( "goto    delay_us_take" );         /* 2 */
}

/**
 * Waits at least ms milliseconds, clearing the watchdog on the way.
 * Each millisecond is one delay_us() and NOPs that make it up to the
 * oscillator's millisecond: 993 us and 2 NOPs
 * for the first, which also pays for the call of delay_ms(), and
 * 995 us and 1 NOPs for each further one, with the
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
	ASM( "nop" );
	ASM( "nop" );
	delay_us( 993 );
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
		ASM( "nop" );
		delay_us( 995 );
	}
}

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

