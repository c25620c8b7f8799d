/*
 * Looks up a table of opcodes and compares the name, the result flag and the result type flag that
 * the grammar functions give for each.
 */
#include "lanth/shaders/spirv_grammar.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Values from the SPIR-V specification's instruction tables.
TEST(SpirvGrammar, NamesAndResultFlags) {
    // The two flags differ for instructions such as OpLabel and OpTypeInt, which have a result id
    // but no type.
    struct Case {
        std::uint32_t opcode;
        const char* name;
        bool result;
        bool resultType;
    };
    const Case cases[] = {
        {0, "OpNop", false, false},
        {5, "OpName", false, false},
        {21, "OpTypeInt", true, false},
        {43, "OpConstant", true, true},
        {48, "OpSpecConstantTrue", true, true},
        {62, "OpStore", false, false},
        {71, "OpDecorate", false, false},
        {128, "OpIAdd", true, true},
        {245, "OpPhi", true, true},
        {248, "OpLabel", true, false},
        {251, "OpSwitch", false, false},
        {400, "OpCopyLogical", true, true},
        // Two names share this opcode; the first listed names it.
        {4450, "OpSDot", true, true},
        {9, "Unknown", false, false},
        {6000, "Unknown", false, false},
        {0xFFFF, "Unknown", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        // Made a std::string so that the text is compared, not an address. Numbers without an
        // instruction must still give a name, "Unknown", and false for both flags.
        EXPECT_EQ(std::string(Lanth::spirvOpcodeName(c.opcode)), c.name);
        EXPECT_EQ(Lanth::spirvHasResult(c.opcode), c.result);
        EXPECT_EQ(Lanth::spirvHasResultType(c.opcode), c.resultType);
    }
    EXPECT_EQ(Lanth::SpirvOp::OpPhi, 245u);
    EXPECT_EQ(Lanth::SpirvOp::OpSpecConstantTrue, 48u);
}

} // namespace
