/*
 * Turns a parsed module into a specialized copy and, on request, folds what its constants decide.
 * run copies the words to the output and edits them there: specialization constants become
 * ordinary ones, evaluate computes results in the parser's order and folds branches with a known
 * condition, and dead code is wiped through the shared counters. Decorations and OpPhis are then
 * brought in line, and compact closes the gaps as the last step. Until then nothing moves, so the
 * module's word positions are valid in the output too. The module itself is not changed and can
 * serve further runs.
 */
#include "lanth/shaders/spirv_optimizer.hpp"

#include "spirv_report.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

// The tables a run changes, one set per thread, kept for their capacity.
struct RunScratch {
    std::vector<std::uint32_t> remainingInDegrees;
    std::vector<std::uint32_t> remainingUseCounts;
    // Indexed by result id, unlike the two counters above, which go by instruction index.
    std::vector<SpirvValueState> valueStates;
    // The one id a folded branch releases.
    std::vector<std::uint32_t> condition;
};

// The Context of a run points into this set, so a thread can have one run in progress at a time.
RunScratch& runScratch() {
    thread_local RunScratch scratch;
    return scratch;
}

// The first word of an instruction holds its word count in the high 16 bits and its opcode in the
// low 16. Comparing or writing the whole word settles both at once.
constexpr std::uint32_t branchFirstWord = (2u << 16) | SpirvOp::OpBranch;
constexpr std::uint32_t caseLessSwitchFirstWord = (3u << 16) | SpirvOp::OpSwitch;
constexpr std::uint32_t selectionMergeFirstWord = (3u << 16) | SpirvOp::OpSelectionMerge;

constexpr SpirvValueState variable{SpirvValueState::Variable, 0};

SpirvValueState constant(std::uint32_t value) {
    return SpirvValueState{SpirvValueState::Constant, value};
}

SpirvValueState truth(bool value) {
    return constant(value ? 1 : 0);
}

// Must come before evaluate, which folds OpConstant but treats an OpSpecConstant as variable. A
// specId listed twice fails: by the second time its instruction is already an OpConstant.
bool patchConstants(SpirvOptimizer::Context& context, const SpirvSpecConstant* constants, std::uint32_t count) {
    const SpirvParser& module = *context.module;
    const auto& slots = module.getSpecConstants();
    const auto& instructions = module.getInstructions();
    std::uint32_t* words = context.words();
    for (std::uint32_t k = 0; k < count; ++k) {
        const SpirvSpecConstant& requested = constants[k];
        // Values for a specId the shader does not declare are ignored, so one list can serve
        // several shaders.
        if (requested.specId >= slots.size() || slots[requested.specId].constantInstruction == SpirvNone) {
            continue;
        }
        const SpirvSpecConstantSlot& slot = slots[requested.specId];
        std::uint32_t* instruction = words + instructions[slot.constantInstruction].wordIndex;
        const std::uint32_t opcode = spirvOpcode(instruction[0]);
        const std::uint32_t wordCount = spirvWordCount(instruction[0]);
        if (opcode == SpirvOp::OpSpecConstantTrue || opcode == SpirvOp::OpSpecConstantFalse) {
            const bool value = !requested.values.empty() && requested.values[0] != 0;
            instruction[0] = (wordCount << 16) | (value ? SpirvOp::OpConstantTrue : SpirvOp::OpConstantFalse);
        } else if (opcode == SpirvOp::OpSpecConstant) {
            if (wordCount < 4) {
                return spirvFail("Optimization error. Specialization constant has less words than expected.");
            }
            // Words 0 to 2 are header, type and result id; the rest is the value. A 32-bit
            // constant has 4 words and takes 1 value, a 64-bit one has 5 and takes 2.
            if (requested.values.size() != wordCount - 3) {
                return spirvFail("Optimization error. Value count for specialization constant %u differs from the "
                                 "expected size.",
                                 requested.specId);
            }
            instruction[0] = (wordCount << 16) | SpirvOp::OpConstant;
            std::copy(requested.values.begin(), requested.values.end(), instruction + 3);
        } else {
            return spirvFail("Optimization error. Can't patch opCode %u.", opcode);
        }
        // The SpecId decoration belongs to specialization constants, so it cannot stay on the
        // ordinary constant.
        SpirvOptimizer::deleteInstruction(context, slot.decorationInstruction);
    }
    return true;
}

