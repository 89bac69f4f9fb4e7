// The "Update Project" dialog: before an existing project is updated, every
// file with what will happen to it (replaced, merged, conflict, added,
// deleted, kept, unchanged) and the diff of the one selected. Apply carries
// the update out; Cancel, Escape or the close box change nothing.
#pragma once

#include <QDialog>

#include "core/generate/project_update.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace trelvo {

class CUpdatePreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit CUpdatePreviewDialog(const UpdatePlan& plan, QWidget* parent = nullptr);

    // One row a file of the plan, in its order: the name, then the fate.
    QTreeWidget* FileList() const { return files; }
    // The diff of the selected file (or what happens to it, where nothing of
    // it is written).
    QPlainTextEdit* DiffView() const { return diff; }
    QLabel* Summary() const { return summary; }
    QPushButton* ApplyButton() const { return apply; }
    QPushButton* CancelButton() const { return cancel; }

private:
    void ShowFile(int row);

    UpdatePlan plan;
    QLabel* summary = nullptr;
    QTreeWidget* files = nullptr;
    QPlainTextEdit* diff = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* cancel = nullptr;
};

// What a fate means, as the dialog's list says it.
QString FateText(FileFate fate);

}  // namespace trelvo
