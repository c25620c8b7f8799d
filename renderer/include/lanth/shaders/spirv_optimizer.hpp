#pragma once

// Specialisation of a parsed SPIR-V module: specialization constants become
// ordinary constants, 32-bit integer and boolean expressions that became
// constant are evaluated, branches and switches on constants become jumps, the
// code that can no longer run and the values that lose their last use are
// removed, and the compacted words are written to the caller's buffer.
//
// The parsed module is only read. Every table a run changes lives in the
// calling thread's scratch, so one module may be specialised on several
// threads at once; after a thread's first runs no memory is allocated.

#include "lanth/shaders/spirv_parser.hpp"

#include <cstdint>
#include <vector>

namespace Lanth {

struct SpirvSpecConstant {
    std::uint32_t specId = 0;
    // As many value words as the constant's type needs.
    std::vector<std::uint32_t> values;
};

struct SpirvValueState {
    enum Kind : std::uint32_t { Unsolved = 0, Constant = 1, Variable = 2 };

    std::uint32_t kind = Unsolved;
    // Booleans are 0 and 1.
    std::uint32_t value = 0;
};

class SpirvOptimizer {
public:
    // One run's state; the tables point into the running thread's scratch.
    struct Context {
        const SpirvParser* module = nullptr;
        std::vector<std::uint32_t>* remainingInDegrees = nullptr;
        std::vector<std::uint32_t>* remainingUseCounts = nullptr;
        std::vector<SpirvValueState>* valueStates = nullptr;
        std::vector<std::uint8_t>* output = nullptr;
        bool optimize = false;

        // The working copy's words (inside output).
        std::uint32_t* words() const { return reinterpret_cast<std::uint32_t*>(output->data()); }
        bool isDeleted(std::uint32_t instruction) const {
            return words()[module->getInstructions()[instruction].wordIndex] == SpirvNone;
        }
    };

    // Specialises module (whose parse succeeded) with count constants, applied in
    // order, into output. With optimize false only the constants are patched. True
    // with the specialised module in output, or false after printing one line on
    // standard error (output then holds the unfinished working copy).
    static bool run(const SpirvParser& module, const SpirvSpecConstant* constants, std::uint32_t count,
                    std::vector<std::uint8_t>& output, bool optimize);

    // Takes result ids off the end of ids (empty on return); a result whose last
    // use goes is deleted, and its operands lose a use in turn.
    static void releaseResults(Context& context, std::vector<std::uint32_t>& ids);
    // One branch or merge instruction no longer names labelId; a block no
    // instruction names any more is deleted, with what only it reached.
    static void removeBlockEdge(Context& context, std::uint32_t labelId);
    // Drops the OpPhi's pairs whose parent block no longer branches to its
    // block. False after printing a message when the OpPhi has no label before it.
    static bool repairPhi(Context& context, std::uint32_t phiInstruction);

    // Overwrites the instruction's current words with SpirvNone.
    static void deleteInstruction(Context& context, std::uint32_t instruction);
};

} // namespace Lanth