// The two-operand operations that fold; their operands are ids at words 3 and 4.
bool foldsTwoOperands(std::uint32_t opcode) {
    using namespace SpirvOp;
    switch (opcode) {
    case OpIAdd:
    case OpISub:
    case OpIMul:
    case OpUDiv:
    case OpSDiv:
    case OpLogicalEqual:
    case OpLogicalNotEqual:
    case OpLogicalOr:
    case OpLogicalAnd:
    case OpIEqual:
    case OpINotEqual:
    case OpUGreaterThan:
    case OpSGreaterThan:
    case OpUGreaterThanEqual:
    case OpSGreaterThanEqual:
    case OpULessThan:
    case OpSLessThan:
    case OpULessThanEqual:
    case OpSLessThanEqual:
    case OpShiftRightLogical:
    case OpShiftRightArithmetic:
    case OpShiftLeftLogical:
    case OpBitwiseOr:
    case OpBitwiseXor:
    case OpBitwiseAnd: return true;
    default: return false;
    }
}

// The state of a result whose operands are all constant. operand(n) is the
// value of the id at word n; a word the instruction does not have makes the
// result variable.
SpirvValueState fold(const SpirvOptimizer::Context& context, const std::uint32_t* instruction) {
    const std::uint32_t opcode = spirvOpcode(instruction[0]);
    const std::uint32_t wordCount = spirvWordCount(instruction[0]);
    const std::vector<SpirvValueState>& states = *context.valueStates;
    auto has = [&](std::uint32_t word) { return word < wordCount; };
    // Values are read without a look at kind: evaluate calls fold after it has found no operand
    // Variable or Unsolved.
    auto state = [&](std::uint32_t word) { return states[instruction[word]]; };
    if (opcode == SpirvOp::OpConstantTrue) {
        return constant(1);
    }
    if (opcode == SpirvOp::OpConstantFalse) {
        return constant(0);
    }
    if (opcode == SpirvOp::OpConstant) {
        // Floats and 64-bit integers are never folded.
        const SpirvParser& module = *context.module;
        // The parser has checked that the type id is defined, and an accepted OpTypeInt has at
        // least 4 words, so its width at word 2 can be read.
        const std::uint32_t* type =
            module.getWords() + module.getInstructions()[module.getDefinitions()[instruction[1]]].wordIndex;
        const bool int32 = spirvOpcode(type[0]) == SpirvOp::OpTypeInt && type[2] == 32;
        return int32 && has(3) ? constant(instruction[3]) : variable;
    }
    if (opcode == SpirvOp::OpSelect) {
        if (!has(5)) {
            return variable;
        }
        // Both choices are constant at this point. A select with one variable choice has already
        // been marked variable, even if the condition picks the other.
        return state(3).value != 0 ? state(4) : state(5);
    }
    if (opcode == SpirvOp::OpBitcast || opcode == SpirvOp::OpLogicalNot || opcode == SpirvOp::OpNot) {
        if (!has(3)) {
            return variable;
        }
        const std::uint32_t a = state(3).value;
        // States hold raw 32-bit patterns, so a bitcast passes them on unchanged.
        if (opcode == SpirvOp::OpBitcast) {
            return constant(a);
        }
        return opcode == SpirvOp::OpNot ? constant(~a) : truth(a == 0);
    }
    // Whatever is not listed ends here as variable, such as float arithmetic or a composite built
    // from constants.
    if (!foldsTwoOperands(opcode) || !has(4)) {
        return variable;
    }

    const std::uint32_t a = state(3).value;
    const std::uint32_t b = state(4).value;
    const auto sa = static_cast<std::int32_t>(a);
    const auto sb = static_cast<std::int32_t>(b);
    switch (opcode) {
    // Unsigned arithmetic wraps modulo 2^32, as SPIR-V integers do: 0xFFFFFFFF + 2 gives 1. The
    // signed form would be undefined in C++ on overflow.
    case SpirvOp::OpIAdd: return constant(a + b);
    case SpirvOp::OpISub: return constant(a - b);
    case SpirvOp::OpIMul: return constant(a * b);
    case SpirvOp::OpUDiv:
        // No defined result for a zero divisor: left to the device.
        return b == 0 ? variable : constant(a / b);
    case SpirvOp::OpSDiv:
        // Nor for a zero divisor or the one quotient that does not fit.
        if (b == 0 || (sa == INT32_MIN && sb == -1)) {
            return variable;
        }
        // Rounds towards zero: -7 / 2 gives -3, kept as 0xFFFFFFFD.
        return constant(static_cast<std::uint32_t>(sa / sb));
    case SpirvOp::OpLogicalEqual: return truth((a != 0) == (b != 0));
    case SpirvOp::OpLogicalNotEqual: return truth((a != 0) != (b != 0));
    case SpirvOp::OpLogicalOr: return truth(a != 0 || b != 0);
    case SpirvOp::OpLogicalAnd: return truth(a != 0 && b != 0);
    case SpirvOp::OpIEqual: return truth(a == b);
    case SpirvOp::OpINotEqual: return truth(a != b);
    case SpirvOp::OpUGreaterThan: return truth(a > b);
    case SpirvOp::OpUGreaterThanEqual: return truth(a >= b);
    case SpirvOp::OpULessThan: return truth(a < b);
    case SpirvOp::OpULessThanEqual: return truth(a <= b);
    case SpirvOp::OpSGreaterThan: return truth(sa > sb);
    case SpirvOp::OpSGreaterThanEqual: return truth(sa >= sb);
    case SpirvOp::OpSLessThan: return truth(sa < sb);
    case SpirvOp::OpSLessThanEqual: return truth(sa <= sb);
    // The mask keeps the C++ shift defined, since a count of 32 or more is not. A count of 33
    // shifts by 1.
    case SpirvOp::OpShiftRightLogical: return constant(a >> (b & 31));
    case SpirvOp::OpShiftRightArithmetic: return constant(static_cast<std::uint32_t>(sa >> (b & 31)));
    case SpirvOp::OpShiftLeftLogical: return constant(a << (b & 31));
    case SpirvOp::OpBitwiseOr: return constant(a | b);
    case SpirvOp::OpBitwiseXor: return constant(a ^ b);
    // OpBitwiseAnd is what remains. An opcode added to foldsTwoOperands without a case of its own
    // here would be folded as a bitwise and.
    default: return constant(a & b);
    }
}

