/*
 * Deletes code from the word copy that a run edits, and keeps the counts that decide what may go.
 * Instructions are overwritten with SpirvNone in place, so instruction indexes and word positions
 * hold until the words are compacted. removeBlockEdge takes one incoming edge from a block; at
 * zero the block goes, its targets lose an edge in turn, and the ids it used are handed to
 * releaseResults. That one deletes results whose last use is gone, while repairPhi drops OpPhi
 * pairs whose branch no longer arrives. In-degrees decide about blocks, use counts about results.
 */
#include "lanth/shaders/spirv_optimizer.hpp"

#include "spirv_report.hpp"

#include <algorithm>

namespace Lanth {

namespace {

// Work lists, one set per thread, kept between runs for their capacity.
struct DeadCodeScratch {
    std::vector<std::uint32_t> labels;
    std::vector<std::uint32_t> results;
    std::vector<std::uint32_t> values;
};

// removeBlockEdge holds labels and results while it runs, repairPhi holds values. releaseResults
// has no list of its own and empties the one it is given. A nested removeBlockEdge on the same
// thread would clear the lists of the outer one.
DeadCodeScratch& deadCodeScratch() {
    thread_local DeadCodeScratch scratch;
    return scratch;
}

// The instruction that defines id, or SpirvNone when there is none.
std::uint32_t definitionOf(const SpirvParser& module, std::uint32_t id) {
    const auto& definitions = module.getDefinitions();
    if (id >= definitions.size() || definitions[id] >= module.getInstructions().size()) {
        return SpirvNone;
    }
    return definitions[id];
}

// Whether the branch or switch at words still names label among its targets.
bool branchNames(const std::uint32_t* words, std::uint32_t label) {
    SpirvBlockTargets targets;
    if (!spirvBlockTargets(spirvOpcode(words[0]), targets)) {
        return false;
    }
    bool names = false;
    spirvVisitBlockTargets(words, spirvWordCount(words[0]), targets,
                           [&](std::uint32_t target) { names = names || target == label; });
    return names;
}

} // namespace

// The counts are left alone. A caller that wants the operands' uses given back must collect the
// operand ids first, because they are wiped too.
void SpirvOptimizer::deleteInstruction(Context& context, std::uint32_t instruction) {
    std::uint32_t* words = context.words() + context.module->getInstructions()[instruction].wordIndex;
    // A deleted instruction has lost its word count, so a second deletion must stop here.
    if (words[0] == SpirvNone) {
        return;
    }
    std::fill(words, words + spirvWordCount(words[0]), SpirvNone);
}

// Takes one use per list entry: for an OpIAdd of %a and %a the list holds %a twice and two uses
// go. Decorations count as uses, so a decorated result is not deleted here. The use of a result's
// type is not given back.
void SpirvOptimizer::releaseResults(Context& context, std::vector<std::uint32_t>& ids) {
    const SpirvParser& module = *context.module;
    const auto& instructions = module.getInstructions();
    std::vector<std::uint32_t>& useCounts = *context.remainingUseCounts;
    std::uint32_t* words = context.words();
    while (!ids.empty()) {
        const std::uint32_t id = ids.back();
        ids.pop_back();
        const std::uint32_t i = definitionOf(module, id);
        // A count of zero must not be lowered: it would wrap around and the result would look
        // used.
        if (i == SpirvNone || context.isDeleted(i) || useCounts[i] == 0) {
            continue;
        }
        if (--useCounts[i] != 0) {
            continue;
        }
        const std::uint32_t* instruction = words + instructions[i].wordIndex;
        SpirvOperandLayout layout;
        // The operands of a deleted result join the list being emptied, so a long chain needs no
        // recursion. They must be read before the deletion wipes them.
        if (spirvOperandLayout(spirvOpcode(instruction[0]), layout)) {
            spirvVisitOperands(instruction, spirvWordCount(instruction[0]), layout,
                               [&](std::uint32_t operand) { ids.push_back(operand); });
        }
        deleteInstruction(context, i);
    }
}

// The in-degree counts each target word that names the label, merge instructions included. A block
// named by its OpSelectionMerge and by two branches starts at 3 and goes with the third removal.
void SpirvOptimizer::removeBlockEdge(Context& context, std::uint32_t labelId) {
    const SpirvParser& module = *context.module;
    const auto& instructions = module.getInstructions();
    const auto instructionCount = static_cast<std::uint32_t>(instructions.size());
    std::vector<std::uint32_t>& inDegrees = *context.remainingInDegrees;
    std::uint32_t* words = context.words();
    DeadCodeScratch& scratch = deadCodeScratch();
    std::vector<std::uint32_t>& labels = scratch.labels;
    std::vector<std::uint32_t>& results = scratch.results;
    labels.clear();
    results.clear();
    labels.push_back(labelId);
    while (!labels.empty()) {
        const std::uint32_t id = labels.back();
        labels.pop_back();
        const std::uint32_t i = definitionOf(module, id);
        if (i == SpirvNone || inDegrees[i] == 0) {
            continue;
        }
        if (--inDegrees[i] > 0) {
            continue;
        }
        // Nothing reaches the block that starts here: delete it up to its terminator.
        for (std::uint32_t j = i; j < instructionCount; ++j) {
            // These are the edited words, not the module's: a folded branch lists just its
            // remaining target here, so edges taken earlier are not taken twice.
            const std::uint32_t* instruction = words + instructions[j].wordIndex;
            if (instruction[0] == SpirvNone) {
                continue;
            }
            const std::uint32_t opcode = spirvOpcode(instruction[0]);
            const std::uint32_t wordCount = spirvWordCount(instruction[0]);
            SpirvBlockTargets targets;
            if (spirvBlockTargets(opcode, targets)) {
                spirvVisitBlockTargets(instruction, wordCount, targets,
                                       [&](std::uint32_t label) { labels.push_back(label); });
            }
            SpirvOperandLayout layout;
            if (spirvOperandLayout(opcode, layout)) {
                spirvVisitOperands(instruction, wordCount, layout,
                                   [&](std::uint32_t operand) { results.push_back(operand); });
            }
            deleteInstruction(context, j);
            if (spirvIsTerminator(opcode)) {
                break;
            }
        }
    }
    // Released once the dead blocks are wiped: ids defined inside them are skipped as deleted, and
    // the rest lose the uses those blocks held.
    releaseResults(context, results);
}

// Moves the surviving pairs down to word 3. With 7 words and the first parent gone, the pair at
// words 5 and 6 moves to 3 and 4, the header's word count becomes 5 and two words turn into
// SpirvNone. A repeat changes nothing unless another branch was folded in between.
bool SpirvOptimizer::repairPhi(Context& context, std::uint32_t phiInstruction) {
    const SpirvParser& module = *context.module;
    const auto& instructions = module.getInstructions();
    const auto instructionCount = static_cast<std::uint32_t>(instructions.size());
    std::uint32_t* words = context.words();

    // The OpPhi's own block: the nearest label before it.
    std::uint32_t block = SpirvNone;
    for (std::uint32_t j = phiInstruction + 1; j-- > 0;) {
        const std::uint32_t* instruction = words + instructions[j].wordIndex;
        if (instruction[0] != SpirvNone && spirvOpcode(instruction[0]) == SpirvOp::OpLabel) {
            block = instruction[1];
            break;
        }
    }
    if (block == SpirvNone) {
        return spirvFail("Unable to find a label before OpPhi.");
    }

    std::vector<std::uint32_t>& values = deadCodeScratch().values;
    values.clear();
    std::uint32_t* phi = words + instructions[phiInstruction].wordIndex;
    const std::uint32_t wordCount = spirvWordCount(phi[0]);
    std::uint32_t write = 3;
    for (std::uint32_t read = 3; read + 1 < wordCount; read += 2) {
        const std::uint32_t value = phi[read];
        const std::uint32_t parent = phi[read + 1];
        // A pair survives while its parent block's terminator still branches here.
        bool survives = false;
        const std::uint32_t q = definitionOf(module, parent);
        if (q != SpirvNone && !context.isDeleted(q)) {
            // A folded branch may sit in the slot of its former merge, with its own slot blank, so
            // the search takes the first live terminator after the parent label.
            for (std::uint32_t j = q; j < instructionCount; ++j) {
                const std::uint32_t* instruction = words + instructions[j].wordIndex;
                if (instruction[0] == SpirvNone || !spirvIsTerminator(spirvOpcode(instruction[0]))) {
                    continue;
                }
                const std::uint32_t opcode = spirvOpcode(instruction[0]);
                survives = (opcode == SpirvOp::OpBranch || opcode == SpirvOp::OpBranchConditional ||
                            opcode == SpirvOp::OpSwitch) &&
                           branchNames(instruction, block);
                break;
            }
        }
        if (survives) {
            phi[write] = value;
            phi[write + 1] = parent;
            write += 2;
        } else {
            values.push_back(value);
        }
    }
    // An odd word left after the last pair goes with the dropped ones.
    phi[0] = (write << 16) | SpirvOp::OpPhi;
    std::fill(phi + write, phi + wordCount, SpirvNone);
    releaseResults(context, values);
    return true;
}

} // namespace Lanth
