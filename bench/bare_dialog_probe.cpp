// The yardstick for the wizard's start: a bare Qt dialog of the same size
// (a tree, a stacked widget and one page of 30 controls), timed from the
// inside to its first paint like trelvo_window_probe start.
//
//   trelvo_bare_dialog_probe WIDTH HEIGHT
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QDialog* dialog) : dialog(dialog) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == dialog) {
            painted = true;
            QTimer::singleShot(0, dialog, [this] {
                std::printf("start_to_first_paint %.3f\n",
                            std::chrono::duration<double, std::milli>(Clock::now() - kStart).count());
                std::printf("sheet_size %dx%d\n", dialog->width(), dialog->height());
                dialog->reject();
            });
        }
        return false;
    }

private:
    QDialog* dialog;
    bool painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 900;
    const int height = argc > 2 ? std::atoi(argv[2]) : 560;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    for (int group = 0; group < 6; ++group) {
        auto* node = new QTreeWidgetItem(tree, {QStringLiteral("Group %1").arg(group)});
        for (int page = 0; page < 3; ++page) new QTreeWidgetItem(node, {QStringLiteral("Page %1").arg(page)});
    }
    tree->expandAll();
    auto* stack = new QStackedWidget;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 30; ++i) {
        QWidget* control = nullptr;
        switch (i % 5) {
        case 0: control = new QLabel(QStringLiteral("Label %1").arg(i)); break;
        case 1: control = new QLineEdit(QStringLiteral("%1").arg(i * 7)); break;
        case 2: control = new QCheckBox(QStringLiteral("Option %1").arg(i)); break;
        case 3: {
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("1:1"), QStringLiteral("1:2"), QStringLiteral("1:4")});
            control = combo;
            break;
        }
        default: control = new QRadioButton(QStringLiteral("Choice %1").arg(i)); break;
        }
        grid->addWidget(control, i / 3, i % 3);
    }
    stack->addWidget(page);
    auto* caption = new QLabel(QStringLiteral("Page caption"));
    auto* right = new QVBoxLayout;
    right->addWidget(caption);
    right->addWidget(stack, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(tree);
    body->addLayout(right, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    dialog.resize(width, height);
    FirstPaint probe(&dialog);
    application.installEventFilter(&probe);
    dialog.exec();
    std::fflush(stdout);
    return 0;
}
