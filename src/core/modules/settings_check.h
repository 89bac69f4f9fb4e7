// The one check before a project is generated: what in the settings does
// not fit their device or one another. The pages check their own fields when
// they are left; this catches what changed since (another device, another
// oscillator) and what no single page sees (a pin two peripherals take).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/device/device_facts.h"
#include "core/model/settings.h"
#include "core/modules/module_list.h"

namespace trelvo {


// Who holds which pin (PinClaims) and the pages' captions are in the module
// list.

// The RAM bank 1 bytes the buffers take: the RS232 receive buffer and its
// index, the converter's signal table.
int BufferRamBytes(const WizardSettings& settings);

// The RAM the generated program takes on a device whose variables share one
// bank: the buffers (BufferRamBytes and the I2C data buffer) and the fixed
// variables of the templates and SDCC's library. Measured with SDCC's pic14
// port on the 16F84A (the linker map's udata sections); a program of this
// estimate or less links, one byte more does not.
int ProgramRamBytes(const WizardSettings& settings);

// The problems of the settings for their device, grouped by page in the
// order of the pages in the sheet; empty when the project can be generated.
std::vector<SettingsProblem> CheckSettings(const WizardSettings& settings);

// The parts of the check the modules' entries name (module_list.cpp).
void CheckGeneral(ModuleCheck& check);
void CheckTimer0(ModuleCheck& check);
void CheckTimer1(ModuleCheck& check);
void CheckTimer2(ModuleCheck& check);
void CheckRs232(ModuleCheck& check);
void CheckCcp1(ModuleCheck& check);
void CheckCcp2(ModuleCheck& check);
void CheckAdc(ModuleCheck& check);
void CheckI2c(ModuleCheck& check);

// The problems one to a line, each after its page's caption and ": ".
std::string ProblemLines(const std::vector<SettingsProblem>& problems);

}  // namespace trelvo
