/*
 * Feeds SpirvParser modules that are assembled from text, edited word by word or loaded as
 * fixtures, and checks the exact text it prints, the result of parse and the tables it fills. Text
 * modules are joined from a preamble, declarations and a function body, turned into words by
 * assemble and run through parseMessage. Many expected values are instruction indexes counted from
 * 0 after the five-word header, so adding or moving a line in a module text shifts them. The graph
 * tests follow each instruction's edge list from firstEdge through next, and one of them
 * recomputes the evaluation order from those edges.
 */
#include "lanth/shaders/spirv_parser.hpp"

#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Lanth::SpirvNone;
using Lanth::SpirvParser;
using lanth_test::assemble;
using lanth_test::StderrCapture;

// Four instructions, so whatever a test appends starts at instruction index 4.
// SpecIdsSizeTheSlotTable and MalformedModules count on that.
constexpr const char* preamble = R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main"
               OpExecutionMode %main OriginUpperLeft
)";

// Int64 is needed for the 64-bit OpTypeInt in one switch case. The OpName lines let a test find
// the ids of %a and %b by name after assembly, so declarations used with this preamble have to
// define both.
constexpr const char* preambleWithInt64 = R"(
               OpCapability Shader
               OpCapability Int64
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "main"
               OpExecutionMode %main OriginUpperLeft
               OpName %a "a"
               OpName %b "b"
)";

// Relies on %void and %fn being declared before it, which module does.
constexpr const char* emptyFunction = R"(
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpReturn
               OpFunctionEnd
)";

// The order follows the SPIR-V layout: types and constants come before functions. Declarations may
// use %void and %fn but must not define them again, and a custom function has to define %main,
// which the preamble's entry point names.
std::string module(const std::string& declarations, const std::string& function = emptyFunction) {
    return std::string(preamble) + "%void = OpTypeVoid\n%fn = OpTypeFunction %void\n" + declarations + function;
}

// Parses words and returns what was printed; ok says whether parse succeeded.
std::string parseMessage(SpirvParser& parser, const std::vector<std::uint32_t>& words, bool& ok,
                         std::uint64_t byteSize = ~std::uint64_t{0}) {
    // Has to exist before parse runs, or the message would be printed before anything captures it.
    StderrCapture capture;
    // The parser takes a size in bytes, not words. The all-ones default stands for the whole
    // vector, so a test passes a size only when it wants one that disagrees with the vector.
    ok = parser.parse(words.data(), byteSize == ~std::uint64_t{0} ? words.size() * 4 : byteSize);
    return capture.text();
}

TEST(SpirvParser, HeaderOnlyModuleHasEmptyTables) {
    // Magic number, version 1.0, generator, id bound 9 and schema: five words, the smallest input
    // that is accepted.
    const std::vector<std::uint32_t> words = {0x07230203, 0x00010000, 0, 9, 0};
    SpirvParser parser;
    bool ok = false;
    EXPECT_EQ(parseMessage(parser, words, ok), "");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(parser.getInstructions().empty());
    EXPECT_TRUE(parser.getEvaluationOrder().empty());
    EXPECT_TRUE(parser.getEdges().empty());
    EXPECT_TRUE(parser.getSpecConstants().empty());
    // The definition table is sized by the id bound, not by the ids in use: bound 9 gives nine
    // entries, all SpirvNone because nothing is defined.
    EXPECT_EQ(parser.getDefinitions(), std::vector<std::uint32_t>(9, SpirvNone));
    EXPECT_EQ(parser.getSwitchConstantId(), SpirvNone);
    EXPECT_EQ(parser.getWordCount(), 5u);
}

struct HeaderCase {
    const char* name;
    // Gets the words and the byte size separately, so a case can make the stated size differ from
    // the data.
    std::function<void(std::vector<std::uint32_t>&, std::uint64_t&)> change;
    const char* message; // empty: accepted
};

