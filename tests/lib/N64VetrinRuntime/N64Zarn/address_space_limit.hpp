#pragma once

// Makes the address space the process already has its limit, so that no new
// mapping succeeds: for the paths that run out of executable memory. Only in a
// child process of a death test.

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace n64zarn_test {

inline void limit_address_space() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    const rlim_t bytes = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace n64zarn_test
