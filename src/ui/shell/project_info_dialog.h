// The "Project Information" dialog: the last look before a project is
// written. At the top the warnings of the check (when there are any), then
// the expanded information text (wrapping), then every file the project
// will hold with a read-only preview of the one chosen (the report first).
// OK writes the project; Cancel goes back to the sheet with nothing written.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace trelvo {

class CProjectInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProjectInfoDialog(QWidget* parent = nullptr);

    // The text shown when the dialog opens; nothing is read back.
    void SetText(const std::string& text) { info = text; }
    const std::string& Text() const { return info; }

    // Lines shown above everything else, for the user to read before going
    // on, one a line under "Before you go on:"; none hides the box.
    void SetWarnings(const std::vector<std::string>& lines);
    const std::vector<std::string>& Warnings() const { return warningLines; }

    // The files of the project, in the order the list shows them, and how
    // to get a file's text: asked only when the file is chosen.
    using FileText = std::function<std::string(const std::string& name)>;
    void SetFiles(const std::vector<std::string>& names, FileText text);

    QPlainTextEdit* TextField() const { return textField; }
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QLabel* WarningsLabel() const { return warnings; }
    QListWidget* FileList() const { return files; }
    // The preview of the chosen file, with its text (the dialog fills it
    // just after its first paint; asked before, it is filled now).
    QPlainTextEdit* Preview();
    // Looks up and loads the preview's fixed-width font (else done at the
    // first preview, just after the dialog's first paint).
    void LoadPreviewFont();
    // How often a file's text was asked for (the preview reads lazily).
    int TextsRead() const { return textsRead; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowFile(int row);
    void FillPreview();
    std::string info;
    std::vector<std::string> warningLines;
    QLabel* warnings = nullptr;
    QPlainTextEdit* textField = nullptr;
    QListWidget* files = nullptr;
    QPlainTextEdit* preview = nullptr;
    QDialogButtonBox* buttons = nullptr;
    FileText fileText;
    int textsRead = 0;
    int previewRow = -1;
    bool previewPending = false;
    bool painted = false;
    bool fixedFontSet = false;
};

// The information text as the dialog shows it: CR LF line ends become
// line breaks; UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString InfoTextForDisplay(const std::string& text);

}  // namespace trelvo