TEST(SpirvParser, HeaderChecks) {
    const std::vector<std::uint32_t> valid = assemble(module(""));
    // The cases sit on both sides of each limit: 19 and 20 bytes around the five-word header,
    // 0x00010600 and 0x00010601 around the highest version, 4194303 and 4194304 around the highest
    // id bound. In the 20-byte case the vector still holds the rest of the module, so the parser
    // must stop at the stated size.
    const HeaderCase cases[] = {
        {"19 bytes", [](auto&, std::uint64_t& size) { size = 19; }, "Not enough words in SPIR-V.\n"},
        {"20 bytes of a longer module", [](auto& words, std::uint64_t& size) { words[3] = 1, size = 20; }, ""},
        {"byte-swapped magic", [](auto& words, auto&) { words[0] = 0x03022307; },
         "Invalid SPIR-V Magic Number on header.\n"},
        {"version 1.6", [](auto& words, auto&) { words[1] = 0x00010600; }, ""},
        {"version past 1.6", [](auto& words, auto&) { words[1] = 0x00010601; },
         "SPIR-V Version is too new for the library. Max version for the library is 0x10600.\n"},
        {"largest id bound", [](auto& words, auto&) { words[3] = 4194303; }, ""},
        {"id bound past the limit", [](auto& words, auto&) { words[3] = 4194304; },
         "SPIR-V Parsing error. Id bound 4194304 is above the limit of 4194303.\n"},
        {"an odd byte count drops the remainder", [](auto& words, std::uint64_t& size) { size = words.size() * 4 + 3; },
         ""},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> words = valid;
        std::uint64_t size = words.size() * 4;
        // The size is settled before the extra word is added, so that word lies outside the stated
        // whole words. With n words, 4n + 3 bytes must still count as n.
        c.change(words, size);
        // The odd-size case reads past its last word only if the remainder is kept.
        words.push_back(0xDEADBEEF);
        // Read as an instruction, the extra word would claim 0xDEAD = 57005 words and run past the
        // end, so a parser that kept the remainder would fail visibly.
        SpirvParser parser;
        bool ok = false;
        EXPECT_EQ(parseMessage(parser, words, ok, size), c.message);
        // Ties the two outcomes together: a parse succeeds exactly when it prints nothing.
        EXPECT_EQ(ok, std::string(c.message).empty());
    }
}

struct RejectCase {
    const char* name;
    // A std::string because module builds the text at run time.
    std::string text;
    const char* message;
};

TEST(SpirvParser, RefusesWhatItDoesNotSupport) {
    // Each module has one unsupported instruction, and its name must appear in the message.
    // OpIsNan needs its own function body because it is not a declaration, and its opcode checks
    // that a gap inside the supported opcodes is noticed, not just the ends.
    const RejectCase cases[] = {
        {"OpSpecConstantTrue", module("%bool = OpTypeBool\n%t = OpSpecConstantTrue %bool\n"),
         "OpSpecConstantTrue is not supported yet.\n"},
        {"OpSpecConstantOp",
         module("%int = OpTypeInt 32 1\n%a = OpSpecConstant %int 1\n"
                "%b = OpSpecConstantOp %int IAdd %a %a\n"),
         "OpSpecConstantOp is not supported yet.\n"},
        {"OpString", module("%s = OpString \"x\"\n"), "OpString is not supported yet.\n"},
        {"OpIsNan, between supported ranges",
         module("%float = OpTypeFloat 32\n%bool = OpTypeBool\n%one = OpConstant %float 1\n",
                "%main = OpFunction %void None %fn\n%entry = OpLabel\n%x = OpIsNan %bool %one\n"
                "OpReturn\nOpFunctionEnd\n"),
         "OpIsNan is not supported yet.\n"},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpirvParser parser;
        bool ok = true;
        EXPECT_EQ(parseMessage(parser, assemble(c.text), ok), c.message);
        EXPECT_FALSE(ok);
    }
}