// Replaces the branch with an OpBranch to the chosen label. That label keeps its counted edge, so
// its in-degree needs no change.
void resolveBranchConditional(SpirvOptimizer::Context& context, std::uint32_t index, std::uint32_t value) {
    const SpirvParser& module = *context.module;
    const auto& instructions = module.getInstructions();
    const std::uint32_t s = instructions[index].wordIndex;
    // The branch has not been rewritten: its words are still the module's.
    const std::uint32_t* original = module.getWords() + s;
    const std::uint32_t end = s + spirvWordCount(original[0]);
    const std::uint32_t condition = original[1];
    const std::uint32_t taken = value != 0 ? original[2] : original[3];
    // If both targets are the same label, it was counted twice and loses one edge, so the block
    // stays.
    SpirvOptimizer::removeBlockEdge(context, value != 0 ? original[3] : original[2]);

    std::uint32_t* words = context.words();
    std::uint32_t branch = s;
    // The merge must be the instruction directly before and exactly 3 words long. An OpLoopMerge
    // does not match and keeps its place.
    if (index > 0 && instructions[index - 1].wordIndex + 3 == s && words[s - 3] == selectionMergeFirstWord) {
        // The merge goes with the branch it announced.
        SpirvOptimizer::removeBlockEdge(context, words[s - 2]);
        branch = s - 3;
    }
    // With a merge at word 100 and a 4-word branch at 103, the OpBranch takes words 100 and 101
    // and words 102 to 106 are blanked. The branch now belongs to the merge's index, and its old
    // index reads as deleted.
    words[branch] = branchFirstWord;
    words[branch + 1] = taken;
    std::fill(words + branch + 2, words + end, SpirvNone);

    // releaseResults empties the list it gets, so a scratch vector is passed instead of a fresh
    // allocation per branch.
    std::vector<std::uint32_t>& released = runScratch().condition;
    released.assign(1, condition);
    SpirvOptimizer::releaseResults(context, released);
}

