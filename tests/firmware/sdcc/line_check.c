/* Sends a line through a const char pointer, as an application's own
 * string output would: the project's set-up (on_init()), the line read
 * byte by byte through the pointer into putch(), then 'U' for ever (the
 * simulator writes its record of the pin in blocks: the filler pushes the
 * line out). The project's own main() is renamed for this build and never
 * runs. */
#include "compiler.h"
#include "typedefs.h"
#include "piccode.h"

void on_init( void );

static void send( const char *s )
{
	while( *s != 0 )
		putch( *s++ );
}

void main( void )
{
	on_init();
	send( "Trelvo 0123456789\r\n" );
	for( ;; )
		putch( 'U' );
}