TEST(SpirvParser, OpcodesWithoutNamesAreUnknown) {
    // 9 and 13 are holes between assigned opcodes, and 0xFFFF is the largest value the 16-bit
    // opcode field can hold.
    for (std::uint32_t opcode : {9u, 13u, 0xFFFFu}) {
        SCOPED_TRACE(opcode);
        std::vector<std::uint32_t> words = assemble(module(""));
        // The high half of an instruction's first word is its word count and the low half its
        // opcode, so opcode 9 becomes 0x00010009. A count of 1 fits exactly at the end of the
        // module, which leaves the opcode as the only reason to refuse it.
        words.push_back((1u << 16) | opcode);
        SpirvParser parser;
        bool ok = true;
        EXPECT_EQ(parseMessage(parser, words, ok), "Unknown is not supported yet.\n");
        EXPECT_FALSE(ok);
    }
}

TEST(SpirvParser, LoopCounterIsACycle) {
    // %i takes %next as a phi value and %next adds to %i, so each must come before the other and
    // no evaluation order exists.
    const std::string text = module("%int = OpTypeInt 32 1\n%bool = OpTypeBool\n%int_0 = OpConstant %int 0\n"
                                    "%int_1 = OpConstant %int 1\n%int_4 = OpConstant %int 4\n",
                                    R"(
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpBranch %header
     %header = OpLabel
          %i = OpPhi %int %int_0 %entry %next %body
       %more = OpSLessThan %bool %i %int_4
               OpLoopMerge %exit %body None
               OpBranchConditional %more %body %exit
       %body = OpLabel
       %next = OpIAdd %int %i %int_1
               OpBranch %header
       %exit = OpLabel
               OpReturn
               OpFunctionEnd
)");
    const std::vector<std::uint32_t> words = assemble(text);
    // Shows that the module is valid SPIR-V, so the refusal below comes from the parser's ordering
    // and not from a mistake in the text.
    ASSERT_EQ(lanth_test::validationError(words), "");
    SpirvParser parser;
    bool ok = true;
    EXPECT_EQ(parseMessage(parser, words, ok),
              "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly from loop "
              "operations).\n");
    EXPECT_FALSE(ok);
}

TEST(SpirvParser, LoopWithoutCarriedValueIsAccepted) {
    // Without an OpPhi no value depends on a later one. In the graph test labels have outgoing
    // edges only as phi parents, so here the edges from the merge and the branches end at labels
    // and cannot close a cycle.
    const std::string text = module("", R"(
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpBranch %header
     %header = OpLabel
               OpLoopMerge %exit %body None
               OpBranch %body
       %body = OpLabel
               OpBranch %exit
       %exit = OpLabel
               OpReturn
               OpFunctionEnd
)");
    SpirvParser parser;
    bool ok = false;
    EXPECT_EQ(parseMessage(parser, assemble(text), ok), "");
    EXPECT_TRUE(ok);
}

// The caller's declarations must define %sc as an integer. The default goes straight to %merge,
// and value 1 goes through %one.
const char* switchOnSpecConstant = R"(
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpSelectionMerge %merge None
               OpSwitch %sc %merge 1 %one
        %one = OpLabel
               OpBranch %merge
      %merge = OpLabel
               OpReturn
               OpFunctionEnd
)";

