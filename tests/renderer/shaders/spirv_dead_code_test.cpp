/*
 * Drives the dead-code steps of SpirvOptimizer one call at a time on a working copy of the
 * deadcode fixture, then reads what is left. The fixture class parses the module and points the
 * Context at its own in-degrees, use counts, value states and output bytes, so a step's effect
 * shows in those vectors while the parser keeps the starting counts to compare with. Where blocks
 * go, removeBlockEdge runs first and repairPhi then drops the pairs whose parents no longer lead
 * in. The last test goes through SpirvOptimizer::run instead.
 */
#include "lanth/shaders/spirv_optimizer.hpp"

#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Lanth::SpirvNone;
using Lanth::SpirvOptimizer;
using Lanth::SpirvParser;

// A run's working state over a parsed module, as a specialisation sets it up.
class DeadCode : public testing::Test {
protected:
    void SetUp() override {
        words = lanth_test::loadFixture("deadcode");
        ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
        names = lanth_test::namedIds(words);
        // These are copies because the steps count them down. The parser's own counts stay as the
        // baseline that the tests subtract from. The context holds only the addresses of the
        // members, so it is valid as long as the fixture is.
        inDegrees = parser.getInDegrees();
        useCounts = parser.getUseCounts();
        states.assign(parser.getDefinitions().size(), Lanth::SpirvValueState{});
        output = lanth_test::toBytes(words);
        context.module = &parser;
        context.remainingInDegrees = &inDegrees;
        context.remainingUseCounts = &useCounts;
        context.valueStates = &states;
        context.output = &output;
        context.optimize = true;
    }

    // Definitions map an id to the index of its instruction. The same index selects the entry in
    // inDegrees and useCounts. A name the fixture lacks makes at() throw, which fails the test.
    std::uint32_t instructionOf(const std::string& name) const { return parser.getDefinitions()[names.at(name)]; }
    bool deleted(const std::string& name) const { return context.isDeleted(instructionOf(name)); }
    // The working copy's words of the instruction, as far as its current word count.
    std::vector<std::uint32_t> current(std::uint32_t instruction) const {
        const std::uint32_t* first = context.words() + parser.getInstructions()[instruction].wordIndex;
        // The high 16 bits of the first word are the word count, so (7 << 16) | 245 gives seven
        // words. This must not be asked of a deleted instruction, whose first word is SpirvNone
        // and no longer a count.
        return std::vector<std::uint32_t>(first, first + (first[0] >> 16));
    }
    std::uint32_t* wordsAt(std::uint32_t instruction) {
        return context.words() + parser.getInstructions()[instruction].wordIndex;
    }
    // The instruction at the given offset from a named one.
    std::uint32_t after(const std::string& name, std::uint32_t offset) const { return instructionOf(name) + offset; }

    std::vector<std::uint32_t> words;
    SpirvParser parser;
    std::map<std::string, std::uint32_t> names;
    std::vector<std::uint32_t> inDegrees;
    std::vector<std::uint32_t> useCounts;
    std::vector<Lanth::SpirvValueState> states;
    std::vector<std::uint8_t> output;
    SpirvOptimizer::Context context;
};

TEST_F(DeadCode, ReleasingAComparisonTakesItsLoadsButNotTheVariables) {
    std::vector<std::uint32_t> ids = {names.at("less")};
    // The list of ids is taken as a worklist and comes back empty. Deleting less takes a use from
    // a and b, which have no other, so they go in the same call.
    SpirvOptimizer::releaseResults(context, ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(deleted("less"));
    EXPECT_TRUE(deleted("a"));
    EXPECT_TRUE(deleted("b"));
    // The variables keep their decorations and the entry point's use.
    EXPECT_FALSE(deleted("inA"));
    EXPECT_FALSE(deleted("inB"));
    EXPECT_EQ(useCounts[instructionOf("inA")], parser.getUseCounts()[instructionOf("inA")] - 1);
    // A deleted instruction is all SpirvNone.
    const std::uint32_t* less = wordsAt(instructionOf("less"));
    // A comparison has five words: the opcode word, the type, the result and two operands.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(less[i], SpirvNone);
    }
}

TEST_F(DeadCode, ReleasingAResultWithUsesLeftKeepsIt) {
    // int_2 feeds the sum and the phi.
    std::vector<std::uint32_t> ids = {names.at("int_2")};
    SpirvOptimizer::releaseResults(context, ids);
    EXPECT_FALSE(deleted("int_2"));
    // One release takes one use away, and the instruction goes only when none is left.
    EXPECT_EQ(useCounts[instructionOf("int_2")], parser.getUseCounts()[instructionOf("int_2")] - 1);
}

TEST_F(DeadCode, RemovingTheOnlyEdgeIntoABlockDeletesItButNotTheSharedMerge) {
    const std::uint32_t mergeInDegree = inDegrees[instructionOf("merge")];
    ASSERT_EQ(mergeInDegree, 3u); // the selection merge and both branches
    // The in-degree of left falls from 1 to 0, so the whole block goes. Its branch then takes one
    // from merge, 3 to 2, which keeps that block alive.
    SpirvOptimizer::removeBlockEdge(context, names.at("left"));
    EXPECT_TRUE(deleted("left"));
    EXPECT_TRUE(context.isDeleted(after("left", 1))); // the sum
    EXPECT_TRUE(context.isDeleted(after("left", 2))); // its branch
    EXPECT_FALSE(deleted("merge"));
    EXPECT_FALSE(deleted("right"));
    EXPECT_EQ(inDegrees[instructionOf("merge")], 2u);
    // The sum still had the phi's use, so the walk deleted it; of its operands the
    // constant only it used goes, the one the phi uses stays.
    EXPECT_TRUE(deleted("int_1"));
    EXPECT_FALSE(deleted("int_2"));
    EXPECT_EQ(useCounts[instructionOf("int_2")], parser.getUseCounts()[instructionOf("int_2")] - 1);
}

