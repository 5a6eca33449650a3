// Internal: SIGINT and SIGTERM as a person's request to close the program. Once a display
// backend runs, the first such signal becomes a close request to every main window (as the
// close button would make), taken by the message queue; the signal is then left to its default
// action, so a second one ends a program that does not close. The signals are the main
// thread's: the threads the program starts block them (plat/thread_signals.h).
#pragma once

namespace plat {

// Installs the handlers, once, for signals whose action is still the default.
void WatchTerminationSignals();
// True while a signal waits to be turned into close requests.
bool TerminationPending();
// Turns a waiting signal into close requests; called where the queue gathers its input.
void DeliverTermination();

}  // namespace plat
