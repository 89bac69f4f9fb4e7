/* Uses the project's serial port as an application would, for the
 * simulator to drive RX and read TX: the project's set-up (on_init()), then
 * the digits 0 to 9 sent again and again through putch(), one call a byte,
 * while the simulator sends bytes into RX. Between two bytes it takes the
 * waiting tasks off the stack and runs a received command by the project's
 * on_command(); the others are dropped. The project is named "serial" for
 * this build; its own main() is renamed and never runs. */
#include "compiler.h"
#include "typedefs.h"
#include "piccode.h"
#include "serial.h"

extern TASKS tasks;
void on_command( void );

static void run_tasks( void )
{
	UBYTE task;
	while( TASKS_ARE_THERE_MORE )
	{
		INTERRUPT_GLOBAL_DISABLE();
		task = TASKS_GET_NEXT();
		INTERRUPT_GLOBAL_ENABLE();
		if( task == TASK_COMMAND )
			on_command();
	}
}

void main( void )
{
	UBYTE digit;

	on_init();
	for( ;; )
	{
		for( digit = 0x30; digit <= 0x39; digit++ )
		{
			putch( (char)digit );
			run_tasks();
		}
	}
}
