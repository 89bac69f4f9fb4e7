/**
 * @mainpage $$PROJNAME$$ Software Project
 *
 * @section intro Introduction
 * TODO: describe what the $$PROJNAME$$ firmware does, the device it runs on
 * and the hardware around it.
 *
 * @section usage Usage
 * TODO: describe how to build, program and operate the device.
 *
 * The firmware image: <a href="..\$$PROJNAME$$.hex">$$PROJNAME$$.hex</a>
 *
 * @section pins Pins
 * The whole set-up, register by register and pin by pin, is in
 * $$PROJNAME$$_report.md.
$$IF(PIN_DRAWING)
 *
 * @image html $$PIN_DRAWING$$ "Pin map of the $$MICRO$$"
$$ENDIF
 *
 * @section structure Structure
 * The firmware is a small cooperative scheduler. Interrupt handlers do no
 * more than the hardware requires; they add a task number to the task stack
 * (TASKS_ADD()). main() takes the tasks off the stack one at a time and calls
 * the matching on_...() handler, and on_idle() when no task is waiting.
 *
 * @section contact Contact
 * TODO: name the person to contact:
 * <a href="mailto:someone@example.com?subject=About $$PROJNAME$$...">someone@example.com</a>
 */

/**
 * @file $$PROJNAME$$.c
 * @brief Main source of $$PROJNAME$$: globals, task handlers, register set-up,
 *        interrupt handler and the scheduler.
 */

#include "compiler.h"
#include "$$PROJNAME$$.h"
#include "piccode.h"

CONFIG_WORD($$CONFIG_FUSES$$);

/** The task stack shared by the interrupt handler and main(). */
TASKS tasks;
$$IF(USE_TMR0)
/** Timer 0 interrupts since the last Timer 0 task. */
UINT16 ui16_Timer0Counter;
$$ENDIF
$$IF(USE_TMR1)
/** Timer 1 interrupts since the last Timer 1 task. */
UINT16 ui16_Timer1Counter;
/** 16-bit view of Timer 1, see TIMER1_SET() and TIMER1_GET(). */
UINT16 timer1_clone;
$$ENDIF
$$IF(USE_TMR2)
/** Timer 2 interrupts since the last Timer 2 task. */
UINT16 ui16_Timer2Counter;
$$ENDIF
$$IF(USE_ADC)
/** Converter channels and the latest reading of each signal. */
BANK1 ADC adc;
$$ENDIF
$$IF(USE_RS232)
/** RS232 receive buffer. */
BANK1 RS232 rs232;
$$IF(USE_RS232_TX_BUFFER)
/** RS232 transmit buffer, see rs232_tx_queue(); in bank 0, beside the
 *  receive buffer's bank 1. */
RS232TX rs232tx;
$$ENDIF
/** Set while a received command waits for on_command(); reception then
 *  drops the bytes it receives. */
BIT b_on_command;
$$ENDIF

/**
 * Runs the command that RS232 reception left in the buffer (TASK_COMMAND).
 */
void on_command( void )
{
$$IF(USE_RS232)
$$IF(USE_COMMENTS)
	/* TODO: add the commands of your application; the first byte of the
	 * buffer is the command, the bytes after it are its arguments. */
$$ENDIF
	switch( rs232.ui8_Buffer[ 0 ] )
	{
	case RS232_CMD_REBOOT:
$$IF(USE_WATCHDOG)
		/* stop here: the watchdog resets the device */
		for( ;; )
			continue;
$$ENDIF
$$IF(WATCHDOG_OFF)
		/* the watchdog is off: start again at the reset vector, with the
		 * interrupts off until on_init() has set the device up again */
		INTERRUPT_GLOBAL_DISABLE();
		RESET_VECTOR_JUMP();
		break;
$$ENDIF
	case RS232_CMD_VERSIONID:
		break;
	default:
		break;
	}
	b_on_command = FALSE;
$$IF(RS232_BUFFER_TXT)
	rs232.ui8_Index = 0;
$$ENDIF
$$ENDIF
}

$$IF(USE_RS232_TX_BUFFER)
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

$$ENDIF
$$IF(USE_ADC_INT)
/**
 * A conversion is complete (TASK_ADC): stores the reading of the current
 * signal and starts the conversion of the next one. After the last signal
 * the round ends; adc_start( ADC_AUTO ) starts the next round (and the
 * first one).
 */
void on_adc( void )
{
	/* TODO: use the readings in adc.ui16_Signal[]. */
$$IF(USE_ADC)
	adc.ui16_Signal[ adc.ui8_Index ] = adc_get_adres();
	adc_continue();
$$ENDIF
}

