/* Times the project's delay routines in the simulator: the check stops at
 * each mark and reads the cycle counter. Between mark_0 and mark_1 nothing
 * runs but the calls of the marks (the baseline); then each mark follows
 * one delay. The project's own main() is renamed for this build and never
 * runs. */
#include "compiler.h"
#include "piccode.h"

void mark_0( void ) { }
void mark_1( void ) { }
void mark_2( void ) { }
void mark_3( void ) { }
void mark_4( void ) { }
void mark_5( void ) { }
void mark_6( void ) { }
void mark_7( void ) { }
void mark_8( void ) { }
void mark_9( void ) { }
void mark_10( void ) { }

/* the delays after mark_1 .. mark_9, as the check reads them */
void main( void )
{
	for( ;; )
	{
		mark_0();
		mark_1();
		delay_us( 1 );
		mark_2();
		delay_us( 2 );
		mark_3();
		delay_us( 10 );
		mark_4();
		delay_us( 37 );
		mark_5();
		delay_us( 100 );
		mark_6();
		delay_us( 1000 );
		mark_7();
		delay_ms( 1 );
		mark_8();
		delay_ms( 2 );
		mark_9();
		delay_ms( 10 );
		mark_10();
	}
}