TEST_F(DeadCode, RemovingAnEdgeOfALabelNothingNamesChangesNothing) {
    SpirvOptimizer::removeBlockEdge(context, names.at("left"));
    // The snapshot is taken after left is gone. The counts are unsigned, so taking one more from 0
    // would wrap to 4294967295 and show up here.
    const std::vector<std::uint8_t> before = output;
    const std::vector<std::uint32_t> inDegreesBefore = inDegrees;
    const std::vector<std::uint32_t> useCountsBefore = useCounts;
    SpirvOptimizer::removeBlockEdge(context, names.at("left"));
    // The function's first label has in-degree 0 from the start.
    SpirvOptimizer::removeBlockEdge(context, names.at("entry"));
    EXPECT_EQ(output, before);
    EXPECT_EQ(inDegrees, inDegreesBefore);
    EXPECT_EQ(useCounts, useCountsBefore);
}

TEST_F(DeadCode, PhiOfADeletedParentShrinksFromSevenWordsToFive) {
    const std::uint32_t phi = instructionOf("p");
    ASSERT_EQ(current(phi).size(), 7u);
    SpirvOptimizer::removeBlockEdge(context, names.at("left"));
    // Read after the block walk, so that the comparison at the end sees only what repairPhi does
    // to the count.
    const std::uint32_t sumUses = useCounts[instructionOf("sum")];
    ASSERT_TRUE(SpirvOptimizer::repairPhi(context, phi));
    const std::vector<std::uint32_t> repaired = current(phi);
    ASSERT_EQ(repaired.size(), 5u);
    EXPECT_EQ(repaired[0], (5u << 16) | 245);
    EXPECT_EQ(repaired[3], names.at("int_2"));
    EXPECT_EQ(repaired[4], names.at("right"));
    // The two freed words are filled rather than closed up, so the word index of later
    // instructions still fits the working copy.
    EXPECT_EQ(wordsAt(phi)[5], SpirvNone);
    EXPECT_EQ(wordsAt(phi)[6], SpirvNone);
    // The dropped pair's value lost its use; the sum was deleted by the block walk already.
    EXPECT_EQ(useCounts[instructionOf("sum")], sumUses);
}

TEST_F(DeadCode, PhiPairSurvivesOnlyWhileItsParentBranchesHere) {
    struct Case {
        const char* name;
        // Rewrites the right block's terminator (two words: OpBranch merge).
        std::vector<std::uint32_t> terminator;
        bool survives;
    };
    const Case cases[] = {
        {"unchanged", {(2u << 16) | 249, 0}, true},
        {"branch elsewhere", {(2u << 16) | 249, 1}, false},
        {"return", {(1u << 16) | 253, SpirvNone}, false},
        {"kill", {(1u << 16) | 252, SpirvNone}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits the working copy and the counts, so they are built afresh from the
        // fixture before the next one.
        SetUp();
        // The block of right holds only its branch, so the terminator directly follows the label.
        std::uint32_t* terminator = wordsAt(after("right", 1));
        terminator[0] = c.terminator[0];
        // In the table 0 stands for the id of merge and 1 for the id of left, which are known only
        // once the fixture is loaded. Other values are written as they are.
        terminator[1] = c.terminator[1] == 0   ? names.at("merge")
                        : c.terminator[1] == 1 ? names.at("left")
                                               : c.terminator[1];
        const std::uint32_t phi = instructionOf("p");
        const std::vector<std::uint32_t> before = current(phi);
        const std::uint32_t int2Uses = useCounts[instructionOf("int_2")];
        ASSERT_TRUE(SpirvOptimizer::repairPhi(context, phi));
        if (c.survives) {
            EXPECT_EQ(current(phi), before);
            EXPECT_EQ(useCounts[instructionOf("int_2")], int2Uses);
        } else {
            // Left is untouched here, so its pair stays and the pair of right goes: 3 + 2 * 2 = 7
            // words become 3 + 2 = 5, and int_2 loses the use that the pair held.
            const std::vector<std::uint32_t> expected = {(5u << 16) | 245, before[1], before[2], names.at("sum"),
                                                         names.at("left")};
            EXPECT_EQ(current(phi), expected);
            EXPECT_EQ(useCounts[instructionOf("int_2")], int2Uses - 1);
        }
    }
}

TEST(SpirvDeadCode, PhiWithoutALabelBeforeIt) {
    // An OpPhi among the global declarations, before any label.
    const std::vector<std::uint32_t> words = lanth_test::assemble(R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main"
               OpExecutionMode %main OriginUpperLeft
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
          %k = OpConstant %int 4
          %p = OpPhi %int %k %entry
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpReturn
               OpFunctionEnd
)");
    SpirvParser parser;
    ASSERT_TRUE(parser.parse(words.data(), words.size() * 4));
    std::vector<std::uint8_t> output;
    lanth_test::StderrCapture capture;
    // Optimising is off, yet the run still fails: the search for the label before an OpPhi does
    // not depend on that flag.
    EXPECT_FALSE(SpirvOptimizer::run(parser, nullptr, 0, output, false));
    EXPECT_EQ(capture.text(), "Unable to find a label before OpPhi.\n");
}

} // namespace
