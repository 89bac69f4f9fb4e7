#include "support/qt_modal.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace trelvo::test {

QPointer<QTimer> WhenModalWidget(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
                                 int timeoutMs, std::function<void()> onTimeout) {
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, matches, act, timeoutMs, onTimeout] {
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
            if (onTimeout) {
                onTimeout();
            } else {
                ADD_FAILURE() << "no modal window of the wanted kind came within " << timeoutMs << " ms";
                if (modal) modal->close();
            }
        }
    });
    poll->start();
    return poll;
}

NoModalGuard::NoModalGuard(std::function<bool(QWidget*)> matches)
    : poll(WhenModalWidget(
          matches,
          [](QWidget* w) {
              ADD_FAILURE() << "an unexpected modal window opened: " << w->windowTitle().toStdString();
              w->close();
          },
          INT_MAX, [] {})) {}

NoModalGuard::~NoModalGuard() {
    // not from inside the poll's own slot: deleted now, so that no timer
    // outlives the test
    delete poll.data();
}

}  // namespace trelvo::test
