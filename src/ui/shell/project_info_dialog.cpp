#include "ui/shell/project_info_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "ui/shell/dialog_template.h"

namespace trelvo {

QString InfoTextForDisplay(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString shown = utf8.decode(QByteArray::fromStdString(text));
    if (utf8.hasError()) shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

CProjectInfoDialog::CProjectInfoDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("projectInfoDialog"));
    setWindowTitle(QStringLiteral("Project Information"));
    setFont(DialogFont(DialogSpec{149, "Project Information", 0, 0, {}}));
    setSizeGripEnabled(true);
    const DialogUnits units(font());

    auto* layout = new QVBoxLayout(this);
    warnings = new QLabel(this);
    warnings->setObjectName(QStringLiteral("projectInfoWarnings"));
    warnings->setWordWrap(true);
    warnings->setTextFormat(Qt::PlainText);
    // Brown on pale yellow, from the palette (no style sheet to set up while
    // the dialog opens).
    QPalette warningColours = warnings->palette();
    warningColours.setColor(QPalette::WindowText, QColor(0x8a, 0x4b, 0x00));
    warningColours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xd6));
    warnings->setPalette(warningColours);
    warnings->setAutoFillBackground(true);
    warnings->setMargin(4);
    warnings->hide();
    layout->addWidget(warnings);

    textField = new QPlainTextEdit(this);
    textField->setReadOnly(true);
    textField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textField->setAccessibleName(QStringLiteral("Project information"));
    textField->setMinimumHeight(units.Size(0, 60).height());
    layout->addWidget(textField, 1);

    auto* filesLabel = new QLabel(QStringLiteral("&Files the project will hold:"), this);
    layout->addWidget(filesLabel);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    files = new QListWidget(splitter);
    files->setObjectName(QStringLiteral("projectFiles"));
    files->setAccessibleName(QStringLiteral("Files the project will hold"));
    filesLabel->setBuddy(files);
    preview = new QPlainTextEdit(splitter);
    preview->setObjectName(QStringLiteral("projectFilePreview"));
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview->setAccessibleName(QStringLiteral("Preview of the chosen file"));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 3);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(files, &QListWidget::currentRowChanged, this, &CProjectInfoDialog::ShowFile);
    OkButton()->setDefault(true);
    resize(units.Size(420, 320));
}

QPushButton* CProjectInfoDialog::OkButton() const { return buttons->button(QDialogButtonBox::Ok); }
QPushButton* CProjectInfoDialog::CancelButton() const { return buttons->button(QDialogButtonBox::Cancel); }

void CProjectInfoDialog::SetWarnings(const std::vector<std::string>& lines) {
    warningLines = lines;
    QString text = QStringLiteral("Before you go on:");
    for (const std::string& line : lines) text += QStringLiteral("\n  ") + InfoTextForDisplay(line);
    warnings->setText(text);
    warnings->setAccessibleName(text);  // a reader hears the warnings themselves
    warnings->setVisible(!lines.empty());
}

void CProjectInfoDialog::SetFiles(const std::vector<std::string>& names, FileText text) {
    fileText = std::move(text);
    files->clear();
    for (const std::string& name : names) files->addItem(QString::fromStdString(name));
}

QPlainTextEdit* CProjectInfoDialog::Preview() {
    FillPreview();
    return preview;
}

void CProjectInfoDialog::ShowFile(int row) {
    previewRow = row;
    previewPending = true;
    if (!painted) return;  // filled once the dialog is on the screen
    FillPreview();
}

void CProjectInfoDialog::FillPreview() {
    if (!previewPending) return;
    previewPending = false;
    if (!fixedFontSet) {
        // The fixed-width font is looked up and loaded here, not while the
        // dialog opens.
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setStyleHint(QFont::Monospace);
        fixed.setFixedPitch(true);
        preview->setFont(fixed);
        fixedFontSet = true;
    }
    if (previewRow < 0 || previewRow >= files->count() || !fileText) {
        preview->clear();
        return;
    }
    ++textsRead;
    preview->setPlainText(InfoTextForDisplay(fileText(files->item(previewRow)->text().toStdString())));
}

void CProjectInfoDialog::showEvent(QShowEvent* event) {
    textField->setPlainText(InfoTextForDisplay(info));
    if (files->count() > 0 && files->currentRow() < 0) files->setCurrentRow(0);
    OkButton()->setFocus();
    QDialog::showEvent(event);
}

bool CProjectInfoDialog::event(QEvent* event) {
    // The chosen file's text comes right after the dialog's first paint:
    // the dialog is on the screen without waiting for it.
    if (event->type() == QEvent::Paint && !painted) {
        painted = true;
        if (previewPending) QMetaObject::invokeMethod(this, &CProjectInfoDialog::FillPreview, Qt::QueuedConnection);
    }
    return QDialog::event(event);
}

}  // namespace trelvo
