// Drives modal windows in tests: waits (without blocking) until a modal
// window of the wanted type is the active one and acts on it. Schedule the
// action before the code that opens the window; a window that does not come
// within the time fails the test.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace trelvo::test {

// Polls for a modal window that `matches`; calls `act` with it, or
// `onTimeout` (default: a test failure, and the modal window in the way is
// closed) when none came in time. Returns the poll timer, which deletes
// itself when done.
QPointer<QTimer> WhenModalWidget(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
                                 int timeoutMs = 5000, std::function<void()> onTimeout = {});

template <class Window>
void WhenModal(std::function<void(Window*)> act, int timeoutMs = 5000) {
    WhenModalWidget([](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
                    [act](QWidget* w) { act(qobject_cast<Window*>(w)); }, timeoutMs);
}

// While it lives, a modal window of the type fails the test and is closed.
class NoModalGuard {
public:
    explicit NoModalGuard(std::function<bool(QWidget*)> matches);
    ~NoModalGuard();
    NoModalGuard(const NoModalGuard&) = delete;
    NoModalGuard& operator=(const NoModalGuard&) = delete;

private:
    QPointer<QTimer> poll;
};

template <class Window>
std::unique_ptr<NoModalGuard> ExpectNoModal() {
    return std::make_unique<NoModalGuard>([](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; });
}

}  // namespace trelvo::test
