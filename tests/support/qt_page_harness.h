// A harness for testing one property page the way a user meets it: a run
// whose settings record is at its reset values (plus any "name = value"
// lines) and whose start and template folder is a temporary folder holding
// the default template set, a scripted prompt, and the page created,
// activated and shown. Controls are
// reached by the page's own control numbers.
//
//   PageHarness<CTimers> h;
//   h.Settings("oscFrequency = 4000000\nregisters.OPTION = 0xD7");
//   h.Show();
//   h.Type(CTimers::kPeriod, "10");
//   h.Click(CTimers::kUsePrescaler);
//   EXPECT_TRUE(h.Leave());
//   EXPECT_EQ(h.settings().registers.OPTION, 0xD1);
#pragma once

#include <QString>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "ui/shell/property_page.h"
#include "ui/shell/wizard_run.h"
#include "support/project_files.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo::test {

class PageHarnessBase {
public:
    PageHarnessBase();
    virtual ~PageHarnessBase();
    PageHarnessBase(const PageHarnessBase&) = delete;
    PageHarnessBase& operator=(const PageHarnessBase&) = delete;

    // Applies "name = value" lines to the run's settings (a test failure
    // names the bad line).
    void Settings(const std::string& lines);

    // Creates the page (first time), activates it and shows it.
    void Show();
    // The sheet's page change away and back: a leave request that must be
    // accepted, then the next activation.
    void Reactivate();
    // The leave request the sheet makes; false when the page refuses.
    bool Leave();

    // Types into a field as a user does: selects its text and types over it
    // key by key (an empty text is one Backspace), each key a change event.
    void Type(int id, const QString& text);
    // Clicks a push button, check box or radio button with the mouse.
    void Click(int id);
    // Chooses an entry of a drop-down list (as picked from its open list) or
    // a line of a list box (clicked).
    void Pick(int id, int index);
    void Pick(int id, const QString& text);

    CPropertyPage& base() { return *pageObject; }
    ScriptedPrompt& prompt() { return scripted; }
    TempFolder& folder() { return start; }
    WizardRun& run() { return wizardRun; }
    WizardSettings& settings() { return wizardRun.settings; }
    const WizardSettings& settings() const { return wizardRun.settings; }

protected:
    std::unique_ptr<CPropertyPage> pageObject;

private:
    TempFolder start{true};
    ScriptedPrompt scripted;
    WizardRun wizardRun;
};

template <typename Page>
class PageHarness : public PageHarnessBase {
public:
    template <typename... Args>
    explicit PageHarness(Args&&... args) {
        pageObject = std::make_unique<Page>(std::forward<Args>(args)...);
        pageObject->SetRun(run());
    }
    Page& page() { return static_cast<Page&>(*pageObject); }
    Page* operator->() { return &page(); }
};

}  // namespace trelvo::test