TEST(SpirvParser, SwitchNeedsAnIntegerConstant) {
    // Holds a float OpConstant and an integer OpSpecConstant, and neither counts as the integer
    // OpConstant a switch needs.
    const std::string declarations = "%int = OpTypeInt 32 1\n%float = OpTypeFloat 32\n%f = OpConstant %float 1\n"
                                     "%sc = OpSpecConstant %int 3\n";
    SpirvParser parser;
    bool ok = true;
    EXPECT_EQ(parseMessage(parser, assemble(module(declarations, switchOnSpecConstant)), ok),
              "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
              "automatically is not supported yet.\n");
    EXPECT_FALSE(ok);

    // The same declarations without the switch are accepted, so the constant is required only when
    // an OpSwitch is present. Reusing the parser also checks that the failed parse leaves nothing
    // behind that spoils the next one.
    EXPECT_EQ(parseMessage(parser, assemble(module(declarations)), ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(parser.getSwitchConstantId(), SpirvNone);
}

TEST(SpirvParser, SwitchConstantIsTheFirstIntegerConstant) {
    struct Case {
        const char* declarations;
        const char* chosen;
    };
    // The first case skips a float constant and a spec constant. The second takes a 64-bit
    // unsigned constant although the selector is a 32-bit signed one, so width and sign do not
    // matter. In the third %uint is declared before %int, yet %b wins because its OpConstant comes
    // first: the order of the constants decides, not that of their types or values.
    const Case cases[] = {
        {"%float = OpTypeFloat 32\n%f = OpConstant %float 1\n%int = OpTypeInt 32 1\n%sc = OpSpecConstant %int 3\n"
         "%a = OpConstant %int 7\n%b = OpConstant %int 8\n",
         "a"},
        {"%int = OpTypeInt 32 1\n%sc = OpSpecConstant %int 3\n%long = OpTypeInt 64 0\n%a = OpConstant %long 7\n"
         "%b = OpConstant %int 8\n",
         "a"},
        {"%uint = OpTypeInt 32 0\n%int = OpTypeInt 32 1\n%sc = OpSpecConstant %int 3\n%b = OpConstant %int 8\n"
         "%a = OpConstant %uint 7\n",
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declarations);
        // Joined by hand because module always starts with the preamble that lacks Int64 and the
        // names.
        const std::vector<std::uint32_t> words =
            assemble(std::string(preambleWithInt64) + "%void = OpTypeVoid\n%fn = OpTypeFunction %void\n" +
                     c.declarations + switchOnSpecConstant);
        ASSERT_EQ(lanth_test::validationError(words), "");
        SpirvParser parser;
        bool ok = false;
        EXPECT_EQ(parseMessage(parser, words, ok), "");
        ASSERT_TRUE(ok);
        // The getter returns a result id, not an instruction index, so it is compared with the id
        // found by name.
        EXPECT_EQ(parser.getSwitchConstantId(), lanth_test::namedIds(words).at(c.chosen));
    }
}

TEST(SpirvParser, SpecIdsSizeTheSlotTable) {
    // The decorations name %seven first while the constants define %zero first. Slot 7 must
    // therefore pair instructions 4 and 10, and slot 0 must pair 5 and 9, which fails if the two
    // are matched by position instead of by id.
    const std::string text = std::string(preamble) + R"(
               OpDecorate %seven SpecId 7
               OpDecorate %zero SpecId 0
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
       %zero = OpSpecConstant %int 0
      %seven = OpSpecConstant %int 7
)" + emptyFunction;
    const std::vector<std::uint32_t> words = assemble(text);
    SpirvParser parser;
    bool ok = false;
    EXPECT_EQ(parseMessage(parser, words, ok), "");
    ASSERT_TRUE(ok);
    const auto& slots = parser.getSpecConstants();
    // The table is indexed by SpecId, so its size is the highest one plus one: 7 gives 8 slots.
    // Ids 1 to 6 are unused and stay SpirvNone in both fields.
    ASSERT_EQ(slots.size(), 8u);
    for (std::size_t id = 1; id <= 6; ++id) {
        EXPECT_EQ(slots[id].constantInstruction, SpirvNone) << id;
        EXPECT_EQ(slots[id].decorationInstruction, SpirvNone) << id;
    }
    // Instructions: 4 of the preamble, then the two decorations, the three types, the constants.
    EXPECT_EQ(slots[7].decorationInstruction, 4u);
    EXPECT_EQ(slots[0].decorationInstruction, 5u);
    EXPECT_EQ(slots[0].constantInstruction, 9u);
    EXPECT_EQ(slots[7].constantInstruction, 10u);
}

// The graph fixture, instruction by instruction (see the comments in graph.spvasm).
TEST(SpirvParser, GraphOfEveryEdgeKind) {
    const std::vector<std::uint32_t> words = lanth_test::loadFixture("graph");
    SpirvParser parser;
    bool ok = false;
    EXPECT_EQ(parseMessage(parser, words, ok), "");
    ASSERT_TRUE(ok);
    ASSERT_EQ(parser.getInstructions().size(), 23u);

    // Edges are stored as one linked list per source instruction. They are gathered as (source,
    // target) pairs and sorted, so the test does not depend on the order within a list.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::uint32_t i = 0; i < 23; ++i) {
        for (std::uint32_t e = parser.getInstructions()[i].firstEdge; e != SpirvNone; e = parser.getEdges()[e].next) {
            edges.emplace_back(i, parser.getEdges()[e].target);
        }
    }
    std::sort(edges.begin(), edges.end());
    // An edge runs from what must be evaluated first. For types, values and phi parents that is
    // from the definition to its user, and so a decoration or entry point comes after the id it
    // names. Merges and branches go the other way, from the instruction to the label it names.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {6, 7},   {6, 12},            // void: function type, function result type
        {7, 12},                      // function type operand
        {8, 10},  {8, 11},  {8, 20},  // int: result types
        {9, 14},                      // bool: the comparison
        {10, 5},  {10, 14}, {10, 20}, // spec constant: its decoration, comparison, phi value
        {11, 14}, {11, 20},           // constant: comparison, phi value
        {12, 2},  {12, 3},            // function: entry point and execution mode
        {13, 20},                     // entry label: phi parent
        {14, 16},                     // condition
        {15, 19},                     // merge names the end block
        {16, 17}, {16, 19},           // both branch targets
        {17, 20},                     // phi parent
        {18, 19},                     // branch
    };
    EXPECT_EQ(edges, expected);

    // In-degrees count the edges that end at an instruction and use counts those that start there,
    // so both lists sum to the 21 edges above. The phi at index 20 has in-degree 5: its type 8,
    // values 10 and 11, and parents 13 and 17.
    const std::vector<std::uint32_t> inDegrees = {0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 1, 2, 0, 3, 0, 1, 1, 0, 3, 5, 0, 0};
    const std::vector<std::uint32_t> useCounts = {0, 0, 0, 0, 0, 0, 2, 1, 3, 1, 3, 2, 2, 1, 1, 1, 2, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(parser.getInDegrees(), inDegrees);
    EXPECT_EQ(parser.getUseCounts(), useCounts);
    // Levels 0 to 5, by index within a level.
    const std::vector<std::uint32_t> order = {0,  1,  4, 6,  8,  9, 13, 15, 18, 21, 22, 7,
                                              10, 11, 5, 12, 14, 2, 3,  16, 17, 19, 20};
    EXPECT_EQ(parser.getEvaluationOrder(), order);
    EXPECT_EQ(parser.getDecorationInstructions(), std::vector<std::uint32_t>{5});
    EXPECT_EQ(parser.getPhiInstructions(), std::vector<std::uint32_t>{20});
    // The first integer OpConstant, five.
    EXPECT_EQ(parser.getSwitchConstantId(), lanth_test::instructionsOf(words)[11].words[2]);

    const auto names = lanth_test::namedIds(words);
    EXPECT_EQ(parser.getDefinitions()[names.at("main")], 12u);
    // Decorations name the spec constant before it is defined: forward references are fine.
    ASSERT_EQ(parser.getSpecConstants().size(), 4u);
    EXPECT_EQ(parser.getSpecConstants()[3].constantInstruction, 10u);
    EXPECT_EQ(parser.getSpecConstants()[3].decorationInstruction, 5u);
    // The word index of each instruction starts it.
    for (const Lanth::SpirvInstruction& instruction : parser.getInstructions()) {
        EXPECT_NE(words[instruction.wordIndex] >> 16, 0u);
    }
}

