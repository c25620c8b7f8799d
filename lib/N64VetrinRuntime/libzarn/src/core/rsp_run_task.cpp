/*
 * Runs RSP tasks through microcode functions that the host selects. rsp_init fills the two lookup
 * tables and must come before microcode that reads them; rsp_run_task then prepares DMEM, calls
 * the chosen function and turns its exit value into success or failure.
 */
#include "zarn/core/rsp_run_task.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zarn {

alignas(16) std::uint8_t rsp_dmem[rsp_dmem_size];
std::uint16_t rsp_reciprocal_table[512];
std::uint16_t rsp_inverse_sqrt_table[512];

namespace {

// Held as a copy, so the struct given to set_rsp_callbacks need not outlive that call.
HostRspCallbacks host_rsp_callbacks{};

// The largest b with a * b * b < 2^44, never below 0x20000.
std::uint64_t inverse_sqrt_root(std::uint64_t a) {
    constexpr std::uint64_t limit = 1ull << 44;
    auto fits = [&](std::uint64_t b) { return a * b * b < limit; };
    // The floating-point root is only an estimate; the integer loops below move it to the exact
    // bound.
    std::uint64_t b = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(limit) / static_cast<double>(a)));
    if (b < 0x20000) {
        b = 0x20000;
    }
    while (b > 0x20000 && !fits(b)) {
        b--;
    }
    while (fits(b + 1)) {
        b++;
    }
    return b;
}

} // namespace

void set_rsp_callbacks(const HostRspCallbacks* callbacks) {
    host_rsp_callbacks = callbacks != nullptr ? *callbacks : HostRspCallbacks{};
}

void rsp_init() {
    // Set by hand because the formula gives 0x20000 for index 0, which the 16-bit cast would cut
    // to 0. Index 1 gives 0x1FF00 and is stored as 0xFF00, without its top bit.
    rsp_reciprocal_table[0] = 0xFFFF;
    for (std::uint64_t i = 1; i < 512; i++) {
        rsp_reciprocal_table[i] = static_cast<std::uint16_t>((((1ull << 34) / (512 + i)) + 1) >> 8);
    }
    for (std::uint64_t i = 0; i < 512; i++) {
        // Odd indices use half the value: index 1 gives 256, whose root 262143 is halved and
        // stored as 0xFFFF.
        const std::uint64_t a = (i & 1) != 0 ? (512 + i) >> 1 : 512 + i;
        rsp_inverse_sqrt_table[i] = static_cast<std::uint16_t>(inverse_sqrt_root(a) >> 1);
    }
}

bool rsp_run_task(std::uint8_t* rdram, const OSTask* task) {
    MicrocodeFn* microcode =
        host_rsp_callbacks.select_microcode != nullptr ? host_rsp_callbacks.select_microcode(task) : nullptr;
    if (microcode == nullptr) {
        std::fprintf(stderr, "No registered RSP ucode for %u (returned `nullptr`)\n", task->type);
        return false;
    }
    // The record's words are host words, which is DMEM's own word order.
    std::memcpy(rsp_dmem + rsp_task_dmem, task, sizeof(OSTask));
    // The length is passed as one less than the byte count, the way the RSP's DMA length registers
    // hold it.
    rsp_dma_to_dmem(rdram, 0, task->ucode_data, rsp_ucode_data_size - 1);

    const int exit_value = microcode(rdram, task->ucode);
    if (exit_value == rsp_exit_done) {
        return true;
    }
    std::fprintf(stderr, "RSP ucode %u exited unexpectedly. exit_reason: %i\n", task->type, exit_value);
    return false;
}

int rsp_unhandled_jump(const char* microcode, std::uint32_t value, const char* file, int line,
                       const std::uint32_t (&regs)[32]) {
    std::printf("Unhandled jump target 0x%04X in microcode %s, coming from [%s:%d]\n", value, microcode, file, line);
    std::printf("Register dump: ");
    for (int r = 0; r < 32; r++) {
        if (r > 0 && r % 8 == 0) {
            std::printf("\n               ");
        } else if (r > 0) {
            std::printf(" ");
        }
        // Register 0 reads as zero on MIPS, so its array slot is not consulted.
        std::printf("r%d%s = %08X", r, r < 10 ? " " : "", r == 0 ? 0u : regs[r]);
    }
    std::printf("\n");
    std::fflush(stdout);
    return rsp_exit_unhandled_jump;
}

} // namespace zarn
