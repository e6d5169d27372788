#pragma once

// What the benchmarks share beyond their WAV files: whole processes timed as
// a user runs them, and the machine's load noted beside every figure.

#include <string>
#include <vector>

#include <sys/resource.h>

namespace bench {

// Runs the program with its output silenced (its lines would only time the
// terminal) and returns its resource usage; throws unless it exits with 0.
rusage runChild(const std::vector<std::string> &arguments);

// User and system time of a usage, in seconds.
double processorSeconds(const rusage &usage);

// The middle value (the mean of the two middle ones for an even count).
double median(std::vector<double> values);

// The line of /proc/loadavg.
std::string loadAverage();

}  // namespace bench
