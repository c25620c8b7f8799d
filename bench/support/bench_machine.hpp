#pragma once

// Guest memory and a context for one benchmark program.

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zarn::bench {

// The guest address space, or the end of the program when it cannot be had.
inline std::uint8_t* reserve_guest_memory() {
    std::uint8_t* rdram = zarn::allocate_guest_memory();
    if (rdram == nullptr) {
        std::fprintf(stderr, "cannot reserve guest memory\n");
        std::exit(1);
    }
    return rdram;
}

struct Machine {
    std::uint8_t* rdram;
    guest_context ctx{};
};

// Fresh guest memory and a context whose stack starts at stack_top.
inline Machine new_machine(std::uint32_t stack_top) {
    Machine machine{reserve_guest_memory()};
    zarn::reset_context(&machine.ctx);
    guest::set_reg(&machine.ctx, guest::sp, stack_top);
    return machine;
}

} // namespace zarn::bench
