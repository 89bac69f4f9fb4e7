// A text shown in a label of fixed size: as many whole lines as the label
// holds, the last one ending in "…" when the text goes on, so that no line
// is ever cut through the middle. The whole text belongs in the tooltip.
#pragma once

#include <QLabel>
#include <QString>

namespace trelvo {

// The part of `text` that fits `label` (word-wrapped at its width, in its
// font, lines of its height), with "…" at the end when some was left out;
// the text itself when all of it fits.
QString TextFittingLabel(const QString& text, const QLabel& label);

// Shows `text` in the label so fitted, aligned to its top left; the whole
// text is its tooltip and accessible name.
void ShowFittedText(QLabel& label, const QString& text);

}  // namespace trelvo
