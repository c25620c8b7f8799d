/*
 * Turns mangled C++ names into readable ones, giving back unchanged a name that does not decode.
 */
#include "platform/crash.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string demangle(const char* name) {
    if (name == nullptr) {
        return {};
    }
    int status = 0;
    // The result comes from malloc, so free must release it, not delete.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

} // namespace platform
