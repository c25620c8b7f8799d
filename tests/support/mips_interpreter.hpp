#pragma once

// A reference interpreter of the console's CPU for tests: it runs decoded MIPS
// words directly on guest memory and a guest register context, so code produced
// from the same words can be checked against it. Each instruction does what the
// R4300 does; where the CPU leaves a result open, it does what translated code is
// defined to do:
// - 32-bit operations read the low words of their registers; sra and srav shift
//   the whole register and keep the low word; lwr that does not load the whole
//   word keeps the register's upper half.
// - Division by zero gives lo -1 (1 for a negative signed dividend) and hi the
//   dividend; the quotient that overflows gives the dividend's minimum and hi 0.
// - Float results with NaN or out-of-range inputs are the host's; float to
//   integer conversions are the accessor header's (round.* ties to even).
// - In FR = 0 mode, single and double operands use their own register's slot, the
//   word moves (mtc1, lwc1, cvt.*.w and *.w results) the odd-register view.
// - FCR31 keeps only its rounding mode; the condition flag is kept apart.
// Memory and arithmetic go through the guest accessor header. Exceptions stop the
// run; the code is the words loaded, never guest memory.
//
// The interpreter decodes every word itself, from the instruction set's opcode
// fields, and shares no decoding with the translator: code made from the same
// words by a decoder that misreads one shows up as a difference. It names the
// operations with the translator's instruction ids, nothing more.

#include "zarn/guest_context.hpp"

#include "n64zarn/instruction_id.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace zarn::test {

enum class MipsStop {
    Returned, // reached the return address the run started with
    IdleLoop, // j or b to its own address, before its delay slot
    Break,
    Syscall,
    Trap,              // a trap instruction whose condition held
    Overflow,          // add, addi, sub, dadd, daddi or dsub overflowed
    AddressError,      // unaligned, outside guest RAM, or a fetch outside the code
    Unsupported,       // privileged or coprocessor-2 work the interpreter does not model
    BranchInDelaySlot, // a branch or jump in a delay slot
    StepLimit,
};

struct MipsRun {
    MipsStop stop = MipsStop::Returned;
    std::uint32_t pc = 0; // the instruction that stopped the run
    std::uint64_t steps = 0;
};

class MipsInterpreter {
public:
    // Assumed: an address no guest code lives at, placed in ra by call().
    static constexpr std::uint32_t return_address = 0xFFFFFFF0u;

    MipsInterpreter(std::uint8_t* rdram, guest_context* ctx);

    // The code to run: words as the CPU reads them, from base on.
    void load(std::uint32_t base, std::span<const std::uint32_t> words);

    // Runs from entry with ra set to return_address. The host's rounding mode
    // follows fcr31 while the run lasts and is put back afterwards.
    MipsRun call(std::uint32_t entry, std::uint64_t step_limit = 1000000);

    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    bool condition = false;  // the floating-point condition flag
    std::uint32_t fcr31 = 0; // bits 0 and 1: the rounding mode

    // One decoded word: its operation and the fields every form reads.
    struct Decoded {
        std::uint32_t word = 0;
        std::uint32_t vram = 0;
        N64Zarn::InstructionId id = N64Zarn::InstructionId::Invalid;

        unsigned rs() const { return (word >> 21) & 0x1F; }
        unsigned rt() const { return (word >> 16) & 0x1F; }
        unsigned rd() const { return (word >> 11) & 0x1F; }
        unsigned sa() const { return (word >> 6) & 0x1F; }
        unsigned fs() const { return rd(); }
        unsigned ft() const { return rt(); }
        unsigned fd() const { return sa(); }
        std::uint16_t immediate() const { return static_cast<std::uint16_t>(word); }
        std::uint32_t branch_target() const;
        std::uint32_t jump_target() const;
    };
    // The operation of a word, as the instruction set encodes it; Invalid for a
    // word it does not have (or this interpreter does not run).
    static Decoded decode(std::uint32_t word, std::uint32_t vram);

private:
    // Jump: to the target after the delay slot; NotTaken: the delay slot, then on;
    // Skip: a likely branch not taken, over its delay slot.
    enum class Flow { Next, Jump, NotTaken, Skip, Stop };
    struct Step {
        Flow flow = Flow::Next;
        std::uint32_t target = 0;
        MipsStop stop = MipsStop::Returned;
    };

    Step execute(const Decoded& instruction);
    Step execute_fpu(const Decoded& instruction);
    Step load_store(const Decoded& instruction);
    Step branch(const Decoded& instruction);
    bool accessible(std::uint32_t address, std::uint32_t size) const;

    std::uint8_t* rdram_;
    guest_context* ctx_;
    std::uint32_t base_ = 0;
    std::vector<Decoded> code_;
    bool ll_bit_ = false;
};

} // namespace zarn::test
