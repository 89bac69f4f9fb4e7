#include "ui/pages/timer_page_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVariant>

#include "core/base/texts.h"

namespace trelvo {

QString TimerResultLabel(const TimerPeriodResult& result, const char* resultFormat) {
    const char* format = resultFormat;
    switch (result.status) {
        case TimerPeriodStatus::Ok: break;
        case TimerPeriodStatus::ShorterThanOneCount: format = texts::kTimerShorterThanOneCount; break;
        case TimerPeriodStatus::TooLong: format = texts::kTimerTooLong; break;
        case TimerPeriodStatus::FasterThanMinimum: format = texts::kTimerFasterThanMinimum; break;
        case TimerPeriodStatus::NoResolution: format = texts::kTimerNoResolution; break;
    }
    return QString::fromStdString(TimerResultText(format, result));
}

void FillTimerList(QComboBox* combo, const std::vector<std::string>& entries, int index) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& entry : entries) combo->addItem(QString::fromStdString(entry));
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

std::string SelectedEntry(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
}

void ShowRewrittenPeriod(QLineEdit* field, double periodMs) {
    const QSignalBlocker quiet(field);
    field->setText(QString::fromStdString(FormatG(periodMs)));
}

namespace {
constexpr const char* kPendingPeriod = "pendingPeriodText";
}

void ShowSearchedPeriod(QLineEdit* field, const TimerPeriodResult& result, bool typing) {
    field->setProperty(kPendingPeriod, QVariant());
    if (!result.raised) return;
    if (typing)
        field->setProperty(kPendingPeriod, QString::fromStdString(FormatG(result.raisedPeriodMs)));
    else
        ShowRewrittenPeriod(field, result.raisedPeriodMs);
}

void FinishPeriodEditing(QLineEdit* field) {
    const QVariant pending = field->property(kPendingPeriod);
    if (!pending.isValid()) return;
    field->setProperty(kPendingPeriod, QVariant());
    const QSignalBlocker quiet(field);
    field->setText(pending.toString());
}

}  // namespace trelvo
