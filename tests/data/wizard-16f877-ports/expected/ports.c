/**
 * @mainpage ports Software Project
 *
 * @section intro Introduction
 * TODO: describe what the ports firmware does, the device it runs on
 * and the hardware around it.
 *
 * @section usage Usage
 * TODO: describe how to build, program and operate the device.
 *
 * The firmware image: <a href="..\ports.hex">ports.hex</a>
 *
 * @section pins Pins
 * The whole set-up, register by register and pin by pin, is in
 * ports_report.md.
 *
 * @image html ports_pins.svg "Pin map of the 16F877"
 *
 * @section structure Structure
 * The firmware is a small cooperative scheduler. Interrupt handlers do no
 * more than the hardware requires; they add a task number to the task stack
 * (TASKS_ADD()). main() takes the tasks off the stack one at a time and calls
 * the matching on_...() handler, and on_idle() when no task is waiting.
 *
 * @section contact Contact
 * TODO: name the person to contact:
 * <a href="mailto:someone@example.com?subject=About ports...">someone@example.com</a>
 */

/**
 * @file ports.c
 * @brief Main source of ports: globals, task handlers, register set-up,
 *        interrupt handler and the scheduler.
 */

#include "compiler.h"
#include "ports.h"
#include "piccode.h"

CONFIG_WORD(UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPDIS&DUNPROT&WRTEN&DEBUGDIS);

/** The task stack shared by the interrupt handler and main(). */
TASKS tasks;
/** RS232 receive buffer. */
BANK1 RS232 rs232;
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
 * A level on RB7:RB4 changed (TASK_INT_PORTB).
 */
void on_interrupt_portb( void )
{
	/* TODO: react to the change of port B. */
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
	REG_OPTION_SET(0x7F);
	REG_ADCON1_SET(0x06);
	PORT_A_IO_SET(0xFF);
	PORT_A_SET(0x00);
	PORT_B_IO_SET(0xF0);
	PORT_B_SET(0x02);
	PORT_C_IO_SET(0xFA);
	PORT_C_SET(0x01);
	PORT_D_IO_SET(0x00);
	PORT_D_SET(0x80);
	PORT_E_IO_SET(0x07);
	PORT_E_SET(0x00);
	RS232_PINS_SET();
	REG_SPBRG_SET(0x19);
	REG_TXSTA_SET(0x26);
	REG_RCSTA_SET(0x90);
	REG_PR2_SET(0xFF);
	REG_T2CON_SET(0x04);
	pwm1_dc_setup( 0 );
	CCP1_PWM_PIN_IO_SET(IO_OUTPUT);
	REG_CCP1CON_SET(0x0C);
	INTERRUPT_PORTB_EVENT_ENABLE();
	INTERRUPT_PERIPHERAL_ENABLE();
	INTERRUPT_GLOBAL_ENABLE();
}

/**
 * The interrupt handler. Every source is served only when both its enable
 * bit and its flag are set; the work is left to a task for main().
 */
INTERRUPT_FUNCTION( isr )
{
	if( INTERRUPT_PORTB_EVENT_ENABLED && INTERRUPT_PORTB_EVENT_FLAG )
	{
		/* reading PORTB ends the mismatch condition, which sets RBIF
		 * again until then; on_interrupt_portb() reads the new levels */
		UBYTE portb = PORT_B;
		(void)portb;
		INTERRUPT_PORTB_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_PORTB );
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
			case TASK_INT_PORTB:
				on_interrupt_portb();
				break;
			default:
				break;
			}
		}
		on_idle();
	}
}
