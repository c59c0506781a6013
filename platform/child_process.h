// Running a program as a child process with limits: its input handed in whole, its
// output read back, killed when it runs past its time. The world board verifies every
// run this way, so that a run that would take too long or too much memory costs one
// child and never the service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ChildLimits
{
    uint32_t wallMs = 20000;              // killed after this much real time
    uint32_t cpuSeconds = 20;             // ... or this much CPU (RLIMIT_CPU)
    size_t memoryBytes = size_t(1) << 30; // address space (RLIMIT_AS)
    size_t maxOutput = size_t(1) << 20;   // output beyond this is dropped
};

struct ChildResult
{
    bool started = false;
    bool timedOut = false; // killed for its wall time
    int exitStatus = -1;   // when it exited
    int signal = 0;        // when a signal ended it (SIGKILL, SIGXCPU, SIGSEGV...)
    std::string output;    // its standard output
    std::string error;     // why it could not be started
};

// Starts `argv[0]` (a path) with `argv`, writes `input` to its standard input, and waits
// for it within the limits. Its standard error goes where this process's goes.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input,
                     const ChildLimits& limits);