// For a selector of 2 and the cases 1: A and 2: B, the edges to A and to the default go, and B
// becomes the default of a switch without cases.
void resolveSwitch(SpirvOptimizer::Context& context, std::uint32_t index, std::uint32_t value) {
    const SpirvParser& module = *context.module;
    const std::uint32_t s = module.getInstructions()[index].wordIndex;
    const std::uint32_t* original = module.getWords() + s;
    const std::uint32_t wordCount = spirvWordCount(original[0]);
    const std::uint32_t selector = original[1];
    std::uint32_t chosen = SpirvNone;
    // Cases are pairs of a one-word literal and a label. That width fits because fold yields
    // constants for 32-bit integers, not for 64-bit ones.
    for (std::uint32_t word = 3; word + 1 < wordCount; word += 2) {
        if (original[word] == value) {
            chosen = original[word + 1];
        } else {
            SpirvOptimizer::removeBlockEdge(context, original[word + 1]);
        }
    }
    // The default is one edge of its own, even where a case names the same label, so it is given
    // back separately.
    if (chosen != SpirvNone) {
        SpirvOptimizer::removeBlockEdge(context, original[2]);
    } else {
        chosen = original[2];
    }

    // A switch without cases keeps the selection merge before it valid.
    std::uint32_t* words = context.words() + s;
    words[0] = caseLessSwitchFirstWord;
    words[1] = module.getSwitchConstantId();
    words[2] = chosen;
    std::fill(words + 3, words + wordCount, SpirvNone);
    // The rewritten switch is a new use of the constant. It is counted so that deleting this block
    // later can release it again.
    ++(*context.remainingUseCounts)[module.getDefinitions()[module.getSwitchConstantId()]];

    std::vector<std::uint32_t>& released = runScratch().condition;
    released.assign(1, selector);
    SpirvOptimizer::releaseResults(context, released);
}

// Visits definitions before their uses and branches before the labels they name. Blocks cut off by
// a folded branch are wiped on the way, and their instructions are skipped when their turn comes.
bool evaluate(SpirvOptimizer::Context& context) {
    const SpirvParser& module = *context.module;
    const auto& instructions = module.getInstructions();
    std::vector<SpirvValueState>& states = *context.valueStates;
    for (std::uint32_t index : module.getEvaluationOrder()) {
        const std::uint32_t* instruction = context.words() + instructions[index].wordIndex;
        if (instruction[0] == SpirvNone) {
            continue;
        }
        const std::uint32_t opcode = spirvOpcode(instruction[0]);
        if (!spirvHasResult(opcode)) {
            if (opcode == SpirvOp::OpBranchConditional || opcode == SpirvOp::OpSwitch) {
                const SpirvValueState condition = states[instruction[1]];
                // A condition that is not constant leaves the branch and both its edges as they
                // are.
                if (condition.kind == SpirvValueState::Constant) {
                    if (opcode == SpirvOp::OpBranchConditional) {
                        resolveBranchConditional(context, index, condition.value);
                    } else {
                        resolveSwitch(context, index, condition.value);
                    }
                }
            }
            continue;
        }

        // Typed results have the type at word 1 and the id at word 2; labels and types have the id
        // at word 1.
        const std::uint32_t result = instruction[spirvHasResultType(opcode) ? 2 : 1];
        if (opcode == SpirvOp::OpPhi) {
            // Pairs from dead parents must go first, or their values would still count below. The
            // word count is read afterwards because the repair may lower it.
            if (!SpirvOptimizer::repairPhi(context, index)) {
                return false;
            }
            const std::uint32_t wordCount = spirvWordCount(instruction[0]);
            bool anyVariable = false;
            for (std::uint32_t word = 3; word < wordCount; word += 2) {
                anyVariable = anyVariable || states[instruction[word]].kind == SpirvValueState::Variable;
            }
            // One pair left: the OpPhi is its value.
            states[result] = anyVariable || wordCount != 5 ? variable : states[instruction[3]];
            continue;
        }

        SpirvOperandLayout layout;
        if (spirvOperandLayout(opcode, layout) && layout.idCount != 0) {
            std::uint32_t unsolved = SpirvNone;
            bool anyVariable = false;
            spirvVisitOperands(instruction, spirvWordCount(instruction[0]), layout, [&](std::uint32_t id) {
                // The visitor cannot be stopped, so the rest is skipped once the answer is known.
                // A Variable found first settles the result, and later operands are not examined.
                if (unsolved != SpirvNone || anyVariable) {
                    return;
                }
                if (states[id].kind == SpirvValueState::Unsolved) {
                    unsolved = id;
                } else if (states[id].kind == SpirvValueState::Variable) {
                    anyVariable = true;
                }
            });
            if (unsolved != SpirvNone) {
                return spirvFail("Error in resolution of the operations. Operand %u was not solved.", unsolved);
            }
            if (anyVariable) {
                states[result].kind = SpirvValueState::Variable;
                continue;
            }
        }
        // Results without id operands get here too: constants receive their value, while types,
        // labels and specialization constants that were not patched come out variable.
        states[result] = fold(context, instruction);
    }
    return true;
}

