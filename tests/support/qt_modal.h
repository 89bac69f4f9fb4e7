// Drives modal windows in tests: waits (without blocking) until a modal
// window of the wanted type is the active one and acts on it. Schedule the
// action before the code that opens the window; a window that does not come
// within the time fails the test.
#pragma once

#include <QApplication>
#include <QWidget>

#include <functional>

namespace trelvo::test {

void WhenModalWidget(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
                     int timeoutMs = 5000);

template <class Window>
void WhenModal(std::function<void(Window*)> act, int timeoutMs = 5000) {
    WhenModalWidget([](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
                    [act](QWidget* w) { act(qobject_cast<Window*>(w)); }, timeoutMs);
}

}  // namespace trelvo::test
