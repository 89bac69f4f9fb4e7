/**
 * @mainpage pwmcap Software Project
 *
 * @section intro Introduction
 * TODO: describe what the pwmcap firmware does, the device it runs on
 * and the hardware around it.
 *
 * @section usage Usage
 * TODO: describe how to build, program and operate the device.
 *
 * The firmware image: <a href="..\pwmcap.hex">pwmcap.hex</a>
 *
 * @section pins Pins
 * The whole set-up, register by register and pin by pin, is in
 * pwmcap_report.md.
 *
 * @image html pwmcap_pins.svg "Pin map of the 16F877"
 *
 * @section structure Structure
 * The firmware is a small cooperative scheduler. Interrupt handlers do no
 * more than the hardware requires; they add a task number to the task stack
 * (TASKS_ADD()). main() takes the tasks off the stack one at a time and calls
 * the matching on_...() handler, and on_idle() when no task is waiting.
 *
 * @section contact Contact
 * TODO: name the person to contact:
 * <a href="mailto:someone@example.com?subject=About pwmcap...">someone@example.com</a>
 */

/**
 * @file pwmcap.c
 * @brief Main source of pwmcap: globals, task handlers, register set-up,
 *        interrupt handler and the scheduler.
 */

#include "compiler.h"
#include "pwmcap.h"
#include "piccode.h"

CONFIG_WORD(UNPROTECT&HS&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS);

/** The task stack shared by the interrupt handler and main(). */
TASKS tasks;

/**
 * Runs the command that RS232 reception left in the buffer (TASK_COMMAND).
 */
void on_command( void )
{
}

/**
 * A capture or compare event of CCP2 (TASK_INT_CCP2).
 */
void on_ccp2( void )
{
	/* TODO: read CCPR2H:CCPR2L after a capture, or set the next compare value. */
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
	REG_OPTION_SET(0xFF);
	REG_ADCON1_SET(0x06);
	PORT_A_IO_SET(0xFF);
	PORT_A_SET(0x00);
	PORT_B_IO_SET(0xFF);
	PORT_B_SET(0x00);
	PORT_C_IO_SET(0xFF);
	PORT_C_SET(0x00);
	PORT_D_IO_SET(0xFF);
	PORT_D_SET(0x00);
	PORT_E_IO_SET(0x07);
	PORT_E_SET(0x00);
	REG_PR2_SET(0xF9);
	REG_T2CON_SET(0x04);
	pwm1_dc_setup( 500 );
	CCP1_PWM_PIN_IO_SET(IO_OUTPUT);
	REG_CCP1CON_SET(0x0C);
	CCP2_PWM_PIN_IO_SET(IO_INPUT);
	REG_CCP2CON_SET(0x05);
	CCP2_EVENT_ENABLE();
	INTERRUPT_PERIPHERAL_ENABLE();
	INTERRUPT_GLOBAL_ENABLE();
}

/**
 * The interrupt handler. Every source is served only when both its enable
 * bit and its flag are set; the work is left to a task for main().
 */
INTERRUPT_FUNCTION( isr )
{
	if( CCP2_EVENT_ENABLED && CCP2_EVENT_FLAG )
	{
		CCP2_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_CCP2 );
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
			case TASK_INT_CCP2:
				on_ccp2();
				break;
			default:
				break;
			}
		}
		on_idle();
	}
}
