// The termination signals and the threads a program starts: SIGINT and SIGTERM belong to the
// main thread, which turns them into a close request. A new thread starts with the signal mask
// of the thread that starts it, so every thread started while a TerminationSignalsBlocked
// lives, by the program or by a library it calls, never takes either signal.
#pragma once

#include <pthread.h>

#include <csignal>

namespace plat {

// Blocks SIGINT and SIGTERM in the calling thread while it lives; one sent meanwhile waits
// for the end of the block.
class TerminationSignalsBlocked {
public:
    TerminationSignalsBlocked()
    {
        sigset_t both;
        sigemptyset(&both);
        sigaddset(&both, SIGINT);
        sigaddset(&both, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &both, &previous);
    }
    ~TerminationSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
    TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

private:
    sigset_t previous;
};

}  // namespace plat
