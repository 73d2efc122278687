#pragma once
// What every measuring program of bench/ shares: clocks, the median of
// paired runs, the peak of the resident set, and the table row that
// bench/run prints.
//
// A row is one line, cells between "|":
//   | figure | measured | floor | floor measured | ratio | goal | met |
// bench/run prints the rows of every program under one heading.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "support/process_memory.h"

namespace quon::bench {

// Processor time of this process (user and system), in seconds.
inline double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The same, split: {user, system}; coarser than cpuSeconds(), for sums over many runs.
struct CpuSplit {
    double user = 0;
    double system = 0;
};
inline CpuSplit cpuSplit() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime), seconds(u.ru_stime)};
}

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Runs `pairs` pairs, the floor first in even pairs and second in odd ones, so
// that neither always follows the other; each call returns its own reading.
// Returns the medians {figure, floor}.
struct PairedMedians {
    double figure = 0;
    double floor = 0;
};
inline PairedMedians runPairs(int pairs, const std::function<double()>& figure, const std::function<double()>& floor) {
    std::vector<double> f, g;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            g.push_back(floor());
            f.push_back(figure());
        } else {
            f.push_back(figure());
            g.push_back(floor());
        }
    }
    return {median(f), median(g)};
}

// The resident set of this process, now and at its peak since the last
// resetPeak(), in MB (2^20 bytes).
inline double residentMb() { return static_cast<double>(testing::statusKb("VmRSS")) / 1024.0; }
inline double peakMb() { return static_cast<double>(testing::statusKb("VmHWM")) / 1024.0; }
// Starts a new peak at the present resident set (Linux 4.0 and later).
inline bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

inline std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// One row of the table; `met` is "yes", "no" or "-" (a figure without a goal).
inline void printRow(const std::string& figure, const std::string& measured, const std::string& floorWhat,
                     const std::string& floorMeasured, const std::string& ratio, const std::string& goal,
                     const std::string& met) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), floorWhat.c_str(),
                floorMeasured.c_str(), ratio.c_str(), goal.c_str(), met.c_str());
    std::fflush(stdout);
}

inline std::string ratioText(double figure, double floor) { return floor > 0 ? fixed(figure / floor, 2) + "×" : "-"; }

}  // namespace quon::bench
