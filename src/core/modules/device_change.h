// What choosing a device turns off: every peripheral use the new device has
// no module for, so that no page keeps writing registers the device lacks
// and no project uses them.
#pragma once

#include <string>
#include <vector>

#include "core/model/settings.h"

namespace trelvo {

// Run after SelectDevice has copied the device row into the settings.
// Clears, for each module the device (FactsFor) lacks, the flags, registers
// and interrupt enables that use it, as the module's entry in the module
// list says (module_list.h), in DeviceChangeOrder:
//  - no USART: RCSTA, SPBRG and the baud rate, TXSTA back to its reset
//    value, PIE1 RCIE and TXIE;
//  - no master SSP: I2C [Hardware]; no SSP at all: I2C [Firmware] too, and
//    SSPCON and PIE1 SSPIE once no way through the module is left;
//  - fewer CCP units: CCPxCON, CCPRxL and the unit's interrupt enable;
//  - no Timer 1: T1CON and PIE1 TMR1IE; no Timer 2: T2CON, PR2, PIE1
//    TMR2IE and the Timer 2 task;
//  - no converter: ADCON0, ADCON1 and PIE1 ADIE; the 8-bit converter has no
//    ADFM, so ADCON1 bit 7 goes, and a configuration it lacks (PCFG 8..15)
//    turns the converter off and goes back to configuration 0; without
//    ADCS2 (not an A revision) ADCON1 bit 6 goes.
// Timer 2 then runs only for what still needs it.
// Returns one line for each use that was on and is now off, e.g. "The 16F870
// has no I2C module: I2C is off."; and first, for a device the table does not
// know, the line that says so.
std::vector<std::string> ApplyDeviceChange(WizardSettings& settings);

}  // namespace trelvo
