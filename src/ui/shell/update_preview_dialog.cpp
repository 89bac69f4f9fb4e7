#include "ui/shell/update_preview_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/shell/project_info_dialog.h"

namespace trelvo {
namespace {

// The counts of the plan in one line: "2 conflicts, 1 merged, 2 replaced".
// The fates are the words of the command line's listing; only "conflict"
// is a noun and takes a plural.
QString SummaryText(const UpdatePlan& plan) {
    QStringList parts;
    for (const FileFate fate : {FileFate::Conflict, FileFate::Merged, FileFate::Replaced, FileFate::Added,
                                FileFate::Deleted, FileFate::Kept, FileFate::Unchanged}) {
        const std::size_t count = plan.Count(fate);
        if (count == 0) continue;
        QString word = QString::fromLatin1(FateWord(fate));
        if (fate == FileFate::Conflict && count > 1) word += QLatin1Char('s');
        parts << QStringLiteral("%1 %2").arg(count).arg(word);
    }
    return parts.join(QStringLiteral(", "));
}

// What the diff view says of a file the update does not write.
QString NothingWrittenText(const PlannedFile& file) {
    switch (file.fate) {
    case FileFate::Deleted: return QStringLiteral("You deleted this file: the update leaves it deleted.");
    case FileFate::Kept:
        return QStringLiteral("The wizard no longer writes this file: the update leaves it as it is.");
    default: return QStringLiteral("Nothing changes in this file.");
    }
}

}  // namespace

QString FateText(FileFate fate) {
    switch (fate) {
    case FileFate::Unchanged: return QStringLiteral("unchanged");
    case FileFate::Replaced: return QStringLiteral("replaced (you had not changed it)");
    case FileFate::Merged: return QStringLiteral("merged (your changes and the wizard's)");
    case FileFate::Conflict: return QStringLiteral("conflict (both changed the same lines: marked)");
    case FileFate::Added: return QStringLiteral("added (a new file)");
    case FileFate::Deleted: return QStringLiteral("deleted (you deleted it: it stays deleted)");
    case FileFate::Kept: return QStringLiteral("kept (the wizard no longer writes it)");
    }
    return {};
}

CUpdatePreviewDialog::CUpdatePreviewDialog(const UpdatePlan& shown, QWidget* parent)
    : QDialog(parent), plan(shown) {
    setObjectName(QStringLiteral("updatePreviewDialog"));
    setWindowTitle(QStringLiteral("Update Project"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(
        QStringLiteral("The folder %1 holds a project of this wizard. Apply updates it to the new settings and "
                       "keeps your changes; nothing changes before you apply.")
            .arg(QString::fromLocal8Bit(plan.folder.data(), static_cast<qsizetype>(plan.folder.size()))),
        this);
    intro->setWordWrap(true);
    intro->setAccessibleName(intro->text());
    layout->addWidget(intro);
    summary = new QLabel(SummaryText(plan), this);
    summary->setObjectName(QStringLiteral("updateSummary"));
    summary->setAccessibleName(summary->text());
    layout->addWidget(summary);
    if (plan.HasConflicts()) {
        auto* warning = new QLabel(
            QStringLiteral("Where you and the wizard changed the same lines, the file gets both, between "
                           "\"<<<<<<< yours\", \"=======\" and \">>>>>>> wizard\": keep what each should hold and "
                           "remove the marks."),
            this);
        warning->setWordWrap(true);
        warning->setAccessibleName(warning->text());
        layout->addWidget(warning);
    }

    auto* splitter = new QSplitter(Qt::Vertical, this);
    files = new QTreeWidget(splitter);
    files->setObjectName(QStringLiteral("updateFiles"));
    files->setAccessibleName(QStringLiteral("Files of the project"));
    files->setRootIsDecorated(false);
    files->setColumnCount(2);
    files->setHeaderLabels({QStringLiteral("File"), QStringLiteral("What happens")});
    files->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (const PlannedFile& file : plan.files) {
        auto* row = new QTreeWidgetItem(files, {QString::fromLocal8Bit(file.name.data(),
                                                                       static_cast<qsizetype>(file.name.size())),
                                                FateText(file.fate)});
        if (file.fate == FileFate::Conflict) {
            QFont bold = row->font(1);
            bold.setBold(true);
            row->setFont(0, bold);
            row->setFont(1, bold);
        }
    }
    diff = new QPlainTextEdit(splitter);
    diff->setObjectName(QStringLiteral("updateDiff"));
    diff->setAccessibleName(QStringLiteral("Changes of the selected file"));
    diff->setReadOnly(true);
    diff->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* buttons = new QDialogButtonBox(this);
    apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QDialogButtonBox::Cancel);
    apply->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(files, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowFile(item ? files->indexOfTopLevelItem(item) : -1); });

    // The first file that asks for a look: a conflict, else one that changes.
    int first = 0;
    for (int i = static_cast<int>(plan.files.size()) - 1; i >= 0; --i)
        if (plan.files[static_cast<std::size_t>(i)].Writes()) first = i;
    for (int i = static_cast<int>(plan.files.size()) - 1; i >= 0; --i)
        if (plan.files[static_cast<std::size_t>(i)].fate == FileFate::Conflict) first = i;
    resize(720, 560);
    if (!plan.files.empty()) {
        // in the middle of the list, so that the rows after it (the other
        // conflicts) show too
        QTreeWidgetItem* row = files->topLevelItem(first);
        files->setCurrentItem(row);
        files->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    }
}

void CUpdatePreviewDialog::ShowFile(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= plan.files.size()) {
        diff->clear();
        return;
    }
    const PlannedFile& file = plan.files[static_cast<std::size_t>(row)];
    const std::string text = file.Diff();
    diff->setPlainText(text.empty() ? NothingWrittenText(file) : InfoTextForDisplay(text));
}

}  // namespace trelvo
