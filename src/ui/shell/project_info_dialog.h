// The "Project Information" dialog: the expanded information text in a
// read-only field, confirmed with OK.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "ui/shell/dialog_builder.h"

class QPlainTextEdit;
class QPushButton;

namespace trelvo {

class CProjectInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProjectInfoDialog(QWidget* parent = nullptr);

    // The text shown when the dialog opens; nothing is read back.
    void SetText(const std::string& text) { info = text; }
    // Lines shown above the text, for the user to read before going on.
    void SetWarnings(std::vector<std::string> lines) { warnings = std::move(lines); }
    const std::vector<std::string>& Warnings() const { return warnings; }
    const std::string& Text() const { return info; }

    QPlainTextEdit* TextField() const;
    QPushButton* OkButton() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string info;
    std::vector<std::string> warnings;
    std::vector<BuiltControl> controls;
};

// The information text as the dialog shows it: CR LF line ends become
// line breaks; UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString InfoTextForDisplay(const std::string& text);

}  // namespace trelvo
