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
 * @image html ports_pins.svg "Pin map of the 16F628"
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

CONFIG_WORD(UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT);

/** The task stack shared by the interrupt handler and main(). */
TASKS tasks;

/**
 * Runs the command that RS232 reception left in the buffer (TASK_COMMAND).
 */
void on_command( void )
{
}

/**
 * An edge on RB0/INT (TASK_INT_EXT).
 */
void on_interrupt_ext( void )
{
	/* TODO: react to the external interrupt. */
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
	REG_OPTION_SET(0x3F);
	REG_CMCON_SET(0x07);
	PORT_A_IO_SET(0xFC);
	PORT_A_SET(0x12);
	PORT_B_IO_SET(0x17);
	PORT_B_SET(0xA0);
	INTERRUPT_EXTERNAL_EVENT_ENABLE();
	INTERRUPT_EXTERNAL_EDGE_SET(INT_EXT_EDGE_ON_FALLING);
	INTERRUPT_PERIPHERAL_ENABLE();
	INTERRUPT_GLOBAL_ENABLE();
}

/**
 * The interrupt handler. Every source is served only when both its enable
 * bit and its flag are set; the work is left to a task for main().
 */
INTERRUPT_FUNCTION( isr )
{
	if( INTERRUPT_EXTERNAL_EVENT_ENABLED && INTERRUPT_EXTERNAL_EVENT_FLAG )
	{
		INTERRUPT_EXTERNAL_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_EXT );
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
			case TASK_INT_EXT:
				on_interrupt_ext();
				break;
			default:
				break;
			}
		}
		on_idle();
	}
}
