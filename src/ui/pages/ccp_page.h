// The capture/compare/PWM pages: one page class for both units, told apart
// by a small table of what differs (control numbers, registers, interrupt
// bit, when the page is enabled). The PWM lists are enabled in PWM mode only.
//
// A unit's mode, interrupt and duty are stored when the page is left; PR2
// when the frequency changes; the mode also as soon as it is chosen, so that
// Timer 2 runs exactly while something needs it (ApplyTimer2Run) and the
// Timer 2 task keeps its period on a PWM's PR2.
#pragma once

#include <cstdint>
#include <optional>

#include "core/model/settings.h"
#include "ui/shell/property_page.h"

namespace trelvo {

struct CcpUnitTable {
    int unit;                 // 1 or 2
    int dialogId;
    const char* caption;
    int width, height;        // dialog units
    int modeList, frequencyList, dutyList, noteLabel;
    std::uint8_t RegisterImage::*control;    // CCPxCON
    std::uint8_t RegisterImage::*dutyHigh;   // CCPRxL
    std::uint8_t RegisterImage::*interrupt;  // PIE1 or PIE2
    int interruptBit;
    unsigned unitsNeeded;     // the page is enabled when ccpCount is at least this
};

class CCcpPage : public CPropertyPage {
    Q_OBJECT
public:
    // Control numbers of both dialogs; the table says which a page has.
    enum ControlId : int {
        kModeLabel = 3030,
        kHandleInterrupts = 1048,
        kFrequencyLabel = 3033,
        kDutyLabel = 3034,
        kCcp1Mode = 1055,
        kCcp1Frequency = 1060,
        kCcp1Duty = 1061,
        kCcp1Note = 1065,
        kCcp2Mode = 1052,
        kCcp2Frequency = 1146,
        kCcp2Duty = 1147,
        kCcp2Note = 1148,
    };

    static const CcpUnitTable kCcp1;
    static const CcpUnitTable kCcp2;

    explicit CCcpPage(const CcpUnitTable& table, QWidget* parent = nullptr);

    const CcpUnitTable& Table() const { return table; }

    // Handlers, public so that tests reach what a user reaches.
    void ApplyCcpMode();
    void FrequencyChanged();

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    bool PageEnabled() const;
    void EnablePwmLists(bool enable);
    void FillPwmFrequencyList();
    // Rebuilds the duty list for `pr2` and selects the entry for the stored
    // duty value, set under `storedPr2`.
    void FillDutyCycleList(unsigned pr2, unsigned stored, unsigned storedPr2);
    void UpdateNote();
    // Timer 2 runs while anything needs it; its own task keeps its period
    // on the PWM's PR2.
    void Timer2Follows();
    // Stores the selected duty entry into the unit's duty registers.
    void StoreDuty();
    std::uint8_t& Control() const;
    std::uint8_t& DutyHigh() const;

    const CcpUnitTable& table;
    int modeIndex = 0;
    int frequencyIndex = -1;
    int dutyIndex = -1;
    unsigned listPr2 = 0xFF;  // the period the duty list was built for
    // The duty value this page last stored and the PR2 it was chosen under;
    // a stored value beyond a shorter list is mapped by its percentage then.
    struct StoredDuty {
        unsigned value;
        unsigned pr2;
    };
    std::optional<StoredDuty> lastStored;
};

// The two pages of the sheet.
class CCCP1 : public CCcpPage {
    Q_OBJECT
public:
    explicit CCCP1(QWidget* parent = nullptr) : CCcpPage(kCcp1, parent) {}
};

class CCCP2 : public CCcpPage {
    Q_OBJECT
public:
    explicit CCCP2(QWidget* parent = nullptr) : CCcpPage(kCcp2, parent) {}
};

}  // namespace trelvo
