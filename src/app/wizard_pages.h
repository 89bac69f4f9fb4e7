// The pages of the wizard, in the order of the sheet's tree.
#pragma once

#include <memory>
#include <vector>

#include "ui/shell/property_page.h"

namespace trelvo {

using WizardPages = std::vector<std::unique_ptr<CPropertyPage>>;

WizardPages CreateWizardPages();

}  // namespace trelvo
