/**
 * @mainpage timers Software Project
 *
 * @section intro Introduction
 * TODO: describe what the timers firmware does, the device it runs on
 * and the hardware around it.
 *
 * @section usage Usage
 * TODO: describe how to build, program and operate the device.
 *
 * The firmware image: <a href="..\timers.hex">timers.hex</a>
 *
 * @section pins Pins
 * The whole set-up, register by register and pin by pin, is in
 * timers_report.md.
 *
 * @image html timers_pins.svg "Pin map of the 16F877"
 *
 * @section structure Structure
 * The firmware is a small cooperative scheduler. Interrupt handlers do no
 * more than the hardware requires; they add a task number to the task stack
 * (TASKS_ADD()). main() takes the tasks off the stack one at a time and calls
 * the matching on_...() handler, and on_idle() when no task is waiting.
 *
 * @section contact Contact
 * TODO: name the person to contact:
 * <a href="mailto:someone@example.com?subject=About timers...">someone@example.com</a>
 */

/**
 * @file timers.c
 * @brief Main source of timers: globals, task handlers, register set-up,
 *        interrupt handler and the scheduler.
 */

#include "compiler.h"
#include "timers.h"
#include "piccode.h"

CONFIG_WORD(UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS);

/** The task stack shared by the interrupt handler and main(). */
TASKS tasks;
/** Timer 0 interrupts since the last Timer 0 task. */
UINT16 ui16_Timer0Counter;
/** Timer 1 interrupts since the last Timer 1 task. */
UINT16 ui16_Timer1Counter;
/** 16-bit view of Timer 1, see TIMER1_SET() and TIMER1_GET(). */
UINT16 timer1_clone;
/** Timer 2 interrupts since the last Timer 2 task. */
UINT16 ui16_Timer2Counter;
/* Added by hand: Timer 0 tasks run since the last second. */
UINT16 ui16_Ticks;
/* Added by hand: seconds since start. */
UINT16 ui16_Seconds;

/**
 * Runs the command that RS232 reception left in the buffer (TASK_COMMAND).
 */
void on_command( void )
{
}

/**
 * Timer 0 task: runs every TIMER0_COUNTER_LIMIT Timer 0 interrupts.
 */
void on_timer0( void )
{
	if( ++ui16_Ticks >= 100 )
	{
		ui16_Ticks = 0;
		ui16_Seconds++;
	}
}

/**
 * Timer 1 task: runs every TIMER1_COUNTER_LIMIT Timer 1 interrupts.
 */
void on_timer1( void )
{
	/* TODO: add the periodic work of Timer 1. */
}

/**
 * Timer 2 task: runs every TIMER2_COUNTER_LIMIT Timer 2 interrupts.
 */
void on_timer2( void )
{
	/* TODO: add the periodic work of Timer 2. */
}

/**
 * Runs whenever no task is waiting; clears the watchdog.
 */
void on_idle( void )
{
	/* TODO: add background work here; keep it short so that tasks are
	 * served in time. */
	if( ui16_Seconds > 3600 )
		ui16_Seconds = 0;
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
	REG_OPTION_SET(0xD1);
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
	TIMER0_SET(73);
	TIMER0_EVENT_ENABLE();
	timer1_clone = 3036;
	REG_T1CON_SET(0x31);
	TIMER1_EVENT_ENABLE();
	REG_PR2_SET(0xF9);
	REG_T2CON_SET(0x4D);
	TIMER2_EVENT_ENABLE();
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
	if( TIMER1_EVENT_ENABLED && TIMER1_EVENT_FLAG )
	{
		TIMER1_RELOAD( TIMER1_OFFSET );
		TIMER1_EVENT_FLAG_CLEAR();
		if( ++ui16_Timer1Counter >= TIMER1_COUNTER_LIMIT )
		{
			ui16_Timer1Counter = 0;
			TASKS_ADD( TASK_TIMER1 );
		}
	}
	if( TIMER2_EVENT_ENABLED && TIMER2_EVENT_FLAG )
	{
		TIMER2_EVENT_FLAG_CLEAR();
		if( ++ui16_Timer2Counter >= TIMER2_COUNTER_LIMIT )
		{
			ui16_Timer2Counter = 0;
			TASKS_ADD( TASK_TIMER2 );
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
			case TASK_TIMER1:
				on_timer1();
				break;
			case TASK_TIMER2:
				on_timer2();
				break;
			default:
				break;
			}
		}
		on_idle();
	}
}
