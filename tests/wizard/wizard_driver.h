// Driving the whole wizard as a user does: tree nodes and boxes clicked with
// the mouse, the device row of the catalogue chosen, the written project
// held against a golden folder and built on the host.
#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ui/pages/general_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/property_page.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/temp_folder.h"
#include "templates/project_fixture.h"
#include "support/project_files.h"
#include "support/qt_clicks.h"

namespace trelvo::test {

namespace fs = std::filesystem;

// Clicks the tree node of the page captioned `caption` ("Group::Page");
// returns the page the sheet then shows (null when the change was refused).
inline CPropertyPage* ClickPage(CTreePropSheet& sheet, const QString& caption) {
    for (int i = 0; i < sheet.PageCount(); ++i) {
        if (sheet.Page(i)->Caption() != caption) continue;
        QTreeWidgetItem* node = sheet.NodeOfPage(i);
        QTreeWidget* tree = sheet.Tree();
        if (node->parent()) tree->expandItem(node->parent());
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        return sheet.ActivePage() == sheet.Page(i) ? sheet.Page(i) : nullptr;
    }
    ADD_FAILURE() << "no page " << caption.toStdString();
    return nullptr;
}

// A mouse click on the box or circle of a check box or radio button, the
// middle of a push button.
inline void ClickButton(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "clicking a disabled " << button->accessibleName().toStdString();
    const bool box = !qobject_cast<QPushButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : button->rect().center());
}

// Clicks the "Product" cell of the device's row.
inline void ChooseDevice(CWizDlg1& page, const std::string& device) {
    CGridCtrl* grid = page.Grid(CWizDlg1::kDeviceGrid);
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        if (grid->GetItemText(row, 0).toStdString() != device) continue;
        ClickGridCell(grid, row, 0);
        return;
    }
    ADD_FAILURE() << "no device " << device << " in the catalogue";
}

// Compares the written project with tests/data/<golden>/expected byte for
// byte. With TRELVO_UPDATE_GOLDEN set it writes the project there instead
// and fails, so that a run with the switch never passes: review the change
// with git diff and run again without it.
inline void MatchGolden(const fs::path& written, const std::string& golden) {
    const fs::path expected = fs::path(TRELVO_TEST_DATA) / golden / "expected";
    if (std::getenv("TRELVO_UPDATE_GOLDEN")) {
        fs::remove_all(expected);
        fs::create_directories(expected);
        for (const std::string& name : FileNames(written)) fs::copy_file(written / name, expected / name);
        ADD_FAILURE() << "wrote " << expected << ": review it, then run again without TRELVO_UPDATE_GOLDEN";
        return;
    }
    EXPECT_EQ(FileNames(written), FileNames(expected)) << golden;
    for (const std::string& name : FileNames(expected))
        EXPECT_EQ(ReadFileBytes((written / name).string()), ReadFileBytes((expected / name).string()))
            << golden << "/" << name;
}

// Builds the project's two C sources on the host against the stand-in
// "pic.h" for the device (-D_<micro>, as the PIC C compiler defines it) as
// C89 with every warning an error. Empty on success, else the compiler's
// output.
inline std::string BuildOnHost(const fs::path& project, const std::string& name, const std::string& micro,
                               const TempFolder& out) {
    if (!ToolInstalled("gcc", out / "build.log")) return "no gcc";
    return CompileOnHost(project.string(), name, out, micro);
}

}  // namespace trelvo::test
