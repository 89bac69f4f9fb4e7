/**
 * @file $$PROJNAME$$.h
 * @brief Main header of $$PROJNAME$$: the clock, the task numbers and the task
 *        stack of the scheduler, and the RS232 buffer and commands.
 */
#ifndef _$$PROJNAME$$_H_
#define _$$PROJNAME$$_H_

/* TODO: add the declarations your application shares between its files. */

#include "typedefs.h"

/** Oscillator frequency in Hz. */
#define OSC_FREQUENCY       $$OSC_FREQ$$

/** @name Task numbers
 * An interrupt handler adds one of these to the task stack; main() takes it
 * off again and calls the matching on_...() handler.
 */
/*@{*/
#define TASK_TIMER0         0   /**< Timer 0 counted TIMER0_COUNTER_LIMIT interrupts */
#define TASK_TIMER1         1   /**< Timer 1 counted TIMER1_COUNTER_LIMIT interrupts */
#define TASK_TIMER2         2   /**< Timer 2 counted TIMER2_COUNTER_LIMIT interrupts */
#define TASK_INT_EXT        3   /**< edge on RB0/INT */
#define TASK_ADC            4   /**< a conversion is complete */
#define TASK_COMMAND        5   /**< an RS232 command is in the buffer */
#define TASK_INT_PORTB      6   /**< change on RB7:RB4 */
#define TASK_INT_CCP1       7   /**< capture or compare of CCP1 */
#define TASK_INT_CCP2       8   /**< capture or compare of CCP2 */
#define TASK_INT_TX         9   /**< the RS232 transmitter can take a byte */
/*@}*/

/** @name Task stack
 * The stack holds fewer slots than there are task numbers: when it is full a
 * new task is dropped. Tasks are taken last in, first out. The interrupt
 * handler adds tasks; main() takes them with interrupts disabled.
 */
/*@{*/
#define TASKS_LIMIT             8
/** Adds task x; a full stack drops it. */
#define TASKS_ADD(x)            do { if( tasks.ui8_Counter < TASKS_LIMIT ) { tasks.funcs[ tasks.ui8_Counter ] = (x); tasks.ui8_Counter++; } } while( 0 )
/** Number of waiting tasks (non-zero while there are tasks to run). */
#define TASKS_ARE_THERE_MORE    (tasks.ui8_Counter)
/** Takes the most recently added task off the stack. */
#define TASKS_GET_NEXT()        (tasks.funcs[ --tasks.ui8_Counter ])
/** The task at the counter position: the one TASKS_GET_NEXT() took last. */
#define TASKS_EXECUTE()         (tasks.funcs[ tasks.ui8_Counter ])
/*@}*/

/** The task stack. */
typedef struct
{
	UBYTE funcs[ TASKS_LIMIT ];     /**< task numbers, oldest first */
	UBYTE ui8_Counter;              /**< number of waiting tasks */
} TASKS;

$$IF(USE_RS232)
/** Size of the RS232 receive buffer in bytes. */
#define RS232_BUFFER_SIZE   $$RS232_BUFFER_SIZE$$
#if RS232_BUFFER_SIZE < 1 || RS232_BUFFER_SIZE > 255
#error "RS232_BUFFER_SIZE must be 1 to 255 (the buffer index is one byte): set the size of the data buffer on the RS232 page"
#endif

/** RS232 receive buffer. */
typedef struct
{
	UBYTE ui8_Index;                            /**< position of the next received byte */
	UBYTE ui8_Buffer[ RS232_BUFFER_SIZE ];      /**< received bytes; the first one is the command */
} RS232;

$$IF(USE_RS232_TX_BUFFER)
/** Size of the RS232 transmit buffer in bytes. */
#define RS232_TX_BUFFER_SIZE    $$RS232_TX_BUFFER_SIZE$$
#if RS232_TX_BUFFER_SIZE < 1 || RS232_TX_BUFFER_SIZE > 64
#error "RS232_TX_BUFFER_SIZE must be 1 to 64 (it lives in RAM bank 0): set the size of the transmit buffer on the RS232 page"
#endif

/** RS232 transmit buffer: putch() and the echo of received bytes queue
 *  bytes, the transmit interrupt sends them. */
typedef struct
{
	UBYTE ui8_Head;                             /**< position of the next byte queued */
	UBYTE ui8_Tail;                             /**< position of the next byte sent */
	UBYTE ui8_Count;                            /**< bytes waiting */
	UBYTE ui8_Buffer[ RS232_TX_BUFFER_SIZE ];
} RS232TX;

extern RS232TX rs232tx;

$$IF(USE_RS232_INT)
/** Places putch() leaves free in the transmit buffer for the receive
 *  interrupt's echo: it queues one byte for each byte received, and bytes
 *  arrive no faster than the transmitter sends them, so while main() keeps
 *  the buffer as full as putch() lets it, an echo still finds room (the
 *  second place takes up a receiving clock slightly faster than this one).
 *  A buffer of one or two places keeps one or none. */
#define RS232_TX_ECHO_ROOM      (RS232_TX_BUFFER_SIZE > 2 ? 2 : RS232_TX_BUFFER_SIZE - 1)
$$ENDIF
$$IF(RS232_NO_RX_INT)
/** Places putch() leaves free in the transmit buffer: none, as nothing else
 *  queues bytes without the receive interrupt. */
#define RS232_TX_ECHO_ROOM      0
$$ENDIF

UBYTE rs232_tx_queue( UBYTE c );
void  rs232_tx_next( void );

$$ENDIF
/** Commands understood by on_command(), the first byte of a message. */
typedef enum RS232COMMANDS
{
$$IF(USE_WATCHDOG)
	RS232_CMD_REBOOT = 1,       /**< stop until the watchdog resets the device */
$$ENDIF
$$IF(WATCHDOG_OFF)
	RS232_CMD_REBOOT = 1,       /**< start again: jump to the reset vector */
$$ENDIF
	RS232_CMD_VERSIONID,        /**< report the firmware version */
	RS232_CMD_EEPROMWRITE,      /**< write bytes into the data EEPROM */
	RS232_CMD_EEPROMREAD,       /**< read bytes of the data EEPROM */
	RS232_CMD_DAQ,              /**< start a data acquisition */
	RS232_CMD_ADCREAD,          /**< read a converter channel */
	RS232_CMD_USER1             /**< first command of the application */
} RS232COMMAND;

$$ENDIF
/** Sets up the registers and peripherals; called at start and after sleep. */
void on_init( void );

#endif /* _$$PROJNAME$$_H_ */
