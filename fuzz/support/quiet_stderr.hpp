#pragma once

// Standard error sent nowhere while the object lives, for code that reports
// each damaged file it reads in one line: a run over damaged inputs would fill
// its log with them. Sanitizer reports still reach the real standard error.

#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zarn::fuzz {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY);
        saved_ = null >= 0 ? ::dup(2) : -1;
        if (saved_ >= 0) {
            __sanitizer_set_report_fd(as_report_fd(saved_));
            ::dup2(null, 2);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            __sanitizer_set_report_fd(as_report_fd(2));
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // The sanitizers take the descriptor in a pointer.
    static void* as_report_fd(int fd) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)); }

    int saved_ = -1;
};

} // namespace zarn::fuzz
