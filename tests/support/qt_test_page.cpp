#include "support/qt_test_page.h"

namespace trelvo::test {

DialogSpec TestDialog(int id, const QString& caption) {
    return {id, caption, 200, 120, {
        {10, ControlKind::Label, "Frequency:", "", 7, 7, 50, 9},
        {20, ControlKind::Edit, "", "", 60, 5, 50, 12, kAlignRight | kAutoHScroll},
        {21, ControlKind::Label, "Buffer size:", "", 7, 23, 50, 9, kAlignRight},
        {22, ControlKind::Edit, "", "", 60, 21, 50, 12},
        {25, ControlKind::CheckBox, "Enable", "", 7, 40, 60, 10},
        {26, ControlKind::GroupBox, "Mode", "", 7, 52, 90, 40},
        {27, ControlKind::RadioButton, "Slow", "", 12, 62, 60, 10, kGroupStart},
        {28, ControlKind::RadioButton, "Fast", "", 12, 75, 60, 10},
        {30, ControlKind::DropDownList, "", "", 110, 40, 80, 50, kStyleNone, {"One", "Two", "Three"}},
        {31, ControlKind::PushButton, "Apply", "", 140, 100, 50, 14},
    }};
}

}  // namespace trelvo::test
