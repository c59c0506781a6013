// The stop signals on POSIX: a flag for the frame loop, and an alarm for a shutdown that
// hangs.
#include "platform/stop_signals.h"

#include <csignal>
#include <initializer_list>

#include <unistd.h>

namespace {

// A signal handler can only leave its mark in a flag of this type: the one thing the
// handlers and the frame loop share.
volatile std::sig_atomic_t stopSignal = 0;

// How long the game may take to end by itself once asked.
constexpr unsigned GraceSeconds = 1;

void OnAlarm(int)
{
    ::_exit(StopStatus(static_cast<int>(stopSignal)));
}

void OnStop(int signal)
{
    if (stopSignal != 0)
        ::_exit(StopStatus(signal)); // asked twice: at once
    stopSignal = signal;
    ::alarm(GraceSeconds);
}

} // namespace

void CatchStopSignals()
{
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnAlarm;
    ::sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = OnStop;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

int StopSignal()
{
    return static_cast<int>(stopSignal);
}
