#pragma once

// Read-only analysis of one prebuilt SPIR-V module, made once and then shared
// by every specialisation of it on every thread: the instructions and the
// definition of each result id, where the specialization constants and their
// SpecId decorations live, and a graph of which instruction must be evaluated
// before which, with a fixed evaluation order. Only the subset of SPIR-V the
// renderer's modules use is accepted; anything else is refused with a message.

#include "lanth/shaders/spirv_grammar.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Lanth {

inline constexpr std::uint32_t SpirvNone = 0xFFFFFFFFu;
inline constexpr std::uint32_t SpirvMagicNumber = 0x07230203u;
inline constexpr std::uint32_t SpirvHeaderWordCount = 5;
inline constexpr std::uint32_t SpirvDecorationSpecId = 1;

inline std::uint32_t spirvOpcode(std::uint32_t firstWord) {
    return firstWord & 0xFFFFu;
}
inline std::uint32_t spirvWordCount(std::uint32_t firstWord) {
    return firstWord >> 16;
}

// OpBranch to OpUnreachable: the instructions that end a block.
inline bool spirvIsTerminator(std::uint32_t opcode) {
    return opcode >= SpirvOp::OpBranch && opcode <= SpirvOp::OpUnreachable;
}

// OpLoopMerge, OpSelectionMerge, OpBranch, OpBranchConditional and OpSwitch name other blocks.
inline bool spirvNamesBlocks(std::uint32_t opcode) {
    return opcode == SpirvOp::OpLoopMerge || opcode == SpirvOp::OpSelectionMerge || opcode == SpirvOp::OpBranch ||
           opcode == SpirvOp::OpBranchConditional || opcode == SpirvOp::OpSwitch;
}

struct SpirvInstruction {
    std::uint32_t wordIndex = 0;
    // Newest edge that starts here, SpirvNone when there is none.
    std::uint32_t firstEdge = SpirvNone;
};

struct SpirvEdge {
    std::uint32_t target = 0;
    // Next older edge with the same start, SpirvNone at the end of the list.
    std::uint32_t next = SpirvNone;
};

struct SpirvSpecConstantSlot {
    std::uint32_t constantInstruction = SpirvNone;
    std::uint32_t decorationInstruction = SpirvNone;
};

// Where an instruction's id operands lie.
struct SpirvOperandLayout {
    static constexpr std::uint32_t ToTheEnd = 0xFFFFFFFFu;
    static constexpr std::uint32_t NoLiteral = 0xFFFFFFFFu;

    std::uint32_t firstWord = 0;
    // Operands to visit, or ToTheEnd.
    std::uint32_t idCount = 0;
    std::uint32_t stride = 1;
    // The operand number that is a literal, not an id, or NoLiteral.
    std::uint32_t literalIndex = NoLiteral;
    bool literalIsString = false;
};

// Where an instruction names other blocks' labels.
struct SpirvBlockTargets {
    static constexpr std::uint32_t NoLimit = 0xFFFFFFFFu;

    std::uint32_t firstWord = 0;
    std::uint32_t stride = 1;
    std::uint32_t maxCount = 0;
};

// False when the opcode has no layout (no id operands are visited).
bool spirvOperandLayout(std::uint32_t opcode, SpirvOperandLayout& layout);
// False when the opcode names no blocks.
bool spirvBlockTargets(std::uint32_t opcode, SpirvBlockTargets& targets);

// Calls visit(id) for every id operand of the instruction whose wordCount words
// start at words. A string literal never makes the walk leave the instruction.
template <typename Visit>
void spirvVisitOperands(const std::uint32_t* words, std::uint32_t wordCount, const SpirvOperandLayout& layout,
                        Visit&& visit) {
    std::uint32_t position = layout.firstWord;
    for (std::uint32_t operand = 0; layout.idCount == SpirvOperandLayout::ToTheEnd || operand < layout.idCount;
         ++operand) {
        if (position >= wordCount) {
            return;
        }
        if (operand == layout.literalIndex) {
            if (layout.literalIsString) {
                const std::uint32_t available = (wordCount - position) * 4;
                const void* text = words + position;
                const void* end = std::memchr(text, 0, available);
                const std::uint32_t length =
                    end ? static_cast<std::uint32_t>(static_cast<const char*>(end) - static_cast<const char*>(text))
                        : available;
                position += (length + 4) / 4;
            } else {
                position += 1;
            }
            continue;
        }
        visit(words[position]);
        position += layout.stride;
    }
}

// Calls visit(labelId) for every block the instruction names.
template <typename Visit>
void spirvVisitBlockTargets(const std::uint32_t* words, std::uint32_t wordCount, const SpirvBlockTargets& targets,
                            Visit&& visit) {
    std::uint32_t position = targets.firstWord;
    for (std::uint32_t count = 0; count < targets.maxCount && position < wordCount; ++count) {
        visit(words[position]);
        position += targets.stride;
    }
}

class SpirvParser {
public:
    // Id bounds above this are refused (the largest id bound SPIR-V allows).
    static constexpr std::uint32_t MaxIdBound = 4194303;
    // SpecIds above this are refused, so a stray value cannot size the slot table
    // beyond reason. Assumed: the renderer's modules use SpecIds 0 to 5.
    static constexpr std::uint32_t MaxSpecId = 65535;

    // Checks and indexes the module. The bytes are not copied: the caller keeps
    // them alive and unchanged for the object's lifetime. False after printing
    // one line on standard error; the object must then not be specialised.
    bool parse(const void* data, std::uint64_t byteSize);

    // Whether the last parse succeeded.
    bool isParsed() const { return parsed; }

    const std::uint32_t* getWords() const { return words; }
    std::uint64_t getWordCount() const { return wordCount; }
    const std::vector<SpirvInstruction>& getInstructions() const { return instructions; }
    const std::vector<std::uint32_t>& getInDegrees() const { return inDegrees; }
    const std::vector<std::uint32_t>& getUseCounts() const { return useCounts; }
    const std::vector<std::uint32_t>& getEvaluationOrder() const { return evaluationOrder; }
    const std::vector<std::uint32_t>& getDefinitions() const { return definitions; }
    const std::vector<SpirvSpecConstantSlot>& getSpecConstants() const { return specConstants; }
    const std::vector<std::uint32_t>& getDecorationInstructions() const { return decorationInstructions; }
    const std::vector<std::uint32_t>& getPhiInstructions() const { return phiInstructions; }
    const std::vector<SpirvEdge>& getEdges() const { return edges; }
    std::uint32_t getSwitchConstantId() const { return switchConstantId; }

private:
    bool walkInstructions();
    bool linkInstructions();
    bool sortInstructions();
    void addEdge(std::uint32_t from, std::uint32_t to);
    bool isDefined(std::uint32_t id) const { return id < definitions.size() && definitions[id] != SpirvNone; }

    const std::uint32_t* words = nullptr;
    std::uint64_t wordCount = 0;
    std::vector<SpirvInstruction> instructions;
    std::vector<std::uint32_t> inDegrees;
    std::vector<std::uint32_t> useCounts;
    std::vector<std::uint32_t> evaluationOrder;
    std::vector<std::uint32_t> definitions;
    std::vector<SpirvSpecConstantSlot> specConstants;
    std::vector<std::uint32_t> decorationInstructions;
    std::vector<std::uint32_t> phiInstructions;
    std::vector<SpirvEdge> edges;
    std::uint32_t switchConstantId = SpirvNone;
    bool parsed = false;
};

} // namespace Lanth
