#include "platform/threads.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace platform {

void set_current_thread_name(std::string_view name) {
    // The kernel keeps 15 characters and the terminator.
    std::string shortened(name.substr(0, 15));
    pthread_setname_np(pthread_self(), shortened.c_str());
}

std::string get_current_thread_name() {
    char buffer[16] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof(buffer)) != 0) {
        return {};
    }
    return buffer;
}

void set_current_thread_priority(ThreadPriority priority) {
    // Raising priority needs privileges most users lack; lowering always works. Best effort either way.
    int nice_value = -2 * static_cast<int>(priority);
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice_value);
}

std::uint64_t current_thread_id() {
    return static_cast<std::uint64_t>(syscall(SYS_gettid));
}

} // namespace platform
