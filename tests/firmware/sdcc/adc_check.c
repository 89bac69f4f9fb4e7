/* Reads every named signal of the project's converter once, as a task would
 * with adc_read( ADC_AUTO ): the project's set-up (on_init()), the round of
 * conversions, then a mark where the check stops. The simulator watches the
 * writes of ADCON0 (the channel selected, then GO) and the readings that
 * land in adc.ui16_Signal[]. The project's own main() is renamed for this
 * build and never runs. */
#include "compiler.h"
#include "typedefs.h"
#include "piccode.h"

void on_init( void );

void adc_check_done( void ) { }

void main( void )
{
	on_init();
	adc_read( ADC_AUTO );
	adc_check_done();
	for( ;; )
		CLRWDT();
}
