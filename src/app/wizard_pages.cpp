#include "app/wizard_pages.h"

namespace trelvo {

WizardPages CreateWizardPages() {
    WizardPages pages;
    // One line per page, in the order of the tree; the first is the start
    // page. Constructing a page writes nothing into the settings record.
    return pages;
}

}  // namespace trelvo
