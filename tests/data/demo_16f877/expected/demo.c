/**
 * @mainpage demo Software Project
 *
 * @section intro Introduction
 * TODO: describe what the demo firmware does, the device it runs on
 * and the hardware around it.
 *
 * @section usage Usage
 * TODO: describe how to build, program and operate the device.
 *
 * The firmware image: <a href="..\demo.hex">demo.hex</a>
 *
 * @section pins Pins
 * The whole set-up, register by register and pin by pin, is in
 * demo_report.md.
 *
 * @section structure Structure
 * The firmware is a small cooperative scheduler. Interrupt handlers do no
 * more than the hardware requires; they add a task number to the task stack
 * (TASKS_ADD()). main() takes the tasks off the stack one at a time and calls
 * the matching on_...() handler, and on_idle() when no task is waiting.
 *
 * @section contact Contact
 * TODO: name the person to contact:
 * <a href="mailto:someone@example.com?subject=About demo...">someone@example.com</a>
 */

/**
 * @file demo.c
 * @brief Main source of demo: globals, task handlers, register set-up,
 *        interrupt handler and the scheduler.
 */

#include "compiler.h"
#include "demo.h"
#include "piccode.h"

CONFIG_WORD(UNPROTECT&XT&WDTEN&PWRTEN&BOREN&LVPDIS&DUNPROT&WRTEN&DEBUGDIS);

/** The task stack shared by the interrupt handler and main(). */
TASKS tasks;
/** Timer 0 interrupts since the last Timer 0 task. */
UINT16 ui16_Timer0Counter;
/** Converter channels and the latest reading of each signal. */
BANK1 ADC adc;
/** RS232 receive buffer. */
BANK1 RS232 rs232;
/** RS232 transmit buffer, see rs232_tx_queue(); in bank 0, beside the
 *  receive buffer's bank 1. */
RS232TX rs232tx;
/** Set while a received command waits for on_command(); reception then
 *  drops the bytes it receives. */
BIT b_on_command;

/**
 * Runs the command that RS232 reception left in the buffer (TASK_COMMAND).
 */
void on_command( void )
{
	/* TODO: add the commands of your application; the first byte of the
	 * buffer is the command, the bytes after it are its arguments. */
	switch( rs232.ui8_Buffer[ 0 ] )
	{
	case RS232_CMD_REBOOT:
		/* stop here: the watchdog resets the device */
		for( ;; )
			continue;
	case RS232_CMD_VERSIONID:
		break;
	default:
		break;
	}
	b_on_command = FALSE;
	rs232.ui8_Index = 0;
}

/**
 * Queues one byte for the transmit interrupt, which sends it. Called by
 * putch() with the interrupts off and by the interrupt handler (the echo of
 * received bytes), so it never waits.
 * @return FALSE when the transmit buffer is full and the byte is not queued
 */
UBYTE rs232_tx_queue( UBYTE c )
{
	if( rs232tx.ui8_Count >= RS232_TX_BUFFER_SIZE )
		return FALSE;
	rs232tx.ui8_Buffer[ rs232tx.ui8_Head ] = c;
	if( ++rs232tx.ui8_Head >= RS232_TX_BUFFER_SIZE )
		rs232tx.ui8_Head = 0;
	rs232tx.ui8_Count++;
	RS232_TX_EVENT_ENABLE();
	return TRUE;
}

/**
 * Writes the next queued byte to TXREG, which must be free (TXIF); switches
 * the transmit interrupt off once the buffer is empty.
 */
void rs232_tx_next( void )
{
	if( rs232tx.ui8_Count != 0 )
	{
		RS232_TX_DATA = rs232tx.ui8_Buffer[ rs232tx.ui8_Tail ];
		if( ++rs232tx.ui8_Tail >= RS232_TX_BUFFER_SIZE )
			rs232tx.ui8_Tail = 0;
		rs232tx.ui8_Count--;
	}
	if( rs232tx.ui8_Count == 0 )
		RS232_TX_EVENT_DISABLE();
}

/**
 * Timer 0 task: runs every TIMER0_COUNTER_LIMIT Timer 0 interrupts.
 */
void on_timer0( void )
{
	/* TODO: add the periodic work of Timer 0. */
}

/**
 * Runs whenever no task is waiting; clears the watchdog.
 */
void on_idle( void )
{
	/* TODO: add background work here; keep it short so that tasks are
	 * served in time. */
	CLRWDT();
}

/**
 * Sets up the registers and peripherals with the values chosen in the
 * wizard. Called at start and on wake-up.
 */