// Decorations of results that are gone go with them.
void removeOrphanDecorations(SpirvOptimizer::Context& context) {
    const SpirvParser& module = *context.module;
    const auto& definitions = module.getDefinitions();
    const std::uint32_t* words = context.words();
    // The targets concerned were deleted together with their block: a decoration counts as a use,
    // which keeps releaseResults from deleting a decorated result.
    for (std::uint32_t index : module.getDecorationInstructions()) {
        if (context.isDeleted(index)) {
            continue;
        }
        const std::uint32_t target = words[module.getInstructions()[index].wordIndex + 1];
        if (target < definitions.size() && definitions[target] != SpirvNone && context.isDeleted(definitions[target])) {
            SpirvOptimizer::deleteInstruction(context, index);
        }
    }
}

// Slides the live instructions together. The write position cannot pass the instruction being
// read, as nothing has grown, so unread words are not overwritten.
void compact(SpirvOptimizer::Context& context) {
    const SpirvParser& module = *context.module;
    std::uint32_t* words = context.words();
    std::uint32_t write = SpirvHeaderWordCount;
    for (const SpirvInstruction& instruction : module.getInstructions()) {
        const std::uint32_t first = words[instruction.wordIndex];
        if (first == SpirvNone) {
            continue;
        }
        const std::uint32_t opcode = spirvOpcode(first);
        const std::uint32_t wordCount = spirvWordCount(first);
        // OpName and OpMemberName are not counted as uses, so after optimizing they could name
        // deleted ids. They are all dropped instead of being checked one by one.
        if (wordCount == 0 || (context.optimize && (opcode == SpirvOp::OpSource || opcode == SpirvOp::OpName ||
                                                    opcode == SpirvOp::OpMemberName))) {
            continue;
        }
        // Source and target may overlap, which memcpy does not allow.
        std::memmove(words + write, words + instruction.wordIndex, wordCount * sizeof(std::uint32_t));
        write += wordCount;
    }
    context.output->resize(std::size_t{write} * sizeof(std::uint32_t));
}

} // namespace

// On failure after the copy, output is left with unfinished words; its content counts when true is
// returned.
bool SpirvOptimizer::run(const SpirvParser& module, const SpirvSpecConstant* constants, std::uint32_t count,
                         std::vector<std::uint8_t>& output, bool optimize) {
    if (!module.isParsed()) {
        return spirvFail("Optimization error. The module was not parsed successfully.");
    }
    RunScratch& scratch = runScratch();
    // The counters start as copies because a run lowers them, while the module's own must stay
    // intact for the next run.
    scratch.remainingInDegrees.assign(module.getInDegrees().begin(), module.getInDegrees().end());
    scratch.remainingUseCounts.assign(module.getUseCounts().begin(), module.getUseCounts().end());
    // Every folded switch will name the switch constant: it must outlive the
    // loss of its other uses, also those that go before the first switch folds.
    if (module.getSwitchConstantId() != SpirvNone) {
        ++scratch.remainingUseCounts[module.getDefinitions()[module.getSwitchConstantId()]];
    }
    scratch.valueStates.assign(module.getDefinitions().size(), SpirvValueState{});
    const std::size_t byteSize = static_cast<std::size_t>(module.getWordCount()) * sizeof(std::uint32_t);
    output.resize(byteSize);
    std::memcpy(output.data(), module.getWords(), byteSize);

    Context context;
    context.module = &module;
    context.remainingInDegrees = &scratch.remainingInDegrees;
    context.remainingUseCounts = &scratch.remainingUseCounts;
    context.valueStates = &scratch.valueStates;
    context.output = &output;
    context.optimize = optimize;

    if (!patchConstants(context, constants, count)) {
        return false;
    }
    if (optimize) {
        if (!evaluate(context)) {
            return false;
        }
        removeOrphanDecorations(context);
    }
    // The order has no edge from a parent's terminator to the OpPhi, so a branch may be folded
    // after the OpPhi was evaluated. This second pass drops the pairs that became stale since.
    for (std::uint32_t phi : module.getPhiInstructions()) {
        if (!context.isDeleted(phi) && !repairPhi(context, phi)) {
            return false;
        }
    }
    compact(context);
    return true;
}

} // namespace Lanth
