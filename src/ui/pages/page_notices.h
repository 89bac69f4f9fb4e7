// The notices of one page beside its controls: the warnings and
// explanations of the settings in a label, the better setting on a button
// that chooses it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/modules/settings_warnings.h"

class QLabel;
class QPushButton;

namespace trelvo {

// Shows the notices of `page` among `notices`: the warnings and explanations
// one after another in `label` (its accessible name and tooltip the same
// text), the first suggestion as the text of `button`, which is hidden when
// there is none. Returns the suggestion shown.
std::optional<SettingsNotice> ShowPageNotices(QLabel* label, QPushButton* button,
                                              const std::vector<SettingsNotice>& notices, const std::string& page);

// Gives a suggestion button its look: flat, left-aligned, in the colour of a
// link, so that it reads as the line beside the result it is.
void StyleSuggestionButton(QPushButton* button);

}  // namespace trelvo
