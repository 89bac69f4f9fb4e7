#include "ui/pages/page_notices.h"

#include <QLabel>
#include <QPushButton>

namespace trelvo {

std::optional<SettingsNotice> ShowPageNotices(QLabel* label, QPushButton* button,
                                              const std::vector<SettingsNotice>& notices, const std::string& page) {
    std::string text;
    std::optional<SettingsNotice> suggestion;
    for (const SettingsNotice& notice : PageWarnings(notices, page)) {
        if (notice.kind == NoticeKind::Suggestion) {
            if (!suggestion) suggestion = notice;
            continue;
        }
        text += (text.empty() ? "" : " ") + notice.text;
    }
    const QString shown = QString::fromStdString(text);
    label->setText(shown);
    label->setToolTip(shown);
    label->setAccessibleName(shown);
    if (suggestion) {
        const QString offer = QString::fromStdString(suggestion->text);
        button->setText(offer);
        button->setAccessibleName(offer);
        button->setToolTip(QStringLiteral("Chooses this setting."));
    }
    button->setVisible(suggestion.has_value());
    return suggestion;
}

void StyleSuggestionButton(QPushButton* button) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #2a4fbf; text-align: left; text-decoration: underline; border: none; padding: 0 2px; }"
        "QPushButton:focus { border: 1px dotted #2a4fbf; }"));
    button->hide();
}

}  // namespace trelvo
