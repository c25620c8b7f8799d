#pragma once

// A tiny generated host function with the two arguments of translated code that
// calls a target with a fixed third argument: exports that must know the
// calling mod, and the stand-ins of imports from missing dependencies.

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>

namespace N64Zarn {

using ShimTarget = void(std::uint8_t* rdram, guest_context* ctx, std::size_t value);

class ArgumentShim {
public:
    // Without executable memory (or without a target) the shim has no entry, and
    // the binding that wanted it has failed.
    ArgumentShim(ShimTarget* target, std::uint64_t value);
    ArgumentShim(ArgumentShim&& other) noexcept;
    ArgumentShim& operator=(ArgumentShim&& other) noexcept;
    ArgumentShim(const ArgumentShim&) = delete;
    ArgumentShim& operator=(const ArgumentShim&) = delete;
    // No code may still call the entry.
    ~ArgumentShim();

    // The shim jumps to the target, which returns straight to the entry's caller.
    void* code = nullptr;
    zarn::GuestFunction* entry = nullptr;

private:
    void release();

    std::size_t mapped_size_ = 0;
};

} // namespace N64Zarn
