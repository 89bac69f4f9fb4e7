#include "core/base/interrupt.h"

#include <signal.h>

#include <array>

namespace trelvo {
namespace {

constexpr std::array<int, 3> kSignals = {SIGHUP, SIGINT, SIGTERM};

volatile sig_atomic_t caught = 0;
int guards = 0;
std::array<struct sigaction, kSignals.size()> previous;
std::array<bool, kSignals.size()> installed{};

extern "C" void MarkSignal(int signal) {
    if (caught == 0) caught = signal;
}

}  // namespace

InterruptGuard::InterruptGuard() {
    if (guards++ > 0) return;
    caught = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        installed[i] = false;
        if (sigaction(kSignals[i], nullptr, &previous[i]) != 0) continue;
        // A signal the process was started to ignore (nohup, a background
        // job) stays ignored.
        if (!(previous[i].sa_flags & SA_SIGINFO) && previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction mark = {};
        mark.sa_handler = MarkSignal;
        sigemptyset(&mark.sa_mask);
        mark.sa_flags = 0;  // no SA_RESTART: a blocked write returns and the writer looks at the mark
        installed[i] = sigaction(kSignals[i], &mark, nullptr) == 0;
    }
}

InterruptGuard::~InterruptGuard() {
    if (--guards > 0) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (installed[i]) sigaction(kSignals[i], &previous[i], nullptr);
    const int signal = caught;
    caught = 0;
    if (signal != 0) raise(signal);
}

int InterruptGuard::Caught() { return caught; }

}  // namespace trelvo
