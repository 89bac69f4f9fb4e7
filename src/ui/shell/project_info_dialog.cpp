#include "ui/shell/project_info_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ui/shell/dialog_template.h"

namespace trelvo {
namespace {

// Plain text wrapped at word boundaries, laid out once for each width it is
// asked about and painted from that layout. A word-wrapped QLabel shapes
// its whole text again for every size question and for every paint, which
// made the warnings the dearest part of opening the dialog.
class WrappedLabel final : public QLabel {
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return LaidOut(width).height; }
    // As wide as the dialog's column (the width it is drawn at: no text is
    // laid out for a width never shown); sixty characters on its own.
    QSize sizeHint() const override {
        int width = fontMetrics().averageCharWidth() * 60 + 2 * margin();
        if (const QWidget* parent = parentWidget(); parent && parent->layout()) {
            const QMargins around = parent->layout()->contentsMargins();
            width = std::max(parent->width() - around.left() - around.right(), MinimumWidth());
        }
        return {width, heightForWidth(width)};
    }
    // As narrow as a short line; as high as the text at the width above.
    QSize minimumSizeHint() const override { return {MinimumWidth(), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        LaidOut(width()).layout->draw(&painter, QPointF(margin(), margin()));
    }

private:
    int MinimumWidth() const { return fontMetrics().averageCharWidth() * 20 + 2 * margin(); }

    struct Laid {
        int width = -1;
        int height = 0;
        std::shared_ptr<QTextLayout> layout;
    };

    const Laid& LaidOut(int width) const {
        // A new text or font starts again.
        if (laidText != text() || laidFont != font()) {
            laid.clear();
            laidText = text();
            laidFont = font();
        }
        for (const Laid& one : laid)
            if (one.width == width) return one;
        if (laid.size() >= 4) laid.erase(laid.begin());
        Laid one;
        one.width = width;
        QString lines = laidText;
        lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
        one.layout = std::make_shared<QTextLayout>(lines, laidFont);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        one.layout->setTextOption(option);
        const qreal lineWidth = std::max(1, width - 2 * margin());
        qreal y = 0;
        one.layout->beginLayout();
        for (QTextLine line = one.layout->createLine(); line.isValid(); line = one.layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        one.layout->endLayout();
        one.height = static_cast<int>(std::ceil(y)) + 2 * margin();
        laid.push_back(std::move(one));
        return laid.back();
    }

    mutable std::vector<Laid> laid;
    mutable QString laidText;
    mutable QFont laidFont;
};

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
    setObjectName(QStringLiteral("projectInfoDialog"));
    setWindowTitle(QStringLiteral("Project Information"));
    setFont(DialogFont(DialogSpec{149, "Project Information", 0, 0, {}}));
    setSizeGripEnabled(true);
    const DialogUnits units(font());

    auto* layout = new QVBoxLayout(this);
    warnings = new WrappedLabel(this);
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
    files->setUniformItemSizes(true);  // one line of text each: one item measured, not all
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

void CProjectInfoDialog::LoadPreviewFont() {
    if (fixedFontSet) return;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    preview->setFont(fixed);
    // Measuring loads the font's engine: done here, not at the first paint.
    QFontMetrics(preview->font()).horizontalAdvance(QStringLiteral("0x3F"));
    fixedFontSet = true;
}

void CProjectInfoDialog::FillPreview() {
    if (!previewPending) return;
    previewPending = false;
    LoadPreviewFont();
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
        // Not for a dialog answered in the meantime: the project is being
        // written, and nobody will see the preview.
        if (previewPending)
            QMetaObject::invokeMethod(
                this, [this] { if (isVisible()) FillPreview(); }, Qt::QueuedConnection);
    }
    return QDialog::event(event);
}

}  // namespace trelvo
