// The program's string table: texts by number. Pages register their texts
// once (a static table in the page's source) and the caption rule turns the
// string of a control's number into its caption and tooltip.
#pragma once

#include <QString>

#include "core/base/texts.h"

#include <initializer_list>
#include <utility>

namespace trelvo {

// Adds texts. A number has one text: registering the same text again is
// harmless, a different text under a number already taken is a programming
// error and throws std::logic_error naming the number and both texts.
void RegisterString(int id, const QString& text);
void RegisterStrings(std::initializer_list<StringEntry> entries);
bool HasString(int id);
// The text of a number; empty when there is none.
QString LoadString(int id);

// A string split by the caption rule: the text before the first line break
// is the caption, the rest with every line break removed the tooltip. A
// string without a line break is the tooltip whole.
struct CaptionAndTip {
    QString caption;
    QString tooltip;
};
CaptionAndTip SplitCaption(const QString& text);

// Registers a group of texts at program start:
//   static const StringTableEntries texts{{3056, "Trelvo Wizard"}, ...};
struct StringTableEntries {
    StringTableEntries(std::initializer_list<StringEntry> entries) { RegisterStrings(entries); }
};

}  // namespace trelvo