$$ENDIF
$$IF(USE_INT_PORTB)
/**
 * A level on RB7:RB4 changed (TASK_INT_PORTB).
 */
void on_interrupt_portb( void )
{
	/* TODO: react to the change of port B. */
}

$$ENDIF
$$IF(USE_INT_EXT)
/**
 * An edge on RB0/INT (TASK_INT_EXT).
 */
void on_interrupt_ext( void )
{
	/* TODO: react to the external interrupt. */
}

$$ENDIF
$$IF(USE_INT_CCP1)
/**
 * A capture or compare event of CCP1 (TASK_INT_CCP1).
 */
void on_ccp1( void )
{
	/* TODO: read CCPR1H:CCPR1L after a capture, or set the next compare value. */
}

$$ENDIF
$$IF(USE_INT_CCP2)
/**
 * A capture or compare event of CCP2 (TASK_INT_CCP2).
 */
void on_ccp2( void )
{
	/* TODO: read CCPR2H:CCPR2L after a capture, or set the next compare value. */
}

$$ENDIF
$$IF(USE_INT_TX)
/**
 * The transmit buffer has run empty: every byte queued by putch() (and
 * printf()) has gone to the transmitter (TASK_INT_TX).
 */
void on_tx( void )
{
	/* TODO: queue the next bytes with putch() or printf(). */
}

$$ENDIF
$$IF(USE_TMR0)
/**
 * Timer 0 task: runs every TIMER0_COUNTER_LIMIT Timer 0 interrupts.
 */
void on_timer0( void )
{
	/* TODO: add the periodic work of Timer 0. */
}

$$ENDIF
$$IF(USE_TMR1)
/**
 * Timer 1 task: runs every TIMER1_COUNTER_LIMIT Timer 1 interrupts.
 */
void on_timer1( void )
{
	/* TODO: add the periodic work of Timer 1. */
}

$$ENDIF
$$IF(USE_TMR2)
/**
 * Timer 2 task: runs every TIMER2_COUNTER_LIMIT Timer 2 interrupts.
 */
void on_timer2( void )
{
	/* TODO: add the periodic work of Timer 2. */
}

$$ENDIF
/**
 * Runs whenever no task is waiting; clears the watchdog.
 */
void on_idle( void )
{
$$IF(USE_COMMENTS)
	/* TODO: add background work here; keep it short so that tasks are
	 * served in time. */
$$ENDIF
	CLRWDT();
}

/**
 * Sets up the registers and peripherals with the values chosen in the
 * wizard. Called at start and on wake-up.
 */
