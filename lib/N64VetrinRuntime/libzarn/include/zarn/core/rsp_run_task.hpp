#pragma once

// The signal processor's data memory, its lookup tables, DMA between guest
// memory and DMEM, and the runner that executes one non-graphics task through a
// translated microcode chosen by the host.

#include "vetrin/callbacks.hpp"
#include "vetrin/os_task.hpp"
#include "zarn/guest.hpp"

#include <cstdint>
#include <cstring>

namespace zarn {

inline constexpr std::uint32_t rsp_dmem_size = 0x1000;
inline constexpr std::uint32_t rsp_dmem_mask = rsp_dmem_size - 1;
// Where a task's record lands and how much microcode data precedes it.
inline constexpr std::uint32_t rsp_task_dmem = 0xFC0;
inline constexpr std::uint32_t rsp_ucode_data_size = 0xF80;

// Exit values of a translated microcode.
inline constexpr int rsp_exit_done = 1;
inline constexpr int rsp_exit_unhandled_jump = 3;

// 4 KiB, in guest word order: byte A at A ^ 3, halfword A at A ^ 2. Never
// cleared; each task start overwrites only the data and task-record regions.
alignas(16) extern std::uint8_t rsp_dmem[rsp_dmem_size];

// For the vector unit's reciprocal and reciprocal-square-root instructions.
extern std::uint16_t rsp_reciprocal_table[512];
extern std::uint16_t rsp_inverse_sqrt_table[512];

// Stores a copy of the host's table; null clears it.
void set_rsp_callbacks(const HostRspCallbacks* callbacks);

// Builds both lookup tables.
void rsp_init();

// Runs one task to completion on the calling thread; true when the microcode
// reached its own end.
bool rsp_run_task(std::uint8_t* rdram, const OSTask* task);

// The fatal path of an indirect jump the translation cannot follow: prints the
// target (as the register held it), where the jump sits and the scalar
// registers; returns the exit value the microcode must return.
int rsp_unhandled_jump(const char* microcode, std::uint32_t value, const char* file, int line,
                       const std::uint32_t (&regs)[32]);

// The IMEM address an indirect jump to a register value lands on.
inline constexpr std::uint32_t rsp_jump_target(std::uint32_t value) {
    return (value & 0xFFFu) | 0x1000u;
}

// ---- DMEM access; every address wraps within the 4 KiB ----

GUEST_INLINE std::uint8_t dmem_u8(std::uint32_t address) {
    return rsp_dmem[(address & rsp_dmem_mask) ^ 3u];
}
GUEST_INLINE void set_dmem_u8(std::uint32_t address, std::uint8_t value) {
    rsp_dmem[(address & rsp_dmem_mask) ^ 3u] = value;
}
// Big-endian halfword at any address; an odd one is made of the bytes at A and A + 1.
GUEST_INLINE std::uint16_t dmem_u16(std::uint32_t address) {
    if ((address & 1u) == 0) {
        std::uint16_t value;
        std::memcpy(&value, rsp_dmem + ((address & rsp_dmem_mask) ^ 2u), 2);
        return value;
    }
    return static_cast<std::uint16_t>((dmem_u8(address) << 8) | dmem_u8(address + 1));
}
GUEST_INLINE std::int16_t dmem_s16(std::uint32_t address) {
    return static_cast<std::int16_t>(dmem_u16(address));
}
GUEST_INLINE void set_dmem_u16(std::uint32_t address, std::uint16_t value) {
    if ((address & 1u) == 0) {
        std::memcpy(rsp_dmem + ((address & rsp_dmem_mask) ^ 2u), &value, 2);
        return;
    }
    set_dmem_u8(address, static_cast<std::uint8_t>(value >> 8));
    set_dmem_u8(address + 1, static_cast<std::uint8_t>(value));
}
GUEST_INLINE std::uint32_t dmem_u32(std::uint32_t address) {
    if ((address & 3u) == 0) {
        std::uint32_t value;
        std::memcpy(&value, rsp_dmem + (address & rsp_dmem_mask), 4);
        return value;
    }
    return (static_cast<std::uint32_t>(dmem_u16(address)) << 16) | dmem_u16(address + 2);
}
GUEST_INLINE void set_dmem_u32(std::uint32_t address, std::uint32_t value) {
    if ((address & 3u) == 0) {
        std::memcpy(rsp_dmem + (address & rsp_dmem_mask), &value, 4);
        return;
    }
    set_dmem_u16(address, static_cast<std::uint16_t>(value >> 16));
    set_dmem_u16(address + 2, static_cast<std::uint16_t>(value));
}

// ---- DMA: length value L moves L + 1 bytes in rising order (0xFFFFFFFF moves
// none); the guest side is a physical address aligned down to 8 bytes ----

namespace rsp_detail {

// Both sides keep guest word order, so whole words at a word-aligned DMEM
// address copy as they are; the rest goes byte by byte.
template <bool ToDmem>
inline void dma(std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t physical, std::uint32_t length) {
    std::uint32_t count = length + 1u; // all ones wraps to nothing
    std::uint32_t address = guest::from_physical(physical & 0xFFFFF8u);
    if ((dmem_address & 3u) == 0) {
        while (count >= 4) {
            const std::uint32_t at = dmem_address & rsp_dmem_mask;
            const std::uint32_t words = count & ~3u;
            const std::uint32_t run =
                static_cast<std::uint32_t>(words < rsp_dmem_size - at ? words : rsp_dmem_size - at);
            if constexpr (ToDmem) {
                std::memcpy(rsp_dmem + at, guest::word_ptr(rdram, address), run);
            } else {
                std::memcpy(guest::word_ptr(rdram, address), rsp_dmem + at, run);
            }
            dmem_address += run;
            address += run;
            count -= run;
        }
    }
    for (; count > 0; count--, dmem_address++, address++) {
        if constexpr (ToDmem) {
            set_dmem_u8(dmem_address, guest::read_u8(rdram, address));
        } else {
            guest::write_u8(rdram, address, dmem_u8(dmem_address));
        }
    }
}

} // namespace rsp_detail

GUEST_INLINE void rsp_dma_to_dmem(const std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t physical,
                                  std::uint32_t length) {
    // The guest side is only read on this path.
    rsp_detail::dma<true>(const_cast<std::uint8_t*>(rdram), dmem_address, physical, length);
}

GUEST_INLINE void rsp_dma_to_guest(std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t physical,
                                   std::uint32_t length) {
    rsp_detail::dma<false>(rdram, dmem_address, physical, length);
}

} // namespace zarn
