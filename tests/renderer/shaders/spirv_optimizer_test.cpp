/*
 * Runs SpirvOptimizer::run on parsed fixtures and on modules assembled from text, and checks its
 * result, its messages on stderr and the bytes it gives. Most tests go through specialise, which
 * splits a successful output into instructions for the lookup helpers. Ids are looked up by name
 * in the input words, because optimising drops the names but leaves the ids as they were. The
 * global allocation functions are replaced to count allocations per thread, a count that only the
 * thread test reads. One parsed module serves many runs, each with its own output.
 */
#include "lanth/shaders/spirv_optimizer.hpp"

#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// Allocations of the calling thread, to show that warm runs allocate nothing.
namespace {
// One counter per thread, so that threads running at the same time do not add to each other's
// count.
thread_local std::size_t threadAllocations = 0;

// malloc(0) may return null, which would look like a lack of memory here, so an empty request asks
// for one byte. The throwing forms of operator new must not return null, hence the exception.
void* countedAllocation(std::size_t size) {
    ++threadAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* countedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
    ++threadAllocations;
    const auto align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // requires: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32.
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) {
        return memory;
    }
    throw std::bad_alloc();
}
} // namespace

// These replacements hold for the whole program that this file is linked into, not only for its
// own tests. The new and delete forms have to be kept as a set: memory from malloc or
// aligned_alloc must end in free.
void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return countedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return countedAlignedAllocation(size, alignment);
}
// The shared helper reports failure by throwing. The exception has to be caught here, since one
// that leaves a noexcept function ends the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedAllocation(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    // Forwards to the single-object form, so the allocation is counted once.
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return countedAlignedAllocation(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}
// The nothrow forms of delete are called when a constructor throws inside a nothrow new
// expression.
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
// The size is ignored, since free needs only the pointer.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
// Memory from aligned_alloc is released by plain free, so the alignment is not needed either.
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}

namespace {

using Lanth::SpirvNone;
using Lanth::SpirvOptimizer;
using Lanth::SpirvParser;
using Lanth::SpirvSpecConstant;
using lanth_test::Instruction;
using lanth_test::StderrCapture;

// Opcodes as they stand in the low 16 bits of an instruction's first word. The tests build
// expected first words from them with the word count above: (2u << 16) | opBranch is 0x000200F9.
constexpr std::uint32_t opSource = 3, opName = 5, opMemberName = 6, opConstant = 43, opSpecConstant = 50,
                        opDecorate = 71, opSelectionMerge = 247, opLabel = 248, opBranch = 249,
                        opBranchConditional = 250, opSwitch = 251, opPhi = 245;

// The outcome of one run. When ok is false, instructions stays empty and bytes holds whatever the
// run left in its output.
struct Specialised {
    bool ok = false;
    std::string messages;
    std::vector<std::uint8_t> bytes;
    std::vector<Instruction> instructions;
};

Specialised specialise(const SpirvParser& parser, const std::vector<SpirvSpecConstant>& constants, bool optimize) {
    Specialised result;
    // The capture has to exist before the run, so that the messages of the run land in it.
    StderrCapture capture;
    result.ok = SpirvOptimizer::run(parser, constants.data(), static_cast<std::uint32_t>(constants.size()),
                                    result.bytes, optimize);
    // Read after successful runs too, which lets a test assert that nothing was printed.
    result.messages = capture.text();
    // A failed run leaves an unfinished working copy. Deleted instructions in it may have lost
    // their word counts, so it cannot be walked from one instruction to the next.
    if (result.ok) {
        result.instructions = lanth_test::instructionsOf(lanth_test::toWords(result.bytes));
    }
    return result;
}

bool hasLabel(const std::vector<Instruction>& instructions, std::uint32_t id) {
    for (const Instruction& instruction : instructions) {
        // OpLabel has no result type, so its id is word 1. Instructions with a type have their id
        // in word 2.
        if (instruction.opcode == opLabel && instruction.words[1] == id) {
            return true;
        }
    }
    return false;
}

// The instruction that ends the block of the label, in the given instructions.
const Instruction* terminatorOf(const std::vector<Instruction>& instructions, std::uint32_t label) {
    // Each label switches this on or off, so only the wanted block is searched. Opcodes 249 to 255
    // run from OpBranch to OpUnreachable; OpSelectionMerge is 247 and is passed over. The pointer
    // returned points into the given vector, and it is null when the label is gone.
    bool inBlock = false;
    for (const Instruction& instruction : instructions) {
        if (instruction.opcode == opLabel) {
            inBlock = instruction.words[1] == label;
        } else if (inBlock && instruction.opcode >= 249 && instruction.opcode <= 255) {
            return &instruction;
        }
    }
    return nullptr;
}

// The opcode of the instruction before, 0 for the first one.
std::uint32_t opcodeBefore(const std::vector<Instruction>& instructions, const Instruction* instruction) {
    // The pointer must come from this very vector, because the neighbour is found by stepping back
    // one element. The comparison with the front keeps that step from leaving the array.
    return instruction == &instructions.front() ? 0 : (instruction - 1)->opcode;
}

// Parses the specialise fixture anew for each test. The tests then run the optimiser on this
// parser as often as they like, since a run takes it as const.
class SpirvOptimizerFixtures : public testing::Test {
protected:
    void SetUp() override {
        words = lanth_test::loadFixture("specialise");
        ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
        names = lanth_test::namedIds(words);
    }
    std::uint32_t id(const std::string& name) const { return names.at(name); }

