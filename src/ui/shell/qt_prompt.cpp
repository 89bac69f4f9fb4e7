#include "ui/shell/qt_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/base/texts.h"
#include "ui/shell/string_table.h"

namespace trelvo {
namespace {

QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString Caption(const std::string& caption) {
    if (!caption.empty()) return QString::fromStdString(caption);
    const QString title = LoadString(texts::kSheetTitle);
    return title.isEmpty() ? QStringLiteral("Trelvo Wizard") : title;
}

QMessageBox::Icon BoxIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString ConvertFileFilter(const std::string& filter) {
    const QStringList fields = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QString description = fields[i].trimmed();
        if (description.isEmpty()) continue;
        const qsizetype paren = description.lastIndexOf(QLatin1Char('('));
        if (paren > 0 && description.endsWith(QLatin1Char(')'))) description = description.left(paren).trimmed();
        QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

void CQtPrompt::Message(PromptIcon icon, const std::string& text, const std::string& caption) {
    QMessageBox box(BoxIcon(icon), Caption(caption), QString::fromStdString(text), QMessageBox::Ok, DialogParent());
    box.exec();
}

bool CQtPrompt::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, Caption(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, DialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

int CQtPrompt::AskChoice(const std::string& text, const std::vector<std::string>& buttons,
                         const std::string& caption) {
    QMessageBox box(QMessageBox::Question, Caption(caption), QString::fromStdString(text), QMessageBox::NoButton,
                    DialogParent());
    std::vector<QAbstractButton*> shown;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool last = i + 1 == buttons.size();
        QPushButton* button = box.addButton(QString::fromStdString(buttons[i]),
                                            last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        button->setAccessibleName(button->text());
        if (i == 0) box.setDefaultButton(button);
        if (last) box.setEscapeButton(button);
        shown.push_back(button);
    }
    box.exec();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (box.clickedButton() == shown[i]) return static_cast<int>(i);
    return shown.empty() ? -1 : static_cast<int>(shown.size()) - 1;
}

std::optional<std::string> CQtPrompt::OpenFile(const FileOpenRequest& request) {
    QFileDialog dialog(DialogParent(), Caption({}), QString::fromStdString(request.initialFolder),
                       ConvertFileFilter(request.filter));
    dialog.setAcceptMode(request.newFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowNewFile || request.newFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.newFile) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.initialName.empty()) dialog.selectFile(QString::fromStdString(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace trelvo
