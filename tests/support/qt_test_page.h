// A property page for shell tests: a small dialog, counters for every
// protocol call, and answers to leave and OK requests set by the test.
#pragma once

#include <functional>
#include <utility>

#include "ui/shell/property_page.h"

namespace trelvo::test {

// A dialog with a label, a float field, an unsigned field, a check box, a
// radio group, a drop-down list and a button.
DialogSpec TestDialog(int id, const QString& caption);

class TestPage : public CPropertyPage {
public:
    explicit TestPage(const QString& caption, int id = 900) : CPropertyPage(TestDialog(id, caption)) {}
    explicit TestPage(DialogSpec declared) : CPropertyPage(std::move(declared)) {}

    bool acceptLeave = true;
    bool acceptOk = true;
    std::function<bool()> onOk;  // replaces acceptOk when set
    int creations = 0;
    int leaveRequests = 0;
    int okCalls = 0;
    std::vector<int> activationsSeen;

    float number = 4.0f;
    unsigned count = 10;
    int listIndex = -1;

protected:
    void OnCreate() override { ++creations; }
    void OnActivate(int activation) override { activationsSeen.push_back(activation); }
    bool OnLeave() override {
        ++leaveRequests;
        return acceptLeave;
    }
    bool OnOk() override {
        ++okCalls;
        return onOk ? onOk() : acceptOk;
    }
    void DoDataExchange(DataExchange& dx) override {
        dx.Float(20, number, 0, 100000000);
        dx.Unsigned(22, count, 1, 255);
        dx.ComboIndex(30, listIndex);
    }
};

}  // namespace trelvo::test
