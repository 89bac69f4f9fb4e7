#include "ui/shell/fitted_text.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <vector>

namespace trelvo {

QString TextFittingLabel(const QString& text, const QLabel& label) {
    const QRect room = label.contentsRect();
    const QFontMetrics metrics(label.font());
    const int width = room.width();
    const int rows = metrics.lineSpacing() > 0 ? room.height() / metrics.lineSpacing() : 0;
    if (width <= 0 || rows <= 0) return text;

    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    if (static_cast<int>(starts.size()) <= rows) return text;

    // The rows before the last as they wrap; the last one takes the rest,
    // cut at the width with the ellipsis.
    const int last = starts[static_cast<std::size_t>(rows - 1)];
    const QString rest = text.mid(last).trimmed();
    return text.left(last) + metrics.elidedText(rest, Qt::ElideRight, width);
}

void ShowFittedText(QLabel& label, const QString& text) {
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setText(TextFittingLabel(text, label));
    label.setToolTip(text);
    label.setAccessibleName(text);
}

}  // namespace trelvo
