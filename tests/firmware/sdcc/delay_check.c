/* Times the project's delay routines in the simulator: the check stops at
 * each mark and reads the cycle counter. The project's own main() is
 * renamed for this build and never runs. */
#include "compiler.h"
#include "piccode.h"

void mark_start( void ) { }
void mark_1ms( void ) { }
void mark_10ms( void ) { }

void main( void )
{
	for( ;; )
	{
		mark_start();
		delay_ms( 1 );
		mark_1ms();
		delay_ms( 10 );
		mark_10ms();
	}
}
