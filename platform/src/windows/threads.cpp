/*
 * Names, prioritises and identifies the calling thread. The two description functions are looked
 * up at run time rather than linked, so the program still starts where the system has none;
 * setting a name then does nothing and reading one gives an empty string.
 */
#include "platform/threads.hpp"

#include "text.hpp"

#include <windows.h>

namespace platform {

namespace {

using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);

// Thread descriptions exist from Windows 10 1607 on; older systems keep no names.
template <typename Fn>
Fn kernel_function(const char* name) {
    // This takes no reference on the module, so there is nothing to release; kernel32 stays loaded
    // for the life of the process.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

} // namespace

void set_current_thread_name(std::string_view name) {
    // The lookup runs once, on the first call, and a null result is kept as well.
    static const auto set_description = kernel_function<SetDescription>("SetThreadDescription");
    if (set_description != nullptr) {
        set_description(GetCurrentThread(), detail::to_wide(name).c_str());
    }
}

std::string get_current_thread_name() {
    static const auto get_description = kernel_function<GetDescription>("GetThreadDescription");
    PWSTR description = nullptr;
    if (get_description == nullptr || FAILED(get_description(GetCurrentThread(), &description))) {
        return {};
    }
    std::string name = detail::to_utf8(description);
    // The system allocated the description, and the caller must free it, after the copy to UTF-8
    // is made.
    LocalFree(description);
    return name;
}

void set_current_thread_priority(ThreadPriority priority) {
    // A value outside the enumeration matches no case and keeps this normal level.
    int level = THREAD_PRIORITY_NORMAL;
    switch (priority) {
    case ThreadPriority::idle: level = THREAD_PRIORITY_IDLE; break;
    case ThreadPriority::lowest: level = THREAD_PRIORITY_LOWEST; break;
    case ThreadPriority::below_normal: level = THREAD_PRIORITY_BELOW_NORMAL; break;
    case ThreadPriority::normal: level = THREAD_PRIORITY_NORMAL; break;
    case ThreadPriority::above_normal: level = THREAD_PRIORITY_ABOVE_NORMAL; break;
    case ThreadPriority::highest: level = THREAD_PRIORITY_HIGHEST; break;
    case ThreadPriority::time_critical: level = THREAD_PRIORITY_TIME_CRITICAL; break;
    }
    SetThreadPriority(GetCurrentThread(), level);
}

std::uint64_t current_thread_id() {
    return GetCurrentThreadId();
}

} // namespace platform
