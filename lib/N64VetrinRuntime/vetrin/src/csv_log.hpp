#pragma once

// A timing log in the working folder, opened for writing on first use and
// flushed after every line. Lines are skipped while the file cannot be opened.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace vetrin::detail {

class CsvLog {
public:
    explicit CsvLog(const char* file_name) : file_name_(file_name) {}

    __attribute__((format(printf, 2, 3))) void append(const char* format, ...) {
        std::lock_guard lock(mutex_);
        if (file_ == nullptr) {
            file_ = std::fopen(file_name_, "w");
            if (file_ == nullptr) {
                return;
            }
        }
        va_list args;
        va_start(args, format);
        std::vfprintf(file_, format, args);
        va_end(args);
        std::fflush(file_);
    }

private:
    const char* file_name_;
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

// Milliseconds of a steady-clock reading, from whole microseconds.
inline double ms_from_ns(std::int64_t ns) {
    return static_cast<double>(ns / 1000) / 1000.0;
}

} // namespace vetrin::detail
