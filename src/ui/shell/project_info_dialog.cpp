#include "ui/shell/project_info_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>

namespace trelvo {
namespace {

DialogSpec Dialog149() {
    return {149, "Project Information", 276, 263, {
        {1019, ControlKind::Edit, "", "", 7, 7, 262, 228, kMultiLine | kReadOnly | kHScrollBar | kAutoHScroll},
        {1, ControlKind::PushButton, "OK", "", 221, 242, 48, 14, kDefaultButton},
    }};
}

}  // namespace

QString InfoTextForDisplay(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString shown = utf8.decode(QByteArray::fromStdString(text));
    if (utf8.hasError()) shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

CProjectInfoDialog::CProjectInfoDialog(QWidget* parent) : QDialog(parent) {
    const DialogSpec dialog = Dialog149();
    setObjectName(QStringLiteral("projectInfoDialog"));
    setWindowTitle(dialog.caption);
    setFont(DialogFont(dialog));
    setFixedSize(DialogUnits(font()).Size(dialog.width, dialog.height));
    controls = BuildDialog(this, dialog, nullptr);
    TextField()->setAccessibleName(QStringLiteral("Project information"));
    connect(OkButton(), &QPushButton::clicked, this, &QDialog::accept);
}

QPlainTextEdit* CProjectInfoDialog::TextField() const { return qobject_cast<QPlainTextEdit*>(controls[0].widget); }
QPushButton* CProjectInfoDialog::OkButton() const { return qobject_cast<QPushButton*>(controls[1].widget); }

void CProjectInfoDialog::showEvent(QShowEvent* event) {
    QString shown;
    if (!warnings.empty()) {
        shown = QStringLiteral("Before you go on:\n");
        for (const std::string& line : warnings) shown += QStringLiteral("  ") + QString::fromStdString(line) + '\n';
        shown += '\n';
    }
    TextField()->setPlainText(shown + InfoTextForDisplay(info));
    OkButton()->setFocus();
    QDialog::showEvent(event);
}

}  // namespace trelvo
