/* Sends a line through the project's putch() for the simulator to read off
 * the TX pin: the project's set-up (on_init(), which also enables the
 * interrupts a transmit buffer needs), then the line, then 'U' for ever (the
 * simulator writes its record of the pin in blocks: the filler pushes the
 * line out). The project's own main() is renamed for this build and never
 * runs. */
#include "compiler.h"
#include "typedefs.h"
#include "piccode.h"

void on_init( void );

/* "Trelvo 0123456789 ~", 0x7F, 0x80, 0xFF, CR LF, one call a byte (no
 * table in program memory for the line to be read from) */
void main( void )
{
	on_init();
	putch( (char)0x54 );
	putch( (char)0x72 );
	putch( (char)0x65 );
	putch( (char)0x6C );
	putch( (char)0x76 );
	putch( (char)0x6F );
	putch( (char)0x20 );
	putch( (char)0x30 );
	putch( (char)0x31 );
	putch( (char)0x32 );
	putch( (char)0x33 );
	putch( (char)0x34 );
	putch( (char)0x35 );
	putch( (char)0x36 );
	putch( (char)0x37 );
	putch( (char)0x38 );
	putch( (char)0x39 );
	putch( (char)0x20 );
	putch( (char)0x7E );
	putch( (char)0x7F );
	putch( (char)0x80 );
	putch( (char)0xFF );
	putch( (char)0x0D );
	putch( (char)0x0A );
	for( ;; )
		putch( 'U' );
}
