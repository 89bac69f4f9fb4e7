#include "support/qt_modal.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace trelvo::test {

void WhenModalWidget(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, int timeoutMs) {
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, matches, act, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && matches(modal)) {
            poll->stop();
            poll->deleteLater();
            act(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal window of the wanted kind came within " << timeoutMs << " ms";
            if (modal) modal->close();
        }
    });
    poll->start();
}

}  // namespace trelvo::test
