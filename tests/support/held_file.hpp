#pragma once

// A file that another program holds, as a download still being written or a
// file on a stalled network share is held: while it is held, opening it waits
// (a write lease; the system lets the opener in after its lease break time,
// /proc/sys/fs/lease-break-time seconds, at the latest). Linux only; the test
// must own the file and have it open nowhere else.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace zarn::test {

class HeldFile {
public:
    // Held at once; held() tells whether it could be, why_not why not.
    HeldFile(const std::filesystem::path& file, std::string& why_not) : fd(::open(file.c_str(), O_RDONLY)) {
        // The holder is told of a waiting opener by a signal, here one whose
        // default is to be ignored.
        if (fd < 0 || ::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
            why_not = std::string("a write lease cannot be taken here: ") + std::strerror(errno);
            release();
        }
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return fd >= 0; }
    // Lets a waiting opener in.
    void release() {
        if (fd >= 0) {
            (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
            ::close(fd);
            fd = -1;
        }
    }

private:
    int fd;
};

} // namespace zarn::test
