/*
 * Checks a SPIR-V module and builds the tables the optimizer works from. parse runs three passes
 * that stop at the first failure: walkInstructions finds the instructions and the definition of
 * each id, linkInstructions validates them and joins them by edges, and sortInstructions turns the
 * edges into counts and an evaluation order. Edges run from a definition to its users, and from a
 * branch or merge to the labels it names. Two opcode tables drive this and are shared with the
 * optimizer: one says which words are ids, the other which are block targets.
 */
#include "lanth/shaders/spirv_parser.hpp"

#include "spirv_report.hpp"

#include <algorithm>
#include <array>
#include <cinttypes>

namespace Lanth {

namespace {

// valid separates opcodes that have an entry from the gaps in the table, which is indexed by
// opcode.
struct LayoutEntry {
    bool valid = false;
    SpirvOperandLayout layout;
};

// The highest opcode with an entry sets the size. An entry for a higher one would index past the
// array, which fails to compile because the table is a constant expression.
constexpr std::uint32_t layoutTableSize = SpirvOp::OpCopyLogical + 1;
constexpr std::uint32_t toTheEnd = SpirvOperandLayout::ToTheEnd;
constexpr std::uint32_t noLiteral = SpirvOperandLayout::NoLiteral;

constexpr std::array<LayoutEntry, layoutTableSize> makeLayoutTable() {
    std::array<LayoutEntry, layoutTableSize> table{};
    // The ids start at firstWord and follow each other at stride. literalIndex names the one place
    // among them that is no id, counted from firstWord.
    auto set = [&table](std::uint32_t opcode, std::uint32_t firstWord, std::uint32_t idCount, std::uint32_t stride,
                        std::uint32_t literalIndex, bool literalIsString) {
        table[opcode].valid = true;
        table[opcode].layout = SpirvOperandLayout{firstWord, idCount, stride, literalIndex, literalIsString};
    };
    auto setRange = [&set](std::uint32_t first, std::uint32_t last, std::uint32_t firstWord, std::uint32_t idCount) {
        for (std::uint32_t opcode = first; opcode <= last; ++opcode) {
            set(opcode, firstWord, idCount, 1, noLiteral, false);
        }
    };

    // Two operands from word 3: binary operations and comparisons.
    for (std::uint32_t opcode : {SpirvOp::OpVectorShuffle, SpirvOp::OpCompositeInsert, SpirvOp::OpSampledImage,
                                 SpirvOp::OpImageQuerySizeLod}) {
        set(opcode, 3, 2, 1, noLiteral, false);
    }
    // The ranges rely on SPIR-V numbering related opcodes consecutively. The second one stops at
    // OpLogicalAnd because OpLogicalNot, next in number, takes a single operand.
    setRange(SpirvOp::OpIAdd, SpirvOp::OpSMulExtended, 3, 2);
    setRange(SpirvOp::OpLogicalEqual, SpirvOp::OpLogicalAnd, 3, 2);
    setRange(SpirvOp::OpIEqual, SpirvOp::OpFUnordGreaterThanEqual, 3, 2);
    setRange(SpirvOp::OpShiftRightLogical, SpirvOp::OpBitwiseAnd, 3, 2);

    // One operand at word 3.
    for (std::uint32_t opcode : {SpirvOp::OpTypePointer,      SpirvOp::OpLoad,       SpirvOp::OpCompositeExtract,
                                 SpirvOp::OpCopyObject,       SpirvOp::OpTranspose,  SpirvOp::OpImage,
                                 SpirvOp::OpImageQueryLevels, SpirvOp::OpBitcast,    SpirvOp::OpSNegate,
                                 SpirvOp::OpFNegate,          SpirvOp::OpAny,        SpirvOp::OpAll,
                                 SpirvOp::OpLogicalNot,       SpirvOp::OpNot,        SpirvOp::OpBitReverse,
                                 SpirvOp::OpBitCount,         SpirvOp::OpDPdx,       SpirvOp::OpDPdy,
                                 SpirvOp::OpFwidth,           SpirvOp::OpCopyLogical}) {
        set(opcode, 3, 1, 1, noLiteral, false);
    }
    setRange(SpirvOp::OpConvertFToU, SpirvOp::OpConvertUToF, 3, 1);

    // Image operations: ids to the end, with the image-operands mask as a literal.
    for (std::uint32_t opcode :
         {SpirvOp::OpImageSampleImplicitLod, SpirvOp::OpImageSampleExplicitLod, SpirvOp::OpImageSampleProjImplicitLod,
          SpirvOp::OpImageSampleProjExplicitLod, SpirvOp::OpImageFetch, SpirvOp::OpImageRead}) {
        set(opcode, 3, toTheEnd, 1, 2, false);
    }
    // A depth reference or component comes before the mask here. Counted from word 3 the mask is
    // at index 3, word 6, instead of index 2, word 5.
    for (std::uint32_t opcode : {SpirvOp::OpImageSampleDrefImplicitLod, SpirvOp::OpImageSampleDrefExplicitLod,
                                 SpirvOp::OpImageSampleProjDrefImplicitLod, SpirvOp::OpImageSampleProjDrefExplicitLod,
                                 SpirvOp::OpImageGather, SpirvOp::OpImageDrefGather}) {
        set(opcode, 3, toTheEnd, 1, 3, false);
    }
    set(SpirvOp::OpImageWrite, 1, toTheEnd, 1, 3, false);

    // One operand at word 1.
    for (std::uint32_t opcode : {SpirvOp::OpExecutionMode, SpirvOp::OpDecorate, SpirvOp::OpMemberDecorate,
                                 SpirvOp::OpBranchConditional, SpirvOp::OpSwitch, SpirvOp::OpReturnValue}) {
        set(opcode, 1, 1, 1, noLiteral, false);
    }

    // Types.
    for (std::uint32_t opcode :
         {SpirvOp::OpTypeVector, SpirvOp::OpTypeImage, SpirvOp::OpTypeSampledImage, SpirvOp::OpTypeRuntimeArray}) {
        set(opcode, 2, 1, 1, noLiteral, false);
    }
    set(SpirvOp::OpTypeStruct, 2, toTheEnd, 1, noLiteral, false);
    set(SpirvOp::OpTypeFunction, 2, toTheEnd, 1, noLiteral, false);
    set(SpirvOp::OpTypeArray, 2, 2, 1, noLiteral, false);

    // Three ids each: condition and two choices for OpSelect; base, offset and count for the
    // extractions.
    for (std::uint32_t opcode : {SpirvOp::OpSelect, SpirvOp::OpBitFieldSExtract, SpirvOp::OpBitFieldUExtract}) {
        set(opcode, 3, 3, 1, noLiteral, false);
    }
    set(SpirvOp::OpBitFieldInsert, 3, 4, 1, noLiteral, false);
    set(SpirvOp::OpFunction, 4, 1, 1, noLiteral, false);
    set(SpirvOp::OpVariable, 4, 1, 1, noLiteral, false);
    set(SpirvOp::OpStore, 1, 2, 1, noLiteral, false);
    // The incoming values only; the parents are labels.
    set(SpirvOp::OpPhi, 3, toTheEnd, 2, noLiteral, false);
    // For a call the first id is the called function, followed by its arguments.
    for (std::uint32_t opcode : {SpirvOp::OpConstantComposite, SpirvOp::OpFunctionCall, SpirvOp::OpAccessChain,
                                 SpirvOp::OpCompositeConstruct}) {
        set(opcode, 3, toTheEnd, 1, noLiteral, false);
    }
    // The extended-instruction number is a literal.
    set(SpirvOp::OpExtInst, 3, toTheEnd, 1, 1, false);
    // The entry point's name is a string.
    set(SpirvOp::OpEntryPoint, 2, toTheEnd, 1, 1, true);
    return table;
}

constexpr std::array<LayoutEntry, layoutTableSize> layoutTable = makeLayoutTable();

// Opcodes outside this set make the parse fail. When one is added that names ids, it also needs a
// layout entry: without it those ids are not counted as uses, and the optimizer could delete a
// result that is still needed.
bool isSupported(std::uint32_t opcode) {
    using namespace SpirvOp;
    switch (opcode) {
    case OpUndef:
    case OpSource:
    case OpName:
    case OpMemberName:
    case OpExtension:
    case OpExtInstImport:
    case OpExtInst:
    case OpMemoryModel:
    case OpEntryPoint:
    case OpExecutionMode:
    case OpCapability:
    case OpTypePointer:
    case OpTypeFunction:
    case OpConstantTrue:
    case OpConstantFalse:
    case OpConstant:
    case OpConstantComposite:
    case OpConstantNull:
    case OpSpecConstant:
    case OpVariable:
    case OpLoad:
    case OpStore:
    case OpAccessChain:
    case OpDecorate:
    case OpMemberDecorate:
    case OpImageQuerySizeLod:
    case OpImageQueryLevels:
    case OpBitcast:
    case OpAny:
    case OpAll:
    case OpCopyLogical: return true;
    default: break;
    }
    // These ranges take in every opcode numbered between their ends, so moving an end accepts or
    // refuses whole groups.
    return (opcode >= OpTypeVoid && opcode <= OpTypeStruct) || (opcode >= OpFunction && opcode <= OpFunctionCall) ||
           (opcode >= OpVectorShuffle && opcode <= OpTranspose) || (opcode >= OpSampledImage && opcode <= OpImage) ||
           (opcode >= OpConvertFToU && opcode <= OpConvertUToF) || (opcode >= OpSNegate && opcode <= OpSMulExtended) ||
           (opcode >= OpLogicalEqual && opcode <= OpFUnordGreaterThanEqual) ||
           (opcode >= OpShiftRightLogical && opcode <= OpBitCount) || (opcode >= OpDPdx && opcode <= OpFwidth) ||
           (opcode >= OpPhi && opcode <= OpUnreachable);
}

// The fewest words an accepted instruction may have: the words the parser and
// the optimiser read at fixed places must lie inside it.
std::uint32_t minimumWordCount(std::uint32_t opcode) {
    using namespace SpirvOp;
    // For example, folding an OpBranchConditional reads its second label at word 3, so 4 words are
    // required; OpDecorate is tested for its decoration at word 2, so it needs 3.
    switch (opcode) {
    case OpTypeInt:
    case OpConstant:
    case OpBranchConditional:
    case OpLoopMerge: return 4;
    case OpDecorate:
    case OpMemberDecorate:
    case OpSelectionMerge:
    case OpSwitch: return 3;
    case OpBranch: return 2;
    default: break;
    }
    // A typed result has its type at word 1 and its id at word 2, hence 3 words; an untyped one
    // has its id at word 1, hence 2.
    if (spirvHasResultType(opcode)) {
        return 3;
    }
    return spirvHasResult(opcode) ? 2 : 1;
}

} // namespace

// False means the table knows no id operands for the opcode. Callers then treat the instruction as
// using none, and layout is left as it was.
bool spirvOperandLayout(std::uint32_t opcode, SpirvOperandLayout& layout) {
    if (opcode >= layoutTableSize || !layoutTable[opcode].valid) {
        return false;
    }
    layout = layoutTable[opcode].layout;
    return true;
}

// The three numbers are first word, stride and count. OpSwitch reads words 2, 4, 6 and so on: the
// default, then the label of each case, stepping over one-word literals. OpBranchConditional stops
// after two labels, so branch weights are not taken for labels. Merges are included, which keeps a
// merge block alive while its merge instruction names it.
bool spirvBlockTargets(std::uint32_t opcode, SpirvBlockTargets& targets) {
    switch (opcode) {
    case SpirvOp::OpLoopMerge: targets = SpirvBlockTargets{1, 1, 2}; return true;
    case SpirvOp::OpSelectionMerge:
    case SpirvOp::OpBranch: targets = SpirvBlockTargets{1, 1, 1}; return true;
    case SpirvOp::OpBranchConditional: targets = SpirvBlockTargets{2, 1, 2}; return true;
    case SpirvOp::OpSwitch: targets = SpirvBlockTargets{2, 2, SpirvBlockTargets::NoLimit}; return true;
    default: return false;
    }
}

// The words are not copied: data must be aligned for 32-bit reads and stay alive and unchanged as
// long as the parser or a run reads them. The object can be used again, since each call starts
// from cleared tables.
bool SpirvParser::parse(const void* data, std::uint64_t byteSize) {
    // Cleared first, so that an early return leaves the module marked as not parsed.
    parsed = false;
    instructions.clear();
    inDegrees.clear();
    useCounts.clear();
    evaluationOrder.clear();
    definitions.clear();
    specConstants.clear();
    decorationInstructions.clear();
    phiInstructions.clear();
    edges.clear();
    switchConstantId = SpirvNone;

    words = static_cast<const std::uint32_t*>(data);
    // One to three bytes after the last whole word are ignored.
    wordCount = byteSize / 4;
    // The header must be complete before words 0, 1 and 3 are read.
    if (byteSize < SpirvHeaderWordCount * 4) {
        return spirvFail("Not enough words in SPIR-V.");
    }
    if (words[0] != SpirvMagicNumber) {
        return spirvFail("Invalid SPIR-V Magic Number on header.");
    }
    // The version word holds the major number in bits 16 to 23 and the minor in bits 8 to 15, so
    // 0x10600 is 1.6, the newest one accepted.
    if (words[1] >= 0x10601) {
        return spirvFail("SPIR-V Version is too new for the library. Max version for the library is 0x%X.", 0x10600u);
    }
    // Word positions and instruction indexes are 32-bit.
    if (wordCount > 0xFFFFFFF0u) {
        return spirvFail("SPIR-V Parsing error. The module of %" PRIu64 " words is too large.", wordCount);
    }

    // Each pass needs the tables of the one before it, and a failure skips the rest.
    parsed = walkInstructions() && linkInstructions() && sortInstructions();
    return parsed;
}

// First pass. It has to finish before any id is looked up, because SPIR-V refers forward: entry
// points and decorations precede their targets, and branches name later labels.
bool SpirvParser::walkInstructions() {
    const std::uint32_t bound = words[3];
    // The bound comes from the file and sets the size of the definitions table, so it is limited
    // before anything is allocated.
    if (bound > MaxIdBound) {
        return spirvFail("SPIR-V Parsing error. Id bound %u is above the limit of %u.", bound, MaxIdBound);
    }
    instructions.reserve(bound);
    edges.reserve(bound);
    // Each id starts as SpirvNone, which later marks an id below the bound that no instruction
    // defines.
    std::vector<std::uint32_t>(bound, SpirvNone).swap(definitions);

    const auto count = static_cast<std::uint32_t>(wordCount);
    for (std::uint32_t position = SpirvHeaderWordCount; position < count;) {
        const std::uint32_t opcode = spirvOpcode(words[position]);
        const std::uint32_t instructionWords = spirvWordCount(words[position]);
        // A length of 0 would keep the loop at the same position for ever.
        if (instructionWords == 0) {
            return spirvFail("SPIR-V Parsing error. Instruction at word %u has a word count of 0.", position);
        }
        // Written as a subtraction because position + instructionWords could wrap in 32 bits;
        // position is below count here.
        if (instructionWords > count - position) {
            return spirvFail("SPIR-V Parsing error. Instruction at word %u runs past the end of the module.", position);
        }
        const auto index = static_cast<std::uint32_t>(instructions.size());
        if (spirvHasResult(opcode)) {
            const std::uint32_t idWord = spirvHasResultType(opcode) ? 2 : 1;
            // A shorter instruction defines nothing; the second pass refuses it.
            if (idWord < instructionWords) {
                const std::uint32_t id = words[position + idWord];
                // The table has bound entries, so an id equal to the bound is already outside.
                if (id >= bound) {
                    return spirvFail("SPIR-V Parsing error. Invalid Result ID: %u.", id);
                }
                definitions[id] = index;
            }
        }
        if (opcode == SpirvOp::OpDecorate || opcode == SpirvOp::OpMemberDecorate) {
            decorationInstructions.push_back(index);
        } else if (opcode == SpirvOp::OpPhi) {
            phiInstructions.push_back(index);
        }
        instructions.push_back(SpirvInstruction{position, SpirvNone});
        position += instructionWords;
    }
    return true;
}

// The edges of an instruction form a linked list inside one shared vector. A new edge goes to the
// front, so a list runs from newest to oldest. Links are indexes and survive growth of the vector.
// Repeated edges are kept, because the counts depend on them.
void SpirvParser::addEdge(std::uint32_t from, std::uint32_t to) {
    edges.push_back(SpirvEdge{to, instructions[from].firstEdge});
    instructions[from].firstEdge = static_cast<std::uint32_t>(edges.size() - 1);
}

// Second pass. Opcode and length are checked before anything else, since the reads at fixed words
// below rely on them.
bool SpirvParser::linkInstructions() {
    const auto bound = static_cast<std::uint32_t>(definitions.size());
    bool hasSwitch = false;
    const auto instructionCount = static_cast<std::uint32_t>(instructions.size());
    for (std::uint32_t i = 0; i < instructionCount; ++i) {
        const std::uint32_t* instruction = words + instructions[i].wordIndex;
        const std::uint32_t opcode = spirvOpcode(instruction[0]);
        const std::uint32_t instructionWords = spirvWordCount(instruction[0]);
        if (!isSupported(opcode)) {
            return spirvFail("%s is not supported yet.", spirvOpcodeName(opcode));
        }
        if (instructionWords < minimumWordCount(opcode)) {
            return spirvFail("SPIR-V Parsing error. Instruction %u (%s) has too few words.", i,
                             spirvOpcodeName(opcode));
        }

        if (spirvHasResultType(opcode)) {
            const std::uint32_t typeId = instruction[1];
            if (typeId >= bound) {
                return spirvFail("SPIR-V Parsing error. Invalid Type ID: %u.", typeId);
            }
            if (definitions[typeId] == SpirvNone) {
                return spirvFail("SPIR-V Parsing error. Result %u is not valid.", typeId);
            }
            // The type counts as used by the result, which also puts it earlier in the evaluation
            // order.
            addEdge(definitions[typeId], i);
            // Remembers the first integer OpConstant in the module. The optimizer uses it as the
            // selector of folded switches; these have no cases left, so its value does not matter.
            if (opcode == SpirvOp::OpConstant && switchConstantId == SpirvNone &&
                spirvOpcode(words[instructions[definitions[typeId]].wordIndex]) == SpirvOp::OpTypeInt) {
                switchConstantId = instruction[2];
            }
        }

        SpirvOperandLayout layout;
        if (spirvOperandLayout(opcode, layout) && layout.idCount != 0) {
            bool valid = true;
            // The visitor runs through to the end, so valid makes it pass over the remaining ids
            // after the first failure, and one error is reported.
            spirvVisitOperands(instruction, instructionWords, layout, [&](std::uint32_t id) {
                if (!valid) {
                    return;
                }
                if (id >= bound) {
                    valid = spirvFail("SPIR-V Parsing error. Invalid Operand ID: %u.", id);
                } else if (definitions[id] == SpirvNone) {
                    valid = spirvFail("SPIR-V Parsing error. Result %u is not valid.", id);
                } else {
                    addEdge(definitions[id], i);
                }
            });
            if (!valid) {
                return false;
            }
        }

        // The layout covers just the incoming values, so the parents at words 4, 6 and so on are
        // linked here. These edges put the OpPhi after its parent labels, and thereby after the
        // branches that name them.
        if (opcode == SpirvOp::OpPhi && instructionWords >= 4) {
            for (std::uint32_t word = 3; word + 1 < instructionWords; word += 2) {
                const std::uint32_t parent = instruction[word + 1];
                if (!isDefined(parent)) {
                    return spirvFail("SPIR-V Parsing error. Invalid Parent ID: %u.", parent);
                }
                addEdge(definitions[parent], i);
            }
        }

        SpirvBlockTargets targets;
        if (spirvBlockTargets(opcode, targets)) {
            bool valid = true;
            spirvVisitBlockTargets(instruction, instructionWords, targets, [&](std::uint32_t label) {
                if (!valid) {
                    return;
                }
                if (!isDefined(label)) {
                    valid = spirvFail("SPIR-V Parsing error. Invalid Operand ID: %u.", label);
                } else {
                    // The edge runs from the branch to the label, so the branch is evaluated
                    // first. Labels get no other incoming edges: their in-degree is the number of
                    // target words naming them, which removeBlockEdge counts down.
                    addEdge(i, definitions[label]);
                }
            });
            if (!valid) {
                return false;
            }
            hasSwitch = hasSwitch || opcode == SpirvOp::OpSwitch;
        }

        // Word 2 can be read because OpDecorate has at least 3 words. The SpecId number sits at
        // word 3 and needs a check of its own.
        if (opcode == SpirvOp::OpDecorate && instruction[2] == SpirvDecorationSpecId) {
            if (instructionWords < 4) {
                return spirvFail("SPIR-V Parsing error. Instruction %u (%s) has too few words.", i,
                                 spirvOpcodeName(opcode));
            }
            const std::uint32_t target = instruction[1];
            if (!isDefined(target)) {
                return spirvFail("SPIR-V Parsing error. Invalid Operand ID: %u.", target);
            }
            const std::uint32_t specId = instruction[3];
            // The table is indexed by specId: a lone SpecId of 1000 allocates 1001 slots, so the
            // number is limited.
            if (specId > MaxSpecId) {
                return spirvFail("SPIR-V Parsing error. SpecId %u is above the limit of %u.", specId, MaxSpecId);
            }
            if (specConstants.size() <= specId) {
                specConstants.resize(specId + 1);
            }
            specConstants[specId] = SpirvSpecConstantSlot{definitions[target], i};
        }
    }

    // Without a switch nothing will need the constant, so its absence is an error just for modules
    // that have one.
    if (hasSwitch && switchConstantId == SpirvNone) {
        return spirvFail("Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
                         "automatically is not supported yet.");
    }
    return true;
}

// Third pass. The order it produces is by level, then by index, and so does not depend on how the
// edges were stored.
bool SpirvParser::sortInstructions() {
    const auto instructionCount = static_cast<std::uint32_t>(instructions.size());
    inDegrees.assign(instructionCount, 0);
    useCounts.assign(instructionCount, 0);
    for (std::uint32_t i = 0; i < instructionCount; ++i) {
        for (std::uint32_t e = instructions[i].firstEdge; e != SpirvNone; e = edges[e].next) {
            // An OpIAdd of %a and %a gets an in-degree of 3, two operands and the type, and adds 2
            // to the use count of %a.
            ++inDegrees[edges[e].target];
            ++useCounts[i];
        }
    }

    // Kahn's algorithm: any order it finds is only used to compute the levels.
    std::vector<std::uint32_t> remaining = inDegrees;
    std::vector<std::uint32_t> stack;
    std::vector<std::uint32_t> kahnOrder;
    kahnOrder.reserve(instructionCount);
    for (std::uint32_t i = 0; i < instructionCount; ++i) {
        if (remaining[i] == 0) {
            stack.push_back(i);
        }
    }
    while (!stack.empty()) {
        const std::uint32_t top = stack.back();
        stack.pop_back();
        kahnOrder.push_back(top);
        for (std::uint32_t e = instructions[top].firstEdge; e != SpirvNone; e = edges[e].next) {
            // An instruction is pushed when its last incoming edge is used up, so it enters the
            // order once and after all its sources.
            if (--remaining[edges[e].target] == 0) {
                stack.push_back(edges[e].target);
            }
        }
    }
    // Instructions on a cycle, or reachable from one, keep a count above 0 and do not enter the
    // order, which leaves it short.
    if (kahnOrder.size() < instructionCount) {
        return spirvFail(
            "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly "
            "from loop operations).");
    }

    // Level: the length of the longest edge path that reaches an instruction.
    std::vector<std::uint32_t> levels(instructionCount, 0);
    std::uint32_t levelCount = instructionCount == 0 ? 0 : 1;
    // In this order the level of from is final before it is passed on. With edges a to b, b to d
    // and a to d, the levels are 0, 1 and 2: the longer path decides for d.
    for (std::uint32_t from : kahnOrder) {
        for (std::uint32_t e = instructions[from].firstEdge; e != SpirvNone; e = edges[e].next) {
            levels[edges[e].target] = std::max(levels[edges[e].target], levels[from] + 1);
            levelCount = std::max(levelCount, levels[edges[e].target] + 1);
        }
    }

    // By level, then by index: a counting sort over the levels keeps indexes ascending.
    std::vector<std::uint32_t> starts(levelCount + 1, 0);
    for (std::uint32_t level : levels) {
        // Counted one place up, so that the running sum below leaves in starts[level] the number
        // of instructions on lower levels.
        ++starts[level + 1];
    }
    for (std::uint32_t level = 0; level < levelCount; ++level) {
        starts[level + 1] += starts[level];
    }
    evaluationOrder.assign(instructionCount, 0);
    for (std::uint32_t i = 0; i < instructionCount; ++i) {
        // For the levels 0, 1, 0, 2 the starts are 0, 2, 3 and the resulting order is 0, 2, 1, 3.
        // Each placement moves the start of its level on by one.
        evaluationOrder[starts[levels[i]]++] = i;
    }
    return true;
}

} // namespace Lanth