void on_init( void )
{
	/* TODO: set up your own hardware before the interrupts are enabled
	 * at the end. On the devices with a converter, port A (and E) start
	 * as analog inputs: ADCON1 = 0x06 makes them digital before the ports
	 * are set, and the converter's own configuration follows when it is
	 * used. On the 16F62x the comparators hold RA0 to RA3: CMCON = 0x07
	 * turns them off. */
	REG_OPTION_SET(0xD3);
	REG_ADCON1_SET(0x06);
	PORT_A_IO_SET(0xFF);
	PORT_A_SET(0x00);
	PORT_B_IO_SET(0xF0);
	PORT_B_SET(0x00);
	PORT_C_IO_SET(0xBF);
	PORT_C_SET(0x00);
	PORT_D_IO_SET(0xFF);
	PORT_D_SET(0x00);
	PORT_E_IO_SET(0x07);
	PORT_E_SET(0x00);
	PORT_A_IO_SET(PORT_A_IO | 0x0B);
	PORT_E_IO_SET(PORT_E_IO | 0x00);
	REG_ADCON0_SET(0x41);
	REG_ADCON1_SET(0x84);
	adc_init_channels();
	RS232_PINS_SET();
	REG_SPBRG_SET(0x19);
	REG_TXSTA_SET(0x24);
	REG_RCSTA_SET(0x90);
	RS232_RX_EVENT_ENABLE();
	REG_PR2_SET(0xFF);
	REG_T2CON_SET(0x04);
	pwm1_dc_setup( 512 );
	CCP1_PWM_PIN_IO_SET(IO_OUTPUT);
	REG_CCP1CON_SET(0x0C);
	TIMER0_SET(6);
	TIMER0_EVENT_ENABLE();
	INTERRUPT_PERIPHERAL_ENABLE();
	INTERRUPT_GLOBAL_ENABLE();
}

/**
 * The interrupt handler. Every source is served only when both its enable
 * bit and its flag are set; the work is left to a task for main().
 */
INTERRUPT_FUNCTION( isr )
{
	if( TIMER0_EVENT_ENABLED && TIMER0_EVENT_FLAG )
	{
		TIMER0_RELOAD( TIMER0_OFFSET );
		TIMER0_EVENT_FLAG_CLEAR();
		if( ++ui16_Timer0Counter >= TIMER0_COUNTER_LIMIT )
		{
			ui16_Timer0Counter = 0;
			TASKS_ADD( TASK_TIMER0 );
		}
	}
	if( RS232_TX_EVENT_ENABLED && RS232_TX_EVENT_FLAG )
	{
		/* TXREG is free: the next queued byte; the interrupt goes off with
		 * the last one */
		rs232_tx_next();
	}
	if( RS232_RX_EVENT_ENABLED && RS232_RX_EVENT_FLAG )
	{
		if( RS232_OVERRUN_ERROR )
		{
			/* an overrun stops reception until CREN is cleared */
			RS232_RX_CONTINUOUS = OFF;
			RS232_RX_CONTINUOUS = ON;
		}
		else if( b_on_command )
		{
			/* a command waits in the buffer: the byte is read and dropped */
			RS232_RX_EVENT_FLAG_CLEAR();
		}
		else if( RS232_FRAMING_ERROR )
		{
			/* reading the byte clears the error; the index stays, so the
			 * next byte replaces it */
			rs232.ui8_Buffer[ rs232.ui8_Index ] = RS232_RX_DATA;
		}
		else
		{
			/* read once: the handler's pass over a byte stays short, so
			 * the other interrupts wait for it as little as may be */
			UBYTE rx = RS232_RX_DATA;
			rs232.ui8_Buffer[ rs232.ui8_Index ] = rx;
			/* echo the byte, queued behind what is being sent (dropped
			 * when the transmit buffer is full); a carriage return ends
			 * the command */
			rs232_tx_queue( rx );
			if( rx == 0x0D )
			{
				b_on_command = TRUE;
				TASKS_ADD( TASK_COMMAND );
			}
			/* the last byte of the buffer is overwritten while a line
			 * is longer than the buffer */
			if( rs232.ui8_Index < RS232_BUFFER_SIZE - 1 )
				rs232.ui8_Index++;
		}
	}
}

/**
 * Sets up the device, then runs the waiting tasks one at a time and
 * on_idle() whenever the task stack is empty.
 */
void main( void )
{
	UBYTE task;

	on_init();
	for( ;; )
	{
		while( TASKS_ARE_THERE_MORE )
		{
			/* the interrupt handler adds tasks: take one with interrupts off */
			INTERRUPT_GLOBAL_DISABLE();
			task = TASKS_GET_NEXT();
			INTERRUPT_GLOBAL_ENABLE();
			switch( task )
			{
			case TASK_TIMER0:
				on_timer0();
				break;
			case TASK_COMMAND:
				on_command();
				break;
			default:
				break;
			}
		}
		on_idle();
	}
}
