// Signals that would end the program half-way through a write. While an
// InterruptGuard lives, SIGHUP, SIGINT and SIGTERM only mark that they came;
// the writer looks at the mark between steps, removes what it staged, and
// the guard then lets the signal end the program as it would have.
#pragma once

namespace trelvo {

class InterruptGuard {
public:
    // Installs the marking handler for each of the signals the process does
    // not ignore.
    InterruptGuard();
    // Puts the former handlers back; a signal that came meanwhile is raised
    // again, so it does what it would have done without the guard (ends the
    // program, as a rule).
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The signal that came while a guard lives, 0 when none did.
    static int Caught();
};

}  // namespace trelvo