    std::vector<std::uint32_t> words;
    SpirvParser parser;
    std::map<std::string, std::uint32_t> names;
};

TEST_F(SpirvOptimizerFixtures, NoConstantsWithoutOptimisingCopiesTheModule) {
    const Specialised result = specialise(parser, {}, false);
    ASSERT_TRUE(result.ok) << result.messages;
    // With nothing to patch and nothing to drop, the output has to match the input byte for byte.
    EXPECT_EQ(result.bytes, lanth_test::toBytes(words));

    const std::vector<std::uint32_t> graph = lanth_test::loadFixture("graph");
    SpirvParser graphParser;
    ASSERT_TRUE(graphParser.parse(graph.data(), graph.size() * 4));
    EXPECT_EQ(specialise(graphParser, {}, false).bytes, lanth_test::toBytes(graph));
}

TEST_F(SpirvOptimizerFixtures, PatchingWithoutOptimisingOnlyReplacesTheConstants) {
    // The module has no SpecId 9, so that entry is passed over without a message. The value for
    // weight is the bit pattern of the float 1.0, since values are given as raw words.
    const Specialised result = specialise(parser, {{0, {1}}, {1, {7}}, {9, {3}}, {2, {0x3F800000}}}, false);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(lanth_test::validationError(result.bytes), "");
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opSpecConstant), 0u);
    const Instruction* mode = lanth_test::definitionOf(result.instructions, id("mode"));
    ASSERT_NE(mode, nullptr);
    // Patching keeps the four words and changes the opcode and the value. The type is taken from
    // the output itself, so this line does not check it.
    EXPECT_EQ(mode->words, (std::vector<std::uint32_t>{(4u << 16) | opConstant, mode->words[1], id("mode"), 1}));
    EXPECT_EQ(lanth_test::definitionOf(result.instructions, id("weight"))->words[3], 0x3F800000u);
    for (const Instruction& instruction : result.instructions) {
        // Word 2 of OpDecorate is the decoration. The opcode is tested first because shorter
        // instructions have no word 2 to read.
        EXPECT_FALSE(instruction.opcode == opDecorate && instruction.words[2] == Lanth::SpirvDecorationSpecId);
    }
    // Nothing else changes: the input less its three SpecId decorations (four words each).
    EXPECT_EQ(result.bytes.size(), words.size() * 4 - 3 * 16);
    // Both branches stay although a condition is now constant: folding belongs to the optimising
    // run, as does dropping names and source.
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opBranchConditional), 2u);
    EXPECT_GT(lanth_test::countOpcode(result.instructions, opName), 0u);
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opMemberName), 1u);
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opSource), 1u);
}

TEST_F(SpirvOptimizerFixtures, OptimisingDropsNamesAndSource) {
    const Specialised result = specialise(parser, {}, true);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(lanth_test::validationError(result.bytes), "");
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opName), 0u);
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opMemberName), 0u);
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opSource), 0u);
    // Unpatched spec constants are variable: no branch folds.
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opBranchConditional), 2u);
    // All three constants keep their OpSpecConstant form, because no value was given for them.
    EXPECT_EQ(lanth_test::countOpcode(result.instructions, opSpecConstant), 3u);
}

