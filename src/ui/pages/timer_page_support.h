// What the three timer pages share: the result label's text for every
// outcome of the period search, and filling their resolution lists.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "core/modules/timer_period.h"

class QComboBox;
class QLineEdit;

namespace trelvo {

// The label's text: `resultFormat` (every, total, offset or PR2, counter)
// for a result, else the text that says why there is none.
QString TimerResultLabel(const TimerPeriodResult& result, const char* resultFormat);

// Replaces the entries of a drop-down list without raising its signals and
// selects `index` (none when it is not an entry's).
void FillTimerList(QComboBox* combo, const std::vector<std::string>& entries, int index);

// The selected entry's text, empty when none is selected.
std::string SelectedEntry(const QComboBox* combo);

// Writes a period field as the pages rewrite it ("%G"), without raising its
// change signals.
void ShowRewrittenPeriod(QLineEdit* field, double periodMs);

// Shows in the period field the period a search raised to its minimum. While
// the user types in the field (`typing`) its text is left as typed: a
// rewrite on a keystroke would put the next digits behind the raised value
// (at 32768 Hz "1" would become "6.10352" before the "0" of "10" comes). The
// raised text then waits for FinishPeriodEditing(), which the pages call
// when the editing ends (Enter, focus elsewhere) and when they are left; a
// later search that raises nothing drops it.
void ShowSearchedPeriod(QLineEdit* field, const TimerPeriodResult& result, bool typing);
void FinishPeriodEditing(QLineEdit* field);

}  // namespace trelvo