// An order that an independent longest-path computation over the parser's
// edges predicts: every edge forward, levels ascending, indexes within a level.
TEST(SpirvParser, EvaluationOrderFollowsEveryEdge) {
    const std::vector<std::uint32_t> words = lanth_test::loadFixture("specialise");
    SpirvParser parser;
    bool ok = false;
    EXPECT_EQ(parseMessage(parser, words, ok), "");
    ASSERT_TRUE(ok);
    const auto& instructions = parser.getInstructions();
    const std::size_t count = instructions.size();
    std::vector<std::uint32_t> levels(count, 0);
    // Raises each target above its sources until a full pass changes nothing, which leaves the
    // longest path to each instruction. It ends only because the graph has no cycle, so the
    // assertion on ok must come first.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            for (std::uint32_t e = instructions[i].firstEdge; e != SpirvNone; e = parser.getEdges()[e].next) {
                const std::uint32_t t = parser.getEdges()[e].target;
                if (levels[t] < levels[i] + 1) {
                    levels[t] = levels[i] + 1;
                    changed = true;
                }
            }
        }
    }
    std::vector<std::uint32_t> expected(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        expected[i] = i;
    }
    // The sort has to be stable: the indexes start out ascending, and equal levels must keep them
    // that way.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return levels[a] < levels[b]; });
    EXPECT_EQ(parser.getEvaluationOrder(), expected);

    // Inverts the order, from place to instruction into instruction to place, so the two ends of
    // an edge can be compared.
    std::vector<std::uint32_t> position(count);
    for (std::uint32_t p = 0; p < count; ++p) {
        position[parser.getEvaluationOrder()[p]] = p;
    }
    // Checks the order against the edges directly, without relying on the levels computed above.
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::uint32_t e = instructions[i].firstEdge; e != SpirvNone; e = parser.getEdges()[e].next) {
            EXPECT_LT(position[i], position[parser.getEdges()[e].target]);
        }
    }
}

