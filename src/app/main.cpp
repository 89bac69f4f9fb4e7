#include <QApplication>

#include <clocale>

#include "app/wizard_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvo Wizard"));
    // QApplication takes the locale of the environment; every number the
    // wizard reads or writes uses the C conventions.
    std::setlocale(LC_NUMERIC, "C");
    trelvo::CWizardApp wizard;
    wizard.InitInstance();
    return 0;
}
