#include "ui/shell/project_info_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "support/qt_modal.h"

namespace trelvo {
namespace {

TEST(ProjectInfoDialog, LaysOutItsFieldAndButtonInDialogUnits) {
    CProjectInfoDialog dialog;
    const DialogUnits units(dialog.font());
    EXPECT_EQ(dialog.size(), units.Size(276, 263));
    EXPECT_EQ(dialog.TextField()->geometry(), units.Rect(7, 7, 262, 228));
    EXPECT_EQ(dialog.OkButton()->geometry(), units.Rect(221, 242, 48, 14));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project Information"));
}

TEST(ProjectInfoDialog, ShowsTheTextUnwrappedWhenItOpensAndOkAccepts) {
    CProjectInfoDialog dialog;
    const std::string longLine(400, 'x');
    dialog.SetText("First line\r\n" + longLine + "\r\nlast");
    test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* shown) {
        EXPECT_EQ(shown->TextField()->toPlainText(), QString::fromStdString("First line\n" + longLine + "\nlast"));
        EXPECT_TRUE(shown->TextField()->isReadOnly());
        EXPECT_GT(shown->TextField()->horizontalScrollBar()->maximum(), 0) << "long lines scroll, not wrap";
        QTest::keyClick(shown->TextField(), Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(ProjectInfoDialog, DisplayTextKeepsUtf8AndReadsOtherBytesAsLatin1) {
    EXPECT_EQ(InfoTextForDisplay("caf\xC3\xA9\r\n"), QString::fromUtf8("caf\xC3\xA9\n"));
    EXPECT_EQ(InfoTextForDisplay("caf\xE9\r\n"), QString::fromUtf8("caf\xC3\xA9\n"));
    EXPECT_EQ(InfoTextForDisplay("a\rb"), QStringLiteral("a\nb"));
}

}  // namespace
}  // namespace trelvo