struct MalformedCase {
    const char* name;
    std::function<void(std::vector<std::uint32_t>&)> change;
    // A std::string because many messages contain word positions or ids known only after assembly.
    std::string message;
};

// Bad modules give one message; none is looped over or read past its end.
TEST(SpirvParser, MalformedModules) {
    // %k provides the integer OpConstant that a module with an OpSwitch must have, so that refusal
    // plays no part here.
    const std::string text = std::string(preamble) + R"(
               OpDecorate %sc SpecId 2
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
        %int = OpTypeInt 32 1
         %sc = OpSpecConstant %int 3
          %k = OpConstant %int 4
       %main = OpFunction %void None %fn
      %entry = OpLabel
               OpSelectionMerge %end None
               OpSwitch %sc %end 1 %one
        %one = OpLabel
               OpBranch %end
        %end = OpLabel
          %p = OpPhi %int %sc %one %sc %entry
               OpReturn
               OpFunctionEnd
)";
    const std::vector<std::uint32_t> valid = assemble(text);
    // Instructions: 0 capability, 1 memory model, 2 entry point, 3 execution mode, 4 decorate, 5 void,
    // 6 fn, 7 int, 8 sc, 9 k, 10 function, 11 entry, 12 merge, 13 switch, 14 one, 15 branch, 16 end,
    // 17 phi, 18 return, 19 function end.
    std::vector<std::size_t> starts;
    // Starts after the header and steps by each instruction's word count, so starts[i] is the word
    // index of instruction i. It ends only because the unedited module has no count of 0.
    for (std::size_t position = 5; position < valid.size(); position += valid[position] >> 16) {
        starts.push_back(position);
    }
    // Ids must be below the bound, so the bound itself is the smallest id out of range.
    const std::uint32_t bound = valid[3];
    const std::size_t decorate = starts[4];
    const std::size_t scType = starts[8];
    const std::size_t phi = starts[17];
    const std::size_t switchStart = starts[13];
    const std::size_t last = starts.back();

    // Each case breaks one thing in a fresh copy. Offsets count from an instruction's first word:
    // in the phi, +3 is the first value and +4 its parent, and in the switch +2 is the default and
    // +4 the label for value 1. Id 0 is below the bound but defined nowhere, so it tests a missing
    // definition and not the range. As the slot table grows with the highest SpecId, 4294967280
    // would ask for 4294967281 slots without the limit.
    const MalformedCase cases[] = {
        {"word count 0", [&](auto& w) { w[switchStart] &= 0xFFFF; },
         "SPIR-V Parsing error. Instruction at word " + std::to_string(switchStart) + " has a word count of 0.\n"},
        {"instruction past the end", [&](auto& w) { w[last] = (3u << 16) | (w[last] & 0xFFFF); },
         "SPIR-V Parsing error. Instruction at word " + std::to_string(last) + " runs past the end of the module.\n"},
        {"word count past the end", [&](auto& w) { w[starts[0]] = (0xFFFFu << 16) | 17; },
         "SPIR-V Parsing error. Instruction at word 5 runs past the end of the module.\n"},
        {"result id at the bound", [&](auto& w) { w[3] = w[starts[7] + 1]; },
         "SPIR-V Parsing error. Invalid Result ID: " + std::to_string(valid[starts[7] + 1]) + ".\n"},
        {"type id past the bound", [&](auto& w) { w[scType + 1] = bound + 5; },
         "SPIR-V Parsing error. Invalid Type ID: " + std::to_string(bound + 5) + ".\n"},
        {"undefined type id", [&](auto& w) { w[scType + 1] = 0; }, "SPIR-V Parsing error. Result 0 is not valid.\n"},
        {"operand past the bound", [&](auto& w) { w[decorate + 1] = bound; },
         "SPIR-V Parsing error. Invalid Operand ID: " + std::to_string(bound) + ".\n"},
        {"parent past the bound", [&](auto& w) { w[phi + 4] = bound + 1; },
         "SPIR-V Parsing error. Invalid Parent ID: " + std::to_string(bound + 1) + ".\n"},
        {"branch to an undefined label", [&](auto& w) { w[switchStart + 2] = 0; },
         "SPIR-V Parsing error. Invalid Operand ID: 0.\n"},
        {"branch to a label past the bound", [&](auto& w) { w[switchStart + 4] = bound; },
         "SPIR-V Parsing error. Invalid Operand ID: " + std::to_string(bound) + ".\n"},
        {"switch without its default",
         [&](auto& w) {
             // The switch has five words: opcode, selector, default, value and label. The count
             // drops to 2 and the last three words are erased with it, so the next instruction
             // still starts where the count says and only the missing default is wrong.
             w[switchStart] = (2u << 16) | 251;
             w.erase(w.begin() + static_cast<std::ptrdiff_t>(switchStart) + 2,
                     w.begin() + static_cast<std::ptrdiff_t>(switchStart) + 5);
         },
         "SPIR-V Parsing error. Instruction 13 (OpSwitch) has too few words.\n"},
        {"huge SpecId", [&](auto& w) { w[decorate + 3] = 0xFFFFFFF0u; },
         "SPIR-V Parsing error. SpecId 4294967280 is above the limit of 65535.\n"},
        {"SpecId without its number",
         [&](auto& w) {
             // Here too count and data shrink together, from 4 words to 3, so the following
             // instructions stay aligned.
             w[decorate] = (3u << 16) | 71;
             w.erase(w.begin() + static_cast<std::ptrdiff_t>(decorate) + 3);
         },
         "SPIR-V Parsing error. Instruction 4 (OpDecorate) has too few words.\n"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> words = valid;
        c.change(words);
        SpirvParser parser;
        bool ok = true;
        EXPECT_EQ(parseMessage(parser, words, ok), c.message);
        EXPECT_FALSE(ok);
        // A failed parse must also leave the parser reporting that it holds no module, apart from
        // what parse returned.
        EXPECT_FALSE(parser.isParsed());
    }
}

} // namespace