void on_init( void )
{
$$IF(USE_COMMENTS)
	/* TODO: set up your own hardware before the interrupts are enabled
	 * at the end. On the devices with a converter, port A (and E) start
	 * as analog inputs: ADCON1 = 0x06 makes them digital before the ports
	 * are set, and the converter's own configuration follows when it is
	 * used. On the 16F62x the comparators hold RA0 to RA3: CMCON = 0x07
	 * turns them off. */
$$ENDIF
	REG_OPTION_SET($$OPTION$$);
$$IF(HAS_PORTC)
	REG_ADCON1_SET(0x06);
$$ENDIF
$$IF(COMPARATORS_AT_RESET)
	REG_CMCON_SET(0x07);
$$ENDIF
$$IF(HAS_GPIO)
	PORT_GPIO_IO_SET($$TRIS$$);
	PORT_GPIO_SET($$GPIO$$);
$$ENDIF
$$IF(HAS_PORTA)
	PORT_A_IO_SET($$TRISA$$);
	PORT_A_SET($$PORTA$$);
$$ENDIF
$$IF(HAS_PORTB)
	PORT_B_IO_SET($$TRISB$$);
	PORT_B_SET($$PORTB$$);
$$ENDIF
$$IF(HAS_PORTC)
	PORT_C_IO_SET($$TRISC$$);
	PORT_C_SET($$PORTC$$);
$$ENDIF
$$IF(HAS_PORTD)
	PORT_D_IO_SET($$TRISD$$);
	PORT_D_SET($$PORTD$$);
$$ENDIF
$$IF(HAS_PORTE)
	PORT_E_IO_SET($$TRISE$$);
	PORT_E_SET($$PORTE$$);
$$ENDIF
$$IF(USE_I2C_FIRMWARE)
$$IF(HAS_PORTC)
	PORT_C_IO_3_SET(IO_INPUT);
	PORT_C_IO_4_SET(IO_INPUT);
$$ENDIF
	REG_SSPCON_SET($$SSPCON$$);
$$ENDIF
$$IF(USE_I2C_HARDWARE)
$$IF(HAS_PORTC)
	PORT_C_IO_3_SET(IO_INPUT);
	PORT_C_IO_4_SET(IO_INPUT);
$$ENDIF
	REG_SSPADD_SET($$SSPADD$$);
	REG_SSPSTAT_SET($$I2C_SSPSTAT$$);
	REG_SSPCON_SET($$SSPCON$$);
$$ENDIF
$$IF(USE_ADC)
$$IF(HAS_PORTA)
	PORT_A_IO_SET(PORT_A_IO | $$ADC_PORTA_INPUTS$$);
$$ENDIF
$$IF(HAS_PORTE)
	PORT_E_IO_SET(PORT_E_IO | $$ADC_PORTE_INPUTS$$);
$$ENDIF
	REG_ADCON0_SET($$ADCON0$$);
	REG_ADCON1_SET($$ADCON1$$);
	adc_init_channels();
$$IF(USE_ADC_INT)
	ADC_EVENT_FLAG_CLEAR();
	ADC_EVENT_ENABLE();
$$ENDIF
$$ENDIF
$$IF(USE_RS232)
	RS232_PINS_SET();
	REG_SPBRG_SET($$SPBRG$$);
	REG_TXSTA_SET($$TXSTA$$);
	REG_RCSTA_SET($$RCSTA$$);
$$ENDIF
$$IF(USE_RS232_INT)
	RS232_RX_EVENT_ENABLE();
$$ENDIF
$$IF(USE_PWM)
	REG_PR2_SET($$PR2$$);
	REG_T2CON_SET($$T2CON$$);
$$ENDIF
$$IF(USE_PWM1)
	pwm1_dc_setup( $$PWM1_DC$$ );
$$ENDIF
$$IF(USE_PWM2)
	pwm2_dc_setup( $$PWM2_DC$$ );
$$ENDIF
$$IF(USE_CCP1)
	CCP1_PWM_PIN_IO_SET($$CCP1_PIN_DIRECTION$$);
	REG_CCP1CON_SET($$CCP1CON$$);
$$IF(USE_INT_CCP1)
	CCP1_EVENT_ENABLE();
$$ENDIF
$$ENDIF
$$IF(USE_CCP2)
	CCP2_PWM_PIN_IO_SET($$CCP2_PIN_DIRECTION$$);
	REG_CCP2CON_SET($$CCP2CON$$);
$$IF(USE_INT_CCP2)
	CCP2_EVENT_ENABLE();
$$ENDIF
$$ENDIF
$$IF(USE_TMR0)
	TIMER0_SET($$TMR0_OFFSET$$);
	TIMER0_EVENT_ENABLE();
$$ENDIF
$$IF(USE_TMR1)
	timer1_clone = $$TMR1_OFFSET$$;
	REG_T1CON_SET($$T1CON$$);
	TIMER1_EVENT_ENABLE();
$$ENDIF
$$IF(USE_TMR1_WITHOUT_INT)
	REG_T1CON_SET($$T1CON$$);
$$ENDIF
$$IF(USE_TMR2)
	REG_PR2_SET($$PR2$$);
	REG_T2CON_SET($$T2CON$$);
	TIMER2_EVENT_ENABLE();
$$ENDIF
$$IF(USE_INT_EXT)
	INTERRUPT_EXTERNAL_EVENT_ENABLE();
	INTERRUPT_EXTERNAL_EDGE_SET($$INT_EXT_EDGE$$);
$$ENDIF
$$IF(USE_INT_PORTB)
	INTERRUPT_PORTB_EVENT_ENABLE();
$$ENDIF
$$IF(USE_INTERRUPTS)
	INTERRUPT_PERIPHERAL_ENABLE();
	INTERRUPT_GLOBAL_ENABLE();
$$ENDIF
}

/**
 * The interrupt handler. Every source is served only when both its enable
 * bit and its flag are set; the work is left to a task for main().
 */
