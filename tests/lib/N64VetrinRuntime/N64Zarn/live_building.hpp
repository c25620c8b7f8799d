/*
 * Drives a LiveGenerator by direct emit calls and returns its finished output, so a test needs no
 * guest words to translate. A test body picks table rows by instruction id, pairs them with
 * hand-made fields and emits them; build creates the generator, runs the body and finishes it. The
 * function helpers add the start, return and end calls around that, in the order a function needs.
 */
#pragma once

// Building generated code operation by operation, for the live generator's
// tests: table rows, instruction fields and whole small functions.

#include "live_runtime.hpp"

#include "n64zarn/live_generator.hpp"
#include "n64zarn/operations.hpp"

#include <fmt/core.h>

#include <cstdlib>
#include <functional>

namespace n64zarn_test {

using Id = N64Zarn::InstructionId;
using N64Zarn::BinaryOp;
using N64Zarn::Context;
using N64Zarn::InstructionContext;
using N64Zarn::JumpTable;
using N64Zarn::LiveGenerator;
using N64Zarn::LiveGeneratorInputs;
using N64Zarn::LiveGeneratorOutput;

inline const Context no_context;

// The table row of an instruction that has one.
template <class Table>
const auto& row(const Table& table, Id id) {
    const auto* op = table.find(id);
    // A reference has no null to return, so an id without a row ends the whole test process here.
    if (op == nullptr) {
        std::abort();
    }
    return *op;
}
inline const BinaryOp& binary(Id id) {
    return row(N64Zarn::binary_ops, id);
}
inline const N64Zarn::UnaryOp& unary(Id id) {
    return row(N64Zarn::unary_ops, id);
}
inline const N64Zarn::ConditionalBranchOp& branch(Id id) {
    return row(N64Zarn::conditional_branch_ops, id);
}

// The first three parameters are plain ints, so a swapped order compiles; it is rd, rs, rt.
inline InstructionContext fields(int rd, int rs, int rt, std::uint16_t immediate = 0) {
    InstructionContext instruction;
    instruction.rd = rd;
    instruction.rs = rs;
    instruction.rt = rt;
    instruction.immediate = immediate;
    return instruction;
}

// addiu rt, rs, immediate.
inline void addiu(LiveGenerator& g, int rt, int rs, std::uint16_t immediate) {
    // An immediate form writes rt, so rd stays 0. With rs 0 it loads the constant: addiu(g, 2, 0,
    // 11) leaves 11 in v0.
    g.emit_binary_op(binary(Id::Addiu), fields(0, rs, rt, immediate));
}

struct Built {
    LiveGeneratorOutput output;
    bool errored = false;
};

// A generator for count functions that body drives, finished.
inline Built build(const std::function<void(LiveGenerator&)>& body, std::size_t count = 1,
                   const LiveGeneratorInputs& inputs = n64zarn_test::test_inputs()) {
    LiveGenerator generator(count, inputs);
    body(generator);
    Built built;
    // Read before finish(), so the flag tells of the emit calls in body alone, apart from
    // output.good.
    built.errored = generator.errored();
    built.output = generator.finish();
    return built;
}

// A switch in section 0 over a table at table_vram with three cases that set v0
// to 10, 11 and 12.
// Function 0, named f, running body and returning.
inline Built one_function(const std::function<void(LiveGenerator&)>& body,
                          const LiveGeneratorInputs& inputs = test_inputs()) {
    // The return and the end come after body, so body must not end the function itself.
    return build(
        [&](LiveGenerator& g) {
            g.emit_function_start("f", 0);
            body(g);
            g.emit_return(no_context, 0);
            g.emit_function_end();
        },
        1, inputs);
}

inline Built switch_function(const Context& context, std::uint32_t table_vram, const LiveGeneratorInputs& inputs) {
    return build(
        [&](LiveGenerator& g) {
            JumpTable table;
            table.table_vram = table_vram;
            table.jump_vram = 0x80100020u;
            table.section_index = 0;
            table.targets = {0x80100030u, 0x80100040u, 0x80100050u};
            g.emit_function_start("switcher", 0);
            addiu(g, 2, 0, 0);
            g.emit_switch(context, table, 4);
            for (int k = 0; k < 3; k++) {
                g.emit_switch_case(k, "");
            }
            g.emit_switch_error(table.jump_vram, table.table_vram);
            g.emit_switch_close();
            for (int k = 0; k < 3; k++) {
                // The label text comes from the same targets the switch gets, so the two agree: k
                // = 1 gives L_80100040, whose code returns 11.
                g.emit_label(fmt::format("L_{:08X}", table.targets[static_cast<std::size_t>(k)]));
                addiu(g, 2, 0, static_cast<std::uint16_t>(10 + k));
                g.emit_return(no_context, 0);
            }
            g.emit_function_end();
        },
        1, inputs);
}

// The section spans 0x80100000 up to 0x80101000, which takes in the jump and the three targets of
// switch_function.
inline Context one_section(bool relocatable) {
    Context context;
    N64Zarn::SectionEntry section;
    section.vram = 0x80100000u;
    section.size = 0x1000;
    section.relocatable = relocatable;
    context.sections.push_back(section);
    return context;
}

} // namespace n64zarn_test