TEST_F(SpirvOptimizerFixtures, TrueBranchCollapsesWithItsMerge) {
    // SpecId 0 is mode, and the value 1 makes isOne true, so entry goes to b1.
    const Specialised result = specialise(parser, {{0, {1}}, {1, {0}}, {2, {0x3F000000}}}, true);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(lanth_test::validationError(result.bytes), "");
    const auto& out = result.instructions;

    const Instruction* entryEnd = terminatorOf(out, id("entry"));
    ASSERT_NE(entryEnd, nullptr);
    // The four words of the conditional branch become two.
    EXPECT_EQ(entryEnd->words, (std::vector<std::uint32_t>{(2u << 16) | opBranch, id("b1")}));
    // OpSelectionMerge may stand only directly before a conditional branch or a switch, so it has
    // to go together with the branch it announced.
    EXPECT_NE(opcodeBefore(out, entryEnd), opSelectionMerge);
    // The untaken block, and the block only it reached, are gone with what they held.
    EXPECT_FALSE(hasLabel(out, id("b2")));
    EXPECT_FALSE(hasLabel(out, id("b3")));
    EXPECT_EQ(lanth_test::definitionOf(out, id("scaled")), nullptr);
    EXPECT_TRUE(hasLabel(out, id("m1")));
    // Its OpPhi keeps the taken block's pair only.
    const Instruction* tint = lanth_test::definitionOf(out, id("tint"));
    ASSERT_NE(tint, nullptr);
    // Three words for the opcode, type and result plus one value and parent pair make five.
    ASSERT_EQ(tint->words.size(), 5u);
    EXPECT_EQ(tint->words[4], id("b1"));
    // The condition lost its only use.
    EXPECT_EQ(lanth_test::definitionOf(out, id("isOne")), nullptr);
    // The branch on a loaded value is left alone.
    const Instruction* m2End = terminatorOf(out, id("m2"));
    ASSERT_NE(m2End, nullptr);
    EXPECT_EQ(m2End->opcode, opBranchConditional);
    // A branch that is not folded needs its merge instruction, so both stay together.
    EXPECT_EQ(opcodeBefore(out, m2End), opSelectionMerge);
    EXPECT_TRUE(hasLabel(out, id("b4")));
    EXPECT_NE(lanth_test::definitionOf(out, id("sum")), nullptr);
}

TEST_F(SpirvOptimizerFixtures, FalseBranchKeepsTheOtherPair) {
    // Mode is 5, not 1, so isOne is false. The other two constants get no value and remain
    // variable.
    const Specialised result = specialise(parser, {{0, {5}}}, true);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(lanth_test::validationError(result.bytes), "");
    const auto& out = result.instructions;
    EXPECT_EQ(terminatorOf(out, id("entry"))->words, (std::vector<std::uint32_t>{(2u << 16) | opBranch, id("b2")}));
    EXPECT_FALSE(hasLabel(out, id("b1")));
    EXPECT_TRUE(hasLabel(out, id("b2")));
    EXPECT_TRUE(hasLabel(out, id("b3")));
    const Instruction* tint = lanth_test::definitionOf(out, id("tint"));
    ASSERT_EQ(tint->words.size(), 5u);
    EXPECT_EQ(tint->words[3], id("scaled"));
    // The parent is b3 and not b2: the branch goes to b2, which leads on to b3, and that block
    // enters m1.
    EXPECT_EQ(tint->words[4], id("b3"));
}