INTERRUPT_FUNCTION( isr )
{
$$IF(USE_TMR0)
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
$$ENDIF
$$IF(USE_TMR1)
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
$$ENDIF
$$IF(USE_TMR2)
	if( TIMER2_EVENT_ENABLED && TIMER2_EVENT_FLAG )
	{
		TIMER2_EVENT_FLAG_CLEAR();
		if( ++ui16_Timer2Counter >= TIMER2_COUNTER_LIMIT )
		{
			ui16_Timer2Counter = 0;
			TASKS_ADD( TASK_TIMER2 );
		}
	}
$$ENDIF
$$IF(USE_INT_EXT)
	if( INTERRUPT_EXTERNAL_EVENT_ENABLED && INTERRUPT_EXTERNAL_EVENT_FLAG )
	{
		INTERRUPT_EXTERNAL_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_EXT );
	}
$$ENDIF
$$IF(USE_ADC_INT)
	if( ADC_EVENT_ENABLED && ADC_EVENT_FLAG )
	{
		ADC_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_ADC );
	}
$$ENDIF
$$IF(USE_RS232_TX_BUFFER)
	if( RS232_TX_EVENT_ENABLED && RS232_TX_EVENT_FLAG )
	{
		/* TXREG is free: the next queued byte; the interrupt goes off with
		 * the last one */
		rs232_tx_next();
$$IF(USE_INT_TX)
		if( !RS232_TX_EVENT_ENABLED )
			TASKS_ADD( TASK_INT_TX );
$$ENDIF
	}
$$ENDIF
$$IF(USE_RS232_INT)
$$IF(USE_RS232)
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
$$IF(RS232_BUFFER_ROUND)
			/* acknowledge with the buffer index, queued behind what is
			 * being sent (dropped when the transmit buffer is full) */
			rs232_tx_queue( rs232.ui8_Index );
			if( ++rs232.ui8_Index >= RS232_BUFFER_SIZE )
			{
				rs232.ui8_Index = 0;
				b_on_command = TRUE;
				TASKS_ADD( TASK_COMMAND );
			}
$$ENDIF
$$IF(RS232_BUFFER_TXT)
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
$$ENDIF
		}
	}
$$ENDIF
$$ENDIF
$$IF(USE_INT_PORTB)
	if( INTERRUPT_PORTB_EVENT_ENABLED && INTERRUPT_PORTB_EVENT_FLAG )
	{
		/* reading PORTB ends the mismatch condition, which sets RBIF
		 * again until then; on_interrupt_portb() reads the new levels */
		UBYTE portb = PORT_B;
		(void)portb;
		INTERRUPT_PORTB_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_PORTB );
	}
$$ENDIF
$$IF(USE_INT_CCP1)
	if( CCP1_EVENT_ENABLED && CCP1_EVENT_FLAG )
	{
		CCP1_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_CCP1 );
	}
$$ENDIF
$$IF(USE_INT_CCP2)
	if( CCP2_EVENT_ENABLED && CCP2_EVENT_FLAG )
	{
		CCP2_EVENT_FLAG_CLEAR();
		TASKS_ADD( TASK_INT_CCP2 );
	}
$$ENDIF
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
$$IF(USE_INTERRUPTS)
			/* the interrupt handler adds tasks: take one with interrupts off */
			INTERRUPT_GLOBAL_DISABLE();
$$ENDIF
			task = TASKS_GET_NEXT();
$$IF(USE_INTERRUPTS)
			INTERRUPT_GLOBAL_ENABLE();
$$ENDIF
			switch( task )
			{
$$IF(USE_TMR0)
			case TASK_TIMER0:
				on_timer0();
				break;
$$ENDIF
$$IF(USE_TMR1)
			case TASK_TIMER1:
				on_timer1();
				break;
$$ENDIF
$$IF(USE_TMR2)
			case TASK_TIMER2:
				on_timer2();
				break;
$$ENDIF
$$IF(USE_INT_EXT)
			case TASK_INT_EXT:
				on_interrupt_ext();
				break;
$$ENDIF
$$IF(USE_ADC_INT)
			case TASK_ADC:
				on_adc();
				break;
$$ENDIF
$$IF(USE_RS232_INT)
			case TASK_COMMAND:
				on_command();
				break;
$$ENDIF
$$IF(USE_INT_PORTB)
			case TASK_INT_PORTB:
				on_interrupt_portb();
				break;
$$ENDIF
$$IF(USE_INT_CCP1)
			case TASK_INT_CCP1:
				on_ccp1();
				break;
$$ENDIF
$$IF(USE_INT_CCP2)
			case TASK_INT_CCP2:
				on_ccp2();
				break;
$$ENDIF
$$IF(USE_INT_TX)
			case TASK_INT_TX:
				on_tx();
				break;
$$ENDIF
			default:
				break;
			}
		}
		on_idle();
	}
}
