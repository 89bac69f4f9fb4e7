// The wizard's window started where no display can be reached: a message
// that says so and the exit status of a bad start, not Qt's abort and a
// core dump; nothing is written.
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace trelvo {
namespace {

using ::testing::HasSubstr;

TEST(WindowDisplay, NoDisplayIsSaidAndEndsWithExitOne) {
    test::TempFolder start;
    for (const char* display : {"", ":1999"}) {  // none set; one no server answers on
        SCOPED_TRACE(display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        if (*display) environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(start.path()));
        process.start(QStringLiteral(TRELVO_WIZARD_EXE), {});
        ASSERT_TRUE(process.waitForFinished(20000));
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(process.exitCode(), 1) << err;
        EXPECT_THAT(err, HasSubstr("the wizard's window cannot be opened: no display can be reached"));
        EXPECT_TRUE(std::filesystem::is_empty(start.path())) << "nothing is written before the window opens";
    }
}

}  // namespace
}  // namespace trelvo
