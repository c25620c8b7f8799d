#pragma once

// Runs one guest function twice from the same start: as generated code on one
// machine and in the reference interpreter on another, then names the first
// difference of their registers and memory. Without test-framework parts, so
// the fuzz targets use it too.

#include "mips_interpreter.hpp"
#include "mips_program.hpp"

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include <fmt/core.h>

#include <array>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace n64zarn_test {

// The windows a test program may write: data, where programs put what they
// observe, and the stack (whose part below the caller's stack pointer is dead
// once the function returns, so it is not compared).
inline constexpr std::uint32_t data_base = 0x80200000u;
inline constexpr std::uint32_t data_size = 0x10000u;
inline constexpr std::uint32_t observe_base = 0x80300000u;
inline constexpr std::uint32_t observe_size = 0x100u;
inline constexpr std::uint32_t stack_top = 0x80380000u;
inline constexpr std::uint32_t stack_size = 0x10000u;

// Guest memory and a context of its own.
class Machine {
public:
    Machine() : rdram_(zarn::allocate_guest_memory()) {
        if (rdram_ == nullptr) {
            std::fprintf(stderr, "no guest memory\n");
            std::abort();
        }
    }
    ~Machine() { zarn::release_guest_memory(rdram_); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    std::uint8_t* rdram() const { return rdram_; }
    guest_context* ctx() { return &ctx_; }
    const guest_context* ctx() const { return &ctx_; }

private:
    std::uint8_t* rdram_;
    guest_context ctx_{};
};

// Where a run starts: registers (sp and ra are set by the run), the FR mode and
// the data window's bytes.
struct StartState {
    std::array<std::uint64_t, 32> gpr{};
    std::array<std::uint64_t, 32> fpr{};
    bool fr = false;
    std::vector<std::uint8_t> data; // from data_base, in guest byte order
};

inline void prepare(Machine& machine, const StartState& start, const MipsProgram& program) {
    std::uint8_t* rdram = machine.rdram();
    guest_context* ctx = machine.ctx();
    zarn::reset_context(ctx);
    zarn::set_fr_view(ctx, start.fr);
    ctx->status_reg = start.fr ? zarn::status_fr_bit : 0;
    for (unsigned r = 1; r < 32; r++) {
        ctx->gpr[r] = start.gpr[r];
    }
    for (unsigned f = 0; f < 32; f++) {
        ctx->fpr[f].u64 = start.fpr[f];
    }
    guest::set_reg(ctx, guest::sp, stack_top - 0x100);
    guest::set_reg(ctx, guest::ra, zarn::test::MipsInterpreter::return_address);
    // The program's bytes hold its jump tables.
    guest::copy_to_guest(rdram, program_base, program.image.data(), program.image.size());
    guest::zero_words(rdram, data_base, data_size);
    guest::copy_to_guest(rdram, data_base, start.data.data(), std::min<std::size_t>(start.data.size(), data_size));
    guest::zero_words(rdram, observe_base, observe_size);
    guest::zero_words(rdram, stack_top - stack_size, stack_size);
}

// The first difference of the two machines' registers and written memory, or
// an empty text.
inline std::string difference(Machine& native, Machine& reference) {
    const guest_context& a = *native.ctx();
    const guest_context& b = *reference.ctx();
    for (unsigned r = 0; r < 32; r++) {
        if (a.gpr[r] != b.gpr[r]) {
            return fmt::format("gpr {}: native 0x{:016X}, interpreter 0x{:016X}", r, a.gpr[r], b.gpr[r]);
        }
    }
    for (unsigned f = 0; f < 32; f++) {
        if (a.fpr[f].u64 != b.fpr[f].u64) {
            return fmt::format("fpr {}: native 0x{:016X}, interpreter 0x{:016X}", f, a.fpr[f].u64, b.fpr[f].u64);
        }
    }
    if (a.status_reg != b.status_reg || a.float_mode != b.float_mode ||
        a.f_odd - reinterpret_cast<const std::uint8_t*>(&a) != b.f_odd - reinterpret_cast<const std::uint8_t*>(&b)) {
        return fmt::format("status: native 0x{:08X} (mode {}), interpreter 0x{:08X} (mode {})", a.status_reg,
                           a.float_mode, b.status_reg, b.float_mode);
    }
    // The live stack, from the stack pointer up (all of it if the pointer left it).
    std::uint32_t sp = guest::reg_u32(&a, guest::sp);
    if (sp < stack_top - stack_size || sp > stack_top) {
        sp = stack_top - stack_size;
    }
    const std::uint32_t windows[][2] = {{data_base, data_size}, {observe_base, observe_size}, {sp, stack_top - sp}};
    for (const auto& window : windows) {
        for (std::uint32_t at = window[0]; at < window[0] + window[1]; at += 4) {
            const std::uint32_t x = guest::read_u32(native.rdram(), at);
            const std::uint32_t y = guest::read_u32(reference.rdram(), at);
            if (x != y) {
                return fmt::format("memory 0x{:08X}: native 0x{:08X}, interpreter 0x{:08X}", at, x, y);
            }
        }
    }
    return {};
}

// The outcome of running one function both ways.
struct DifferentialRun {
    zarn::test::MipsRun reference;
    std::string difference; // empty when both ended the same
};

// Runs entry as generated code and in the interpreter from the same start. The
// host's rounding mode is nearest at both starts and is put back after each run.
// A run the interpreter stops at a syscall is compared too: generated code
// returns after the syscall's service.
inline DifferentialRun run_both(Machine& native, Machine& reference, zarn::GuestFunction* native_function,
                                std::uint32_t entry, const MipsProgram& program, std::span<const std::uint32_t> code,
                                const StartState& start) {
    prepare(native, start, program);
    prepare(reference, start, program);

    const int host_mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    native_function(native.rdram(), native.ctx());
    std::fesetround(FE_TONEAREST);
    zarn::test::MipsInterpreter cpu(reference.rdram(), reference.ctx());
    cpu.load(program_base, code);
    DifferentialRun run;
    run.reference = cpu.call(entry);
    std::fesetround(host_mode);
    if (run.reference.stop == zarn::test::MipsStop::Returned || run.reference.stop == zarn::test::MipsStop::Syscall) {
        run.difference = difference(native, reference);
    }
    return run;
}

// The program's words as the CPU reads them, from program_base on.
inline std::vector<std::uint32_t> program_words(const MipsProgram& program) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t at = 0; at + 4 <= program.image.size(); at += 4) {
        words.push_back(program.word_at(program_base + at));
    }
    return words;
}

} // namespace n64zarn_test
