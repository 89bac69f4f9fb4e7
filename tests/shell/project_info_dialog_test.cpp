#include "ui/shell/project_info_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "support/qt_modal.h"

namespace trelvo {
namespace {

TEST(ProjectInfoDialog, ShowsTheTextWrappedWhenItOpensAndOkAccepts) {
    CProjectInfoDialog dialog;
    const std::string longLine(400, 'x');
    dialog.SetText("First line\r\n" + longLine + "\r\nlast");
    test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* shown) {
        EXPECT_EQ(shown->TextField()->toPlainText(), QString::fromStdString("First line\n" + longLine + "\nlast"));
        EXPECT_TRUE(shown->TextField()->isReadOnly());
        EXPECT_EQ(shown->TextField()->horizontalScrollBar()->maximum(), 0) << "long lines wrap";
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Project Information"));
        EXPECT_FALSE(shown->WarningsLabel()->isVisible()) << "no warnings, no box";
        QTest::keyClick(shown->TextField(), Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(ProjectInfoDialog, ListsTheFilesAndReadsOnlyTheOneChosen) {
    CProjectInfoDialog dialog;
    dialog.SetText("info");
    std::map<std::string, std::string> texts = {
        {"demo_report.md", "# demo: project report\n"}, {"demo.c", "int main;\r\n"}, {"demo.trelvo", "x = 1\n"}};
    std::vector<std::string> asked;
    dialog.SetFiles({"demo_report.md", "demo.c", "demo.trelvo"}, [&](const std::string& name) {
        asked.push_back(name);
        return texts[name];
    });
    dialog.SetWarnings({"warning one", "warning two"});
    EXPECT_TRUE(asked.empty()) << "nothing is read before the dialog shows";
    test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* shown) {
        ASSERT_EQ(shown->FileList()->count(), 3);
        EXPECT_EQ(shown->FileList()->currentRow(), 0);
        EXPECT_EQ(shown->Preview()->toPlainText(), QStringLiteral("# demo: project report\n"));
        EXPECT_TRUE(shown->Preview()->isReadOnly());
        EXPECT_TRUE(shown->Preview()->font().fixedPitch());
        EXPECT_EQ(asked, (std::vector<std::string>{"demo_report.md"}));
        shown->FileList()->setCurrentRow(1);
        EXPECT_EQ(shown->Preview()->toPlainText(), QStringLiteral("int main;\n"));
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_TRUE(shown->WarningsLabel()->isVisible());
        EXPECT_EQ(shown->WarningsLabel()->text(), QStringLiteral("Before you go on:\n  warning one\n  warning two"));
        EXPECT_EQ(shown->WarningsLabel()->accessibleName(), shown->WarningsLabel()->text()) << "the box's own text";
        EXPECT_EQ(shown->Warnings(), (std::vector<std::string>{"warning one", "warning two"}));
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// Notes how many texts were read when the dialog got its first paint.
class FirstPaintNote : public QObject {
public:
    explicit FirstPaintNote(const std::vector<std::string>& asked) : asked(asked) {}
    int readAtFirstPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && readAtFirstPaint < 0) readAtFirstPaint = static_cast<int>(asked.size());
        return false;
    }

private:
    const std::vector<std::string>& asked;
};

TEST(ProjectInfoDialog, TheChosenFileIsReadAfterTheFirstPaintAndShownWithoutBeingAsked) {
    CProjectInfoDialog dialog;
    dialog.SetText("info");
    std::vector<std::string> asked;
    dialog.SetFiles({"demo_report.md", "demo.c"}, [&](const std::string& name) {
        asked.push_back(name);
        return name == "demo.c" ? std::string("int main;\n") : std::string("# demo: project report\n");
    });
    FirstPaintNote note(asked);
    dialog.installEventFilter(&note);
    // the widget itself, not the accessor (which fills a preview still due)
    auto* raw = dialog.findChild<QPlainTextEdit*>(QStringLiteral("projectFilePreview"));
    ASSERT_NE(raw, nullptr);
    bool filled = false;
    test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* shown) {
        filled = QTest::qWaitFor([&] { return raw->toPlainText() == QStringLiteral("# demo: project report\n"); });
        EXPECT_TRUE(raw->font().fixedPitch());
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(note.readAtFirstPaint, 0) << "the dialog is painted before any file is read";
    EXPECT_TRUE(filled) << "the event loop fills the preview after the first paint";
    EXPECT_EQ(asked, (std::vector<std::string>{"demo_report.md"}));
}

// Answers the dialog as soon as it has been painted, before anything the
// event loop still has to do for it.
class AnswerAtFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !answered) {
            answered = true;
            auto* dialog = static_cast<QDialog*>(object);
            QMetaObject::invokeMethod(dialog, [dialog] { dialog->accept(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool answered = false;
};

TEST(ProjectInfoDialog, AnsweredBeforeItsPreviewIsFilledReadsNoFile) {
    CProjectInfoDialog dialog;
    dialog.SetText("info");
    std::vector<std::string> asked;
    dialog.SetFiles({"demo_report.md", "demo.c"}, [&](const std::string& name) {
        asked.push_back(name);
        return std::string("text\n");
    });
    AnswerAtFirstPaint answer;
    dialog.installEventFilter(&answer);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(asked.empty()) << "the project is written next: no preview is made for a dialog gone";
    // asked for afterwards, the preview is still there to fill
    EXPECT_EQ(dialog.Preview()->toPlainText(), QStringLiteral("text\n"));
}

TEST(ProjectInfoDialog, WarningsWrapAndTheBoxIsAsHighAsItsLines) {
    CProjectInfoDialog dialog;
    dialog.SetText("info");
    std::string longWarning = "Warning (Timer 1):";
    for (int i = 0; i < 40; ++i) longWarning += " the period is longer than asked";
    dialog.SetWarnings({longWarning, "Suggestion (ADC): a short one"});
    test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* shown) {
        QLabel* box = shown->WarningsLabel();
        ASSERT_TRUE(box->isVisible());
        const int line = box->fontMetrics().lineSpacing();
        EXPECT_GE(box->height(), box->heightForWidth(box->width())) << "every line fits";
        EXPECT_GT(box->height(), 4 * line) << "the long warning wraps over several lines";
        EXPECT_GT(box->heightForWidth(box->width() / 2), box->heightForWidth(box->width()))
            << "narrower is higher";
        EXPECT_LE(box->width(), shown->width()) << "nothing runs past the dialog";
        // the box keeps its text for a reader, wrapped or not
        EXPECT_TRUE(box->text().contains(QStringLiteral("Suggestion (ADC): a short one")));
        if (const char* folder = std::getenv("TRELVO_SCREENSHOT_DIR"))
            shown->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/project-information-warnings.png"));
        const int wide = box->heightForWidth(box->width());
        shown->resize(shown->width() * 2 / 3, shown->height());
        QCoreApplication::sendPostedEvents();
        EXPECT_GT(box->heightForWidth(box->width()), wide) << "a narrower dialog lays the text out again";
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(ProjectInfoDialog, DisplayTextKeepsUtf8AndReadsOtherBytesAsLatin1) {
    EXPECT_EQ(InfoTextForDisplay("caf\xC3\xA9\r\n"), QString::fromUtf8("caf\xC3\xA9\n"));
    EXPECT_EQ(InfoTextForDisplay("caf\xE9\r\n"), QString::fromUtf8("caf\xC3\xA9\n"));
    EXPECT_EQ(InfoTextForDisplay("a\rb"), QStringLiteral("a\nb"));
}

}  // namespace
}  // namespace trelvo
