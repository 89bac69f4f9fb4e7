#include "app/wizard_pages.h"

#include "ui/pages/general_page.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/ccp_page.h"
#include "ui/pages/i2c_page.h"
#include "ui/pages/io_port_page.h"
#include "ui/pages/pin_map_page.h"
#include "ui/pages/rs232_page.h"
#include "ui/pages/timer0_page.h"
#include "ui/pages/timer1_page.h"
#include "ui/pages/timer2_page.h"

namespace trelvo {

WizardPages CreateWizardPages() {
    WizardPages pages;
    // One line per page, in the order of the tree; the first is the start
    // page. Constructing a page writes nothing into the settings record.
    pages.push_back(std::make_unique<CWizDlg1>());
    pages.push_back(std::make_unique<CPinMapPage>());
    pages.push_back(std::make_unique<CADC>());
    pages.push_back(std::make_unique<CCCP1>());
    pages.push_back(std::make_unique<CCCP2>());
    pages.push_back(std::make_unique<CCommI2C>());
    pages.push_back(std::make_unique<CCommRS232>());
    pages.push_back(std::make_unique<CIOGPIO>());
    pages.push_back(std::make_unique<CIOPortA>());
    pages.push_back(std::make_unique<CIOPortB>());
    pages.push_back(std::make_unique<CIOPortC>());
    pages.push_back(std::make_unique<CIOPortD>());
    pages.push_back(std::make_unique<CIOPortE>());
    pages.push_back(std::make_unique<CTimers>());
    pages.push_back(std::make_unique<CTimer1>());
    pages.push_back(std::make_unique<CTimer2>());
    return pages;
}

}  // namespace trelvo
