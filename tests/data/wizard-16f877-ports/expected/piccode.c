/**
 * @file piccode.c
 * @brief Peripheral routines of ports: I2C bus, sleep mode, data
 *        EEPROM, converter, PWM, delays and serial output.
 *
 * Created: Tuesday, December 22, 2026
 *
 * Copyright (c) 2026. All rights reserved.
 */

#include "compiler.h"
#include "ports.h"
#include "piccode.h"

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
 * Loads the 10-bit duty cycle of PWM 1: the upper 8 bits into CCPR1L, the
 * lower 2 bits into CCP1CON bits 5:4.
 * @param dc duty cycle, 0 to 1023, in Timer 2 input clocks
 */
void pwm1_dc_setup( UINT16 dc )
{
	CCPR1L = (UBYTE)( dc >> 2 );
	REG_CCP1CON_SET( ( REG_CCP1CON & 0xCF ) | ( ( (UBYTE)dc & 0x03 ) << 4 ) );
}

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

