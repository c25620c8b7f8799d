#include "platform/call_stack.hpp"

#include <dlfcn.h>
#include <execinfo.h>

namespace platform {

std::size_t capture_return_addresses(void** frames, std::size_t max) {
    int count = backtrace(frames, static_cast<int>(max));
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

const void* program_base() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&program_base), &info) == 0) {
        return nullptr;
    }
    return info.dli_fbase;
}

} // namespace platform