TEST_F(SpirvOptimizerFixtures, SwitchesKeepOneTarget) {
    // The value given to SpecId 1, the target block that must remain and the ones that must go.
    struct Case {
        std::uint32_t pick;
        const char* kept;
        std::vector<const char*> gone;
    };
    // The values 1 and 0 match literals of the switch. The value 7 matches none and takes the
    // default, d2.
    const Case cases[] = {
        {1, "c1", {"c0", "d2"}},
        {0, "c0", {"c1", "d2"}},
        {7, "d2", {"c0", "c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        // SpecId 0 is the same in each case, so only the switch differs between them.
        const Specialised result = specialise(parser, {{0, {1}}, {1, {c.pick}}}, true);
        ASSERT_TRUE(result.ok) << result.messages;
        EXPECT_EQ(lanth_test::validationError(result.bytes), "");
        const Instruction* m1End = terminatorOf(result.instructions, id("m1"));
        ASSERT_NE(m1End, nullptr);
        // A folded switch stays an OpSwitch with three words: opcode, selector and default target.
        // Without literals the selector's value no longer matters, so the parser's switch constant
        // stands in for the original one.
        EXPECT_EQ(m1End->words,
                  (std::vector<std::uint32_t>{(3u << 16) | opSwitch, parser.getSwitchConstantId(), id(c.kept)}));
        // Unlike a folded branch, the folded switch keeps its merge instruction, because it is
        // still an OpSwitch.
        EXPECT_EQ(opcodeBefore(result.instructions, m1End), opSelectionMerge);
        EXPECT_EQ(parser.getSwitchConstantId(), id("int_0"));
        EXPECT_TRUE(hasLabel(result.instructions, id(c.kept)));
        for (const char* gone : c.gone) {
            EXPECT_FALSE(hasLabel(result.instructions, id(gone))) << gone;
        }
        // The taken target still leads to the merge block, so that block keeps an edge.
        EXPECT_TRUE(hasLabel(result.instructions, id("m2")));
    }
}

TEST(SpirvOptimizer, ModuleWithoutInstructionsGivesItsHeader) {
    // The five header words are the magic number, version, generator, id bound and schema, 20
    // bytes in all.
    const std::vector<std::uint32_t> header = {0x07230203, 0x00010000, 7, 1, 0};
    SpirvParser parser;
    ASSERT_TRUE(parser.parse(header.data(), 20));
    for (bool optimize : {false, true}) {
        // The output starts longer than the result and filled with other bytes, which shows that a
        // run replaces and shrinks it instead of appending to it.
        std::vector<std::uint8_t> output(100, 0xAB);
        EXPECT_TRUE(SpirvOptimizer::run(parser, nullptr, 0, output, optimize));
        EXPECT_EQ(output, lanth_test::toBytes(header));
    }
}

TEST(SpirvOptimizer, RefusesAModuleThatDidNotParse) {
    // The magic number with its bytes in reverse order, which the parser refuses.
    const std::vector<std::uint32_t> header = {0x03022307, 0x00010000, 7, 1, 0};
    SpirvParser parser;
    {
        // This capture ends with the block, so that the parser's message is not mixed with the one
        // checked below.
        StderrCapture capture;
        ASSERT_FALSE(parser.parse(header.data(), 20));
    }
    std::vector<std::uint8_t> output;
    StderrCapture capture;
    EXPECT_FALSE(SpirvOptimizer::run(parser, nullptr, 0, output, true));
    EXPECT_EQ(capture.text(), "Optimization error. The module was not parsed successfully.\n");
}

// A module with a 32-bit constant under SpecId 0 and a 64-bit one under SpecId 4. The branch
// depends on a comparison of the 64-bit values, and the named block hit shows whether it was
// folded.
constexpr const char* patchModule = R"(
               OpCapability Shader
               OpCapability Int64
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main" %out
               OpExecutionMode %main OriginUpperLeft
               OpName %hit "hit"
               OpName %long_sc "long_sc"
               OpDecorate %out Location 0
               OpDecorate %sc SpecId 0
               OpDecorate %long_sc SpecId 4
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
       %long = OpTypeInt 64 0
       %bool = OpTypeBool
    %ptr_out = OpTypePointer Output %int
        %out = OpVariable %ptr_out Output
         %sc = OpSpecConstant %int 0
    %long_sc = OpSpecConstant %long 0
     %long_5 = OpConstant %long 5
       %main = OpFunction %void None %fn
      %entry = OpLabel
          %c = OpIEqual %bool %long_sc %long_5
               OpSelectionMerge %merge None
               OpBranchConditional %c %hit %merge
        %hit = OpLabel
               OpStore %out %sc
               OpBranch %merge
      %merge = OpLabel
               OpReturn
               OpFunctionEnd
)";

TEST(SpirvOptimizer, PatchingFailures) {
    const std::vector<std::uint32_t> words = lanth_test::assemble(patchModule);
    SpirvParser parser;
    ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
    struct Case {
        const char* name;
        std::vector<SpirvSpecConstant> constants;
        const char* message; // empty: succeeds
    };
    // The first patch turns OpSpecConstant into OpConstant, so the second one for the same SpecId
    // finds opcode 43 and is refused. A 64-bit constant takes exactly two words; one or three
    // fail. An unknown SpecId is skipped, whether it lies in a gap between known ones, as 3 does,
    // or far beyond them, as 100000 does.
    const Case cases[] = {
        {"the same SpecId twice", {{0, {1}}, {0, {2}}}, "Optimization error. Can't patch opCode 43.\n"},
        {"one word for a 64-bit constant",
         {{4, {5}}},
         "Optimization error. Value count for specialization constant 4 differs from the expected size.\n"},
        {"three words for a 64-bit constant",
         {{4, {5, 0, 0}}},
         "Optimization error. Value count for specialization constant 4 differs from the expected size.\n"},
        {"two words for a 64-bit constant", {{4, {5, 0}}}, ""},
        {"a SpecId the module does not have", {{3, {1}}, {100000, {1}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Specialised result = specialise(parser, c.constants, true);
        EXPECT_EQ(result.messages, c.message);
        // A case expects success exactly when its message is empty.
        EXPECT_EQ(result.ok, std::string(c.message).empty());
        if (result.ok) {
            EXPECT_EQ(lanth_test::validationError(result.bytes), "");
        } else {
            // The unfinished working copy stays at full length.
            EXPECT_EQ(result.bytes.size(), words.size() * 4);
        }
    }

    // A SpecId on a variable (the validator refuses that module, the parser does not).
    std::string text = patchModule;
    // Inserted just before the first type, so it lands among the decorations, which have to come
    // before types in a module.
    text.insert(text.find("       %void"), "OpDecorate %out SpecId 6\n");
    const std::vector<std::uint32_t> variableWords = lanth_test::assemble(text);
    SpirvParser variableParser;
    ASSERT_TRUE(variableParser.parse(variableWords.data(), variableWords.size() * 4));
    const Specialised variable = specialise(variableParser, {{6, {1}}}, true);
    EXPECT_FALSE(variable.ok);
    // Opcode 59 is OpVariable, which has no constant value to replace.
    EXPECT_EQ(variable.messages, "Optimization error. Can't patch opCode 59.\n");

    // A patched 64-bit constant holds its words but is never folded: the branch stays.
    const Specialised patched = specialise(parser, {{4, {5, 0}}}, true);
    const auto names = lanth_test::namedIds(words);
    const Instruction* longConstant = lanth_test::definitionOf(patched.instructions, names.at("long_sc"));
    ASSERT_NE(longConstant, nullptr);
    // Five words: opcode, type, result and the two halves of the value, low half first, so 5 is
    // stored as 5, 0.
    EXPECT_EQ(longConstant->words.size(), 5u);
    EXPECT_EQ(longConstant->words[0] & 0xFFFF, opConstant);
    EXPECT_EQ(longConstant->words[3], 5u);
    EXPECT_EQ(longConstant->words[4], 0u);
    EXPECT_EQ(lanth_test::countOpcode(patched.instructions, opBranchConditional), 1u);
    EXPECT_TRUE(hasLabel(patched.instructions, names.at("hit")));
}

TEST(SpirvOptimizer, SpecConstantWithoutValueWords) {
    // OpSpecConstant cut to its result: three words.
    std::vector<std::uint32_t> words = lanth_test::assemble(patchModule);
    const auto names = lanth_test::namedIds(words);
    // The walk starts after the five header words and steps by the word count in the high 16 bits
    // of each instruction.
    for (std::size_t position = 5; position < words.size(); position += words[position] >> 16) {
        if ((words[position] & 0xFFFF) == opSpecConstant && words[position + 2] == names.at("long_sc")) {
            // The count falls from five to three and the two value words are erased, so count and
            // words still agree and later instructions start where the walk of the parser expects
            // them.
            words[position] = (3u << 16) | opSpecConstant;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(position) + 3,
                        words.begin() + static_cast<std::ptrdiff_t>(position) + 5);
            break;
        }
    }
    SpirvParser parser;
    ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
    // The empty value list fits the zero value words that are left, so the failure expected here
    // is about the instruction's own length and not about the number of values.
    const Specialised result = specialise(parser, {{4, {}}}, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages, "Optimization error. Specialization constant has less words than expected.\n");
}

// One expression to fold, together with the switch that makes its value visible.
struct FoldCase {
    const char* expression; // defines %v
    const char* selector;   // turns %v into the int %s
    std::int64_t expected;  // the switch literal that must be taken
    bool folds;
};

// Builds a switch whose only literal is the expected value and leads to hit, while the default
// leads to miss. A wrong result would keep miss and fail the test. The constant zero is the first
// integer constant declared, so it is the one that a folded switch names.
std::string foldModule(const FoldCase& c) {
    return std::string(R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main"
               OpExecutionMode %main OriginUpperLeft
               OpName %hit "hit"
               OpName %miss "miss"
               OpName %zero "zero"
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
       %uint = OpTypeInt 32 0
       %bool = OpTypeBool
      %float = OpTypeFloat 32
       %zero = OpConstant %int 0
        %one = OpConstant %int 1
       %true = OpConstantTrue %bool
      %false = OpConstantFalse %bool
      %i_m7 = OpConstant %int -7
       %i_2 = OpConstant %int 2
      %i_m2 = OpConstant %int -2
       %i_7 = OpConstant %int 7
       %i_0 = OpConstant %int 0
      %i_m1 = OpConstant %int -1
       %i_1 = OpConstant %int 1
      %i_33 = OpConstant %int 33
      %i_m8 = OpConstant %int -8
       %i_3 = OpConstant %int 3
       %i_5 = OpConstant %int 5
      %i_12 = OpConstant %int 12
      %i_10 = OpConstant %int 10
     %i_max = OpConstant %int 2147483647
     %i_min = OpConstant %int -2147483648
   %i_65536 = OpConstant %int 65536
       %u_0 = OpConstant %uint 0
       %u_2 = OpConstant %uint 2
       %u_7 = OpConstant %uint 7
      %u_31 = OpConstant %uint 31
     %u_top = OpConstant %uint 0x80000000
     %u_all = OpConstant %uint 0xFFFFFFFF
     %u_m7 = OpConstant %uint 0xFFFFFFF9
     %f_one = OpConstant %float 1
       %main = OpFunction %void None %fn
      %entry = OpLabel
)") +
           "%v = " + c.expression + "\n%s = " + c.selector + "\n" + "OpSelectionMerge %merge None\nOpSwitch %s %miss " +
           std::to_string(c.expected) + " %hit\n" + R"(
        %hit = OpLabel
               OpBranch %merge
       %miss = OpLabel
               OpBranch %merge
      %merge = OpLabel
               OpReturn
               OpFunctionEnd
)";
}

// These turn the value into the signed integer that the switch selects on. They have to be folded
// as well, so each folding case checks a chain of two operations: a true comparison passes through
// OpSelect as 1, a false one as 0.
constexpr const char* asInt = "OpBitcast %int %v";
constexpr const char* fromBool = "OpSelect %int %v %one %zero";

TEST(SpirvOptimizer, FoldsIntegerAndBooleanExpressions) {
    // Arithmetic is 32-bit and wraps: 65536 * 65536 gives 0, and 2147483647 + 1 gives -2147483648.
    // Shift counts keep their low five bits, so 33 shifts by 1: 1 becomes 2 and -8 becomes -4.
    // Signed division rounds towards zero, -7 / 2 = -3, while the same bits unsigned are
    // 4294967289 and give 2147483644. In the row with OpCopyObject the bitcast itself can be
    // folded, but the copy is not, so the switch stays.
    const FoldCase cases[] = {
        {"OpShiftLeftLogical %int %i_1 %i_33", asInt, 2, true},
        {"OpSDiv %int %i_m7 %i_2", asInt, -3, true},
        {"OpSDiv %int %i_7 %i_m2", asInt, -3, true},
        {"OpUDiv %uint %u_m7 %u_2", asInt, 2147483644, true},
        {"OpShiftRightArithmetic %int %i_m8 %i_33", asInt, -4, true},
        {"OpShiftRightLogical %uint %u_top %u_31", asInt, 1, true},
        {"OpIMul %int %i_65536 %i_65536", asInt, 0, true},
        {"OpISub %int %i_3 %i_5", asInt, -2, true},
        {"OpIAdd %int %i_max %i_1", asInt, -2147483648LL, true},
        {"OpBitwiseXor %int %i_12 %i_10", asInt, 6, true},
        {"OpBitwiseAnd %int %i_12 %i_10", asInt, 8, true},
        {"OpBitwiseOr %int %i_12 %i_10", asInt, 14, true},
        {"OpNot %int %i_0", asInt, -1, true},
        {"OpBitcast %int %u_all", "OpCopyObject %int %v", -1, false},
        {"OpSelect %int %true %i_7 %i_2", asInt, 7, true},
        {"OpSelect %int %false %i_7 %i_2", asInt, 2, true},
        {"OpSLessThan %bool %i_m1 %i_0", fromBool, 1, true},
        {"OpULessThan %bool %u_all %u_0", fromBool, 0, true},
        {"OpSGreaterThanEqual %bool %i_0 %i_m1", fromBool, 1, true},
        {"OpUGreaterThan %bool %u_all %u_0", fromBool, 1, true},
        {"OpSLessThanEqual %bool %i_5 %i_5", fromBool, 1, true},
        {"OpUGreaterThanEqual %bool %u_0 %u_7", fromBool, 0, true},
        {"OpIEqual %bool %i_5 %i_5", fromBool, 1, true},
        {"OpINotEqual %bool %i_5 %i_5", fromBool, 0, true},
        {"OpLogicalAnd %bool %true %false", fromBool, 0, true},
        {"OpLogicalOr %bool %true %false", fromBool, 1, true},
        {"OpLogicalEqual %bool %false %false", fromBool, 1, true},
        {"OpLogicalNotEqual %bool %true %false", fromBool, 1, true},
        {"OpLogicalNot %bool %false", fromBool, 1, true},
        // No defined result: left variable, and nothing traps.
        {"OpSDiv %int %i_7 %i_0", asInt, 0, false},
        {"OpUDiv %uint %u_7 %u_0", asInt, 0, false},
        {"OpSDiv %int %i_min %i_m1", asInt, -2147483648LL, false},
        // Not in the folding table, or not 32-bit integers.
        {"OpSRem %int %i_7 %i_2", asInt, 1, false},
        {"OpBitcast %int %f_one", asInt, 1065353216, false},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.expression);
        const std::vector<std::uint32_t> words = lanth_test::assemble(foldModule(c));
        // The input is validated first, so that a mistake in a row's text is not taken for a fault
        // in the output.
        ASSERT_EQ(lanth_test::validationError(words), "");
        SpirvParser parser;
        ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
        // No values are given: the operands are ordinary constants, and these alone are enough to
        // fold.
        const Specialised result = specialise(parser, {}, true);
        ASSERT_TRUE(result.ok) << result.messages;
        EXPECT_EQ(lanth_test::validationError(result.bytes), "");
        const auto names = lanth_test::namedIds(words);
        // With exactly one switch in the output, the checks in the loop below run exactly once.
        ASSERT_EQ(lanth_test::countOpcode(result.instructions, opSwitch), 1u);
        for (const Instruction& instruction : result.instructions) {
            if (instruction.opcode != opSwitch) {
                continue;
            }
            if (c.folds) {
                EXPECT_EQ(instruction.words,
                          (std::vector<std::uint32_t>{(3u << 16) | opSwitch, names.at("zero"), names.at("hit")}));
                EXPECT_FALSE(hasLabel(result.instructions, names.at("miss")));
            } else {
                // The full switch has five words: opcode, selector, default, one literal and its
                // target.
                EXPECT_EQ(instruction.words.size(), 5u);
                EXPECT_TRUE(hasLabel(result.instructions, names.at("miss")));
            }
        }
    }
}

// The first integer constant stands in every folded switch; it stays even
// when its only other uses go first.
TEST(SpirvOptimizer, SwitchConstantOutlivesItsOtherUses) {
    const std::vector<std::uint32_t> words = lanth_test::assemble(R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main" %out
               OpExecutionMode %main OriginUpperLeft
               OpName %k "k"
               OpDecorate %out Location 0
               OpDecorate %sc SpecId 0
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
    %ptr_out = OpTypePointer Output %int
        %out = OpVariable %ptr_out Output
          %k = OpConstant %int 9
         %sc = OpSpecConstant %int 0
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpSelectionMerge %merge None
               OpSwitch %sc %merge 1 %uses
       %uses = OpLabel
          %x = OpIAdd %int %k %k
               OpStore %out %x
               OpBranch %merge
      %merge = OpLabel
               OpReturn
               OpFunctionEnd
)");
    // Here k is the first integer constant, with the value 9. Any value will do, since a folded
    // switch has only its default.
    SpirvParser parser;
    ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
    ASSERT_EQ(parser.getSwitchConstantId(), lanth_test::namedIds(words).at("k"));
    // The value 2 matches no literal, so the switch takes its default and the block uses is
    // deleted. The addition in it held both ordinary uses of k, yet the folded switch names k, so
    // its definition has to remain.
    const Specialised result = specialise(parser, {{0, {2}}}, true);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(lanth_test::validationError(result.bytes), "");
    EXPECT_NE(lanth_test::definitionOf(result.instructions, parser.getSwitchConstantId()), nullptr);
}

TEST(SpirvOptimizer, OperandOfADeletedBlockIsNotSolved) {
    // Only reachable code may use a value; here a later block uses one from a
    // block that is removed before the value is evaluated.
    const std::vector<std::uint32_t> words = lanth_test::assemble(R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main"
               OpExecutionMode %main OriginUpperLeft
               OpName %v "v"
               OpDecorate %sc SpecId 0
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
       %bool = OpTypeBool
          %k = OpConstant %int 1
         %sc = OpSpecConstant %int 0
       %main = OpFunction %void None %fn
      %entry = OpLabel
          %c = OpIEqual %bool %sc %k
               OpSelectionMerge %merge None
               OpBranchConditional %c %merge %dead
       %dead = OpLabel
               OpBranch %after
      %after = OpLabel
          %w = OpPhi %int %k %dead
          %v = OpIAdd %int %w %k
               OpBranch %merge
      %merge = OpLabel
          %u = OpPhi %int %k %entry %k %after
          %x = OpIAdd %int %v %u
               OpReturn
               OpFunctionEnd
)");
    SpirvParser parser;
    ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
    // With sc equal to k the condition is true and dead loses its edge. That deletes dead, then
    // after and the value v in it. The block merge lives on, and evaluating x there asks for v.
    const Specialised result = specialise(parser, {{0, {1}}}, true);
    EXPECT_FALSE(result.ok);
    // The message gives the operand as an id number, so it is looked up by name from the input.
    EXPECT_EQ(result.messages, "Error in resolution of the operations. Operand " +
                                   std::to_string(lanth_test::namedIds(words).at("v")) + " was not solved.\n");
}

// Compile threads specialise one parsed module at once; every thread gets the
// bytes one thread alone gets, and warm runs allocate nothing.
TEST_F(SpirvOptimizerFixtures, EightThreadsOnOneModule) {
    // Together the sets take both directions of the branch and all targets of the switch. The
    // empty one leaves everything variable, so consecutive runs differ in how much they delete.
    const std::vector<std::vector<SpirvSpecConstant>> sets = {
        {{0, {1}}, {1, {0}}, {2, {0x3F000000}}},
        {{0, {4}}, {1, {1}}, {2, {0x3F800000}}},
        {{0, {1}}, {1, {9}}},
        {},
    };
    // Filled by one thread before the others start. From then on it is only read, so it needs no
    // lock.
    std::vector<std::vector<std::uint8_t>> expected;
    for (const auto& set : sets) {
        const Specialised result = specialise(parser, set, true);
        ASSERT_TRUE(result.ok) << result.messages;
        expected.push_back(result.bytes);
    }

    // The threads only count, and the assertions follow on the main thread after the join.
    std::atomic<int> mismatches{0};
    std::atomic<std::size_t> warmAllocations{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The index t is captured by value, because the loop changes it while the thread is
        // running. Everything else is a reference to a local that lives until the threads are
        // joined.
        threads.emplace_back([&, t] {
            // Each thread keeps one output for all its runs, so that later runs can reuse its
            // capacity.
            std::vector<std::uint8_t> output;
            // Warm-up: each set once, so every table reaches its largest size.
            for (const auto& set : sets) {
                if (!SpirvOptimizer::run(parser, set.data(), static_cast<std::uint32_t>(set.size()), output, true)) {
                    ++failures;
                }
            }
            std::size_t allocations = 0;
            for (int round = 0; round < 50; ++round) {
                // The thread number shifts the starting set: in round 0 thread 1 uses set 1 while
                // thread 2 uses set 2. Different sets thus run on the shared parser at the same
                // time, and each thread keeps changing sets.
                const std::size_t index = static_cast<std::size_t>(round + t) % sets.size();
                const auto& set = sets[index];
                // The counter is read directly around the run, so nothing else that the loop does
                // is counted.
                const std::size_t before = threadAllocations;
                const bool ok =
                    SpirvOptimizer::run(parser, set.data(), static_cast<std::uint32_t>(set.size()), output, true);
                allocations += threadAllocations - before;
                if (!ok) {
                    ++failures;
                }
                // Tables kept from an earlier run with another set must not show in the bytes, so
                // each round compares with the result for its own set.
                if (output != expected[index]) {
                    ++mismatches;
                }
            }
            // The local sum is added once at the end, after all rounds of this thread.
            warmAllocations += allocations;
        });
    }
    for (std::thread& thread : threads) {
        // All threads have to be joined before the totals are read, and a thread object destroyed
        // while still joinable would end the program.
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
    // Zero holds only if the run keeps its working tables from one call to the next on the same
    // thread. A container created and filled inside the run would show up here.
    EXPECT_EQ(warmAllocations.load(), 0u);
}

} // namespace
