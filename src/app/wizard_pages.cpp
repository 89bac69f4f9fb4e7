#include "app/wizard_pages.h"

#include "device/general_page.h"
#include "pages/io_port_page.h"

namespace trelvo {

WizardPages CreateWizardPages() {
    WizardPages pages;
    // One line per page, in the order of the tree; the first is the start
    // page. Constructing a page writes nothing into the settings record.
    pages.push_back(std::make_unique<CWizDlg1>());
    pages.push_back(std::make_unique<CIOGPIO>());
    pages.push_back(std::make_unique<CIOPortA>());
    pages.push_back(std::make_unique<CIOPortB>());
    pages.push_back(std::make_unique<CIOPortC>());
    pages.push_back(std::make_unique<CIOPortD>());
    pages.push_back(std::make_unique<CIOPortE>());
    return pages;
}

}  // namespace trelvo
