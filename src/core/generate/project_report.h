// The project report, "<project>_report.md": the whole set-up in one text.
// Device and package, oscillator and instruction cycle, the configuration
// word fuse by fuse, every register the set-up code writes, the pins, each
// timing asked against what the registers give, the interrupts, the RAM of
// the buffers, and what the check before generation says. Built from the
// settings record and the same computations the pages and the check use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/settings.h"

namespace trelvo {

// The report's file name: "<project>_report.md".
std::string ProjectReportName(const std::string& projectName);
// The pin drawing's file name: "<project>_pins.svg".
std::string PinDrawingName(const std::string& projectName);

// The report of `settings` with the package `packageCode` (the device's
// first when empty). `warnings` are the lines the check gave besides the
// settings' problems (template warnings, say), listed at the end. LF line
// ends, UTF-8.
std::string ProjectReport(const WizardSettings& settings, std::string_view packageCode = {},
                          const std::vector<std::string>& warnings = {});

}  // namespace trelvo
