// The live generator's frames, calls, control flow, switches, status and
// control registers, traps and events, driven operation by operation and run
// on a guest machine with the tests' own runtime services.

#include "guest_machine.hpp"
#include "live_building.hpp"
#include "live_runtime.hpp"

#include "n64zarn/live_generator.hpp"
#include "n64zarn/operations.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace n64zarn_test;
using zarn::test::GuestMachine;
using namespace guest;

// Each test builds a small program, sets guest registers, runs the program on the machine and then
// reads registers or the record of service calls. A new fixture object, and with it a new machine,
// is made for every test, but the record is shared between tests.
class LiveGeneratorRun : public testing::Test {
protected:
    // Without this, calls recorded by an earlier test would show up in the lists compared here.
    void SetUp() override { n64zarn_test::reset_runtime_calls(); }

    void run(const Built& built, std::size_t function = 0) {
        // A failed ASSERT leaves run() but not the test that called it, so the checks after the
        // call still execute on unchanged registers.
        ASSERT_TRUE(built.output.good);
        built.output.function_addresses[function](machine.rdram(), machine.ctx());
    }

    // Hands out a reference, so tests use it both to set a register before a run and to read it
    // afterwards. Values carry over from one run to the next within a test.
    std::uint64_t& gpr(unsigned r) { return machine.ctx()->gpr[r]; }

    GuestMachine machine;
};

// ---- Frames ----

TEST_F(LiveGeneratorRun, OutputsToRegisterZeroEmitNothing) {
    // The empty function is the yardstick: a single extra instruction in the other one would make
    // its code longer. Neither of them is run.
    const Built empty = one_function([](LiveGenerator&) {});
    const Built to_zero = one_function([](LiveGenerator& g) {
        g.emit_binary_op(binary(Id::Addu), fields(0, 4, 5));
        // Even the load is dropped, so no guest memory is read for a result that has nowhere to
        // go.
        g.emit_binary_op(binary(Id::Lw), fields(0, 4, 0, 8));
        g.emit_binary_op(binary(Id::Sltiu), fields(0, 4, 0, 1));
        g.emit_unary_op(unary(Id::Lui), fields(0, 0, 0, 0x1234));
        g.emit_unary_op(unary(Id::Mfhi), fields(0, 0, 0));
        g.emit_cop0_status_read(0);
        g.emit_fcr31_read(0);
    });
    ASSERT_TRUE(empty.output.good);
    ASSERT_TRUE(to_zero.output.good);
    EXPECT_EQ(to_zero.output.code_size, empty.output.code_size);
}

TEST_F(LiveGeneratorRun, MovesFromRegisterZeroPassZero) {
    const Built built = one_function([](LiveGenerator& g) {
        g.emit_cop0_status_write(0);
        g.emit_fcr31_write(0);
    });
    // Status and rounding mode start with values other than those a zero selects, so a write that
    // did not happen would be noticed.
    machine.ctx()->status_reg = 0x04000000;
    std::fesetround(FE_UPWARD);
    run(built);
    // The rounding mode belongs to the host thread. It is read first and then put back to nearest,
    // so that neither the checks below nor later tests run with upward rounding.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(runtime_calls().status_writes, std::vector<std::uint32_t>{0});
    EXPECT_EQ(mode, FE_TONEAREST);
}

TEST_F(LiveGeneratorRun, StatusReadIsSignExtended) {
    const Built built = one_function([](LiveGenerator& g) { g.emit_cop0_status_read(2); });
    // Bit 31 is set, so the 32-bit value has to fill the upper half of v0 with ones.
    machine.ctx()->status_reg = 0x84000001u;
    run(built);
    EXPECT_EQ(gpr(v0), 0xFFFFFFFF84000001ull);
}

TEST_F(LiveGeneratorRun, HooksRunAtEntryAndReturn) {
    LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
    // Hooks are paired with a function index. Function 1 gets hook 7 at entry and 9 at return.
    // Hook 11 belongs to function 0, which is not emitted, so it must not appear in the sequence.
    inputs.entry_hooks = {{1, 7}};
    inputs.return_hooks = {{1, 9}, {0, 11}};
    inputs.base_event_index = 10;
    const Built built = build(
        [](LiveGenerator& g) {
            g.emit_function_start("g", 1);
            // The event number is relative to base_event_index: 3 + 10 gives the 13 in the
            // sequence.
            g.emit_trigger_event(3);
            g.emit_return(no_context, 1);
            g.emit_function_end();
        },
        2, inputs);
    // Index 1 is the one function started here, so it has to be named instead of the default 0.
    run(built, 1);
    EXPECT_EQ(runtime_calls().sequence, (std::vector<std::string>{"hook 7", "event 13", "hook 9"}));
}

// Code that runs off the end of its function returns to its caller.
TEST_F(LiveGeneratorRun, FunctionWithoutReturnReturnsAtItsEnd) {
    const Built built = build(
        [](LiveGenerator& g) {
            g.emit_function_start("f", 0);
            addiu(g, 2, 0, 41);
            g.emit_function_end();
            g.emit_function_start("g", 1);
            // g lies behind f and writes v1. If f ran on into it, v1 would become 1 instead of
            // keeping the 0 set before the run.
            addiu(g, 3, 0, 1);
            g.emit_return(no_context, 1);
            g.emit_function_end();
        },
        2);
    gpr(v1) = 0;
    run(built);
    EXPECT_EQ(gpr(v0), 41u);
    EXPECT_EQ(gpr(v1), 0u);
}

TEST(LiveGeneratorFrames, RefusedFrames) {
    const std::pair<const char*, std::function<void(LiveGenerator&)>> cases[] = {
        {"index past the count", [](LiveGenerator& g) { g.emit_function_start("f", 1); }},
        {"started twice",
         [](LiveGenerator& g) {
             g.emit_function_start("f", 0);
             g.emit_function_end();
             g.emit_function_start("f", 0);
             g.emit_function_end();
         }},
        {"started inside another",
         [](LiveGenerator& g) {
             g.emit_function_start("f", 0);
             g.emit_function_start("g", 0);
         }},
        {"ended unstarted", [](LiveGenerator& g) { g.emit_function_end(); }},
        {"local call past the count",
         [](LiveGenerator& g) {
             g.emit_function_start("f", 0);
             g.emit_call_local(no_context, 3);
             g.emit_function_end();
         }},
    };
    for (const auto& [what, body] : cases) {
        const Built built = build(body);
        // Both flags are checked: the refusal has to be reported, and it has to keep the finished
        // output from being good.
        EXPECT_TRUE(built.errored) << what;
        EXPECT_FALSE(built.output.good) << what;
    }
}

// ---- Calls ----

void set_v0_to_5(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[v0] = 5;
}

TEST_F(LiveGeneratorRun, CallsFindTheirTargetThroughTheLookup) {
    // Registered before the code runs, so that the lookup of this guest address finds a host
    // function to call.
    runtime_calls().functions[0x80401000u] = &set_v0_to_5;
    const Built by_lookup = one_function([](LiveGenerator& g) { g.emit_call_by_lookup(0x80401000u); });
    run(by_lookup);
    EXPECT_EQ(gpr(v0), 5u);

    // Only the register's low word is the address.
    const Built by_register = one_function([](LiveGenerator& g) { g.emit_call_by_register(25); });
    // Cleared because the first run left 5 here, which would let the second check pass without a
    // call.
    gpr(v0) = 0;
    // The upper word 0x12345678 must be dropped; the lookup list below shows 0x80401000 for both
    // calls.
    gpr(t9) = 0x1234567880401000ull;
    run(by_register);
    EXPECT_EQ(gpr(v0), 5u);
    EXPECT_EQ(runtime_calls().lookups, (std::vector<std::uint32_t>{0x80401000u, 0x80401000u}));
}

// A local call may name a function started later; the callee's hi and lo are
// its own.
TEST_F(LiveGeneratorRun, LocalCallReachesAFunctionStartedLater) {
    const Built built = build(
        [](LiveGenerator& g) {
            g.emit_function_start("f", 0);
            // f puts 0x1111 in hi, then g puts 0x2222 in its own. With a shared hi, the read after
            // the call would give v0 the value 0x2222.
            g.emit_unary_op(unary(Id::Mthi), fields(0, 4, 0));
            // Function 1 has no code yet at this point, so the target of the call can be settled
            // only once g has been emitted.
            g.emit_call_local(no_context, 1);
            g.emit_unary_op(unary(Id::Mfhi), fields(2, 0, 0));
            g.emit_return(no_context, 0);
            g.emit_function_end();
            g.emit_function_start("g", 1);
            g.emit_unary_op(unary(Id::Mthi), fields(0, 5, 0));
            g.emit_unary_op(unary(Id::Mfhi), fields(3, 0, 0));
            g.emit_return(no_context, 1);
            g.emit_function_end();
        },
        2);
    gpr(a0) = 0x1111;
    gpr(a1) = 0x2222;
    run(built);
    EXPECT_EQ(gpr(v0), 0x1111u);
    EXPECT_EQ(gpr(v1), 0x2222u);
}

TEST(LiveGeneratorCalls, CallByNameIsRefused) {
    // Refused whatever the name is. Calls to functions of the same program go by index, through
    // emit_call_local.
    const Built built = one_function([](LiveGenerator& g) { g.emit_call_named("static_0_80100000"); });
    EXPECT_TRUE(built.errored);
    EXPECT_FALSE(built.output.good);
}

// ---- Gotos, labels and conditional blocks ----

TEST_F(LiveGeneratorRun, GotosReachLabelsBeforeAndAfterThem) {
    // v0 counts down from a0 to 0 through a backward goto; a forward one skips v1.
    const Built built = one_function([](LiveGenerator& g) {
        addiu(g, 3, 0, 0);
        g.emit_label("L_top");
        // The block runs when the condition holds, so the loop is left once a0 is zero. With a0 =
        // 5 the body runs for 5, 4, 3, 2 and 1, and v1 counts those five passes.
        g.emit_branch_condition(branch(Id::Beq), fields(0, 4, 0));
        g.emit_goto("L_done");
        g.emit_branch_close();
        // The immediate is sign-extended, so 0xFFFF adds -1.
        addiu(g, 4, 4, 0xFFFF);
        addiu(g, 3, 3, 1);
        g.emit_goto("L_top");
        g.emit_label("L_done");
    });
    gpr(a0) = 5;
    run(built);
    EXPECT_EQ(gpr(a0), 0u);
    EXPECT_EQ(gpr(v1), 5u);
}

TEST_F(LiveGeneratorRun, LabelPlacedTwiceKeepsItsFirstPlace) {
    const Built built = one_function([](LiveGenerator& g) {
        // A goto emitted before the label exists must reach the same place as the later backward
        // one.
        g.emit_goto("L_x");
        g.emit_label("L_x");
        addiu(g, 2, 2, 1);
        g.emit_label("L_x");
        addiu(g, 3, 3, 1);
        // Jumps back until v1 equals a1, which is 3. The first place of the label lies before the
        // increment of v0, so both registers reach 3. Had the second place counted, v0 would have
        // stopped at 1.
        g.emit_branch_condition(branch(Id::Bne), fields(0, 3, 5));
        g.emit_goto("L_x");
        g.emit_branch_close();
    });
    gpr(v0) = 0;
    gpr(v1) = 0;
    gpr(a1) = 3;
    run(built);
    EXPECT_EQ(gpr(v0), 3u);
    EXPECT_EQ(gpr(v1), 3u);
}

TEST_F(LiveGeneratorRun, BranchConditionsCompareWithTheirSignedness) {
    // rs goes to a0 and rt to a1; taken tells whether the block behind the condition has to run.
    struct Case {
        Id id;
        std::uint64_t rs;
        std::uint64_t rt;
        bool taken;
    } cases[] = {
        {Id::Beq, 0x100000005ull, 5, false}, // all 64 bits
        {Id::Bne, 0x100000005ull, 5, true},
        {Id::Bltz, ~0ull, 0, true},
        {Id::Bltz, 0x7FFFFFFFFFFFFFFFull, 0, false},
        {Id::Bgez, 0, 0, true},
        {Id::Bgtz, 0, 0, false},
        {Id::Blez, 0x8000000000000000ull, 0, true},
    };
    for (const Case& c : cases) {
        const Built built = one_function([&](LiveGenerator& g) {
            // v0 is 0 unless the block runs and sets it to 1, so it records whether the condition
            // held. Clearing it inside the program also removes the result of the case before.
            addiu(g, 2, 0, 0);
            g.emit_branch_condition(branch(c.id), fields(0, 4, 5));
            addiu(g, 2, 0, 1);
            g.emit_branch_close();
        });
        gpr(a0) = c.rs;
        gpr(a1) = c.rt;
        run(built);
        EXPECT_EQ(gpr(v0), c.taken ? 1u : 0u) << N64Zarn::mnemonic(c.id) << " " << c.rs;
    }
}

TEST(LiveGeneratorControlFlow, RefusedBlocksAndGotos) {
    const std::pair<const char*, std::function<void(LiveGenerator&)>> cases[] = {
        {"two open conditions",
         [](LiveGenerator& g) {
             // Blocks do not nest: a second condition before the close of the first is refused,
             // even though a close follows.
             g.emit_branch_condition(branch(Id::Beq), fields(0, 4, 5));
             g.emit_branch_condition(branch(Id::Bne), fields(0, 4, 5));
             g.emit_branch_close();
         }},
        {"a close without a condition", [](LiveGenerator& g) { g.emit_branch_close(); }},
        {"a condition left open", [](LiveGenerator& g) { g.emit_branch_condition(branch(Id::Beq), fields(0, 4, 5)); }},
        {"a goto whose label never comes", [](LiveGenerator& g) { g.emit_goto("L_80100010"); }},
        {"a relocated condition",
         [](LiveGenerator& g) {
             // The operation and registers are those of a valid branch, so the relocation is the
             // one thing that can cause the refusal.
             InstructionContext instruction = fields(0, 4, 5);
             instruction.reloc_kind = N64Zarn::reloc_mips_lo16;
             g.emit_branch_condition(branch(Id::Beq), instruction);
             g.emit_branch_close();
         }},
        {"a comparison no branch makes",
         [](LiveGenerator& g) {
             // Starts from a valid row and swaps in another comparison, since the tables offer no
             // branch of this kind.
             N64Zarn::ConditionalBranchOp op = branch(Id::Beq);
             op.comparison = N64Zarn::BinaryOpKind::EqS;
             g.emit_branch_condition(op, fields(0, 4, 5));
             g.emit_branch_close();
         }},
    };
    for (const auto& [what, body] : cases) {
        // An open condition or a goto without its label is not wrong at the moment it is emitted;
        // it becomes an error once the function ends without the missing part.
        const Built built = one_function(body);
        EXPECT_TRUE(built.errored) << what;
        EXPECT_FALSE(built.output.good) << what;
    }
}

// ---- Switches ----

TEST_F(LiveGeneratorRun, SwitchJumpsToTheSelectedCase) {
    LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
    // The recording handler returns to the generated code, so a wrong selection would show up as
    // an entry in the list instead of ending the test process.
    inputs.switch_error = &n64zarn_test::record_switch_error;
    const Built built = switch_function(one_section(false), 0x80100200u, inputs);
    for (std::uint64_t k = 0; k < 3; k++) {
        // The register holds the address of a table entry, not a case number. For k = 2 it is
        // 0x80100208, 8 bytes into the table, and case 2 sets v0 to 12.
        gpr(a0) = 0xFFFFFFFF80100200ull + 4 * k;
        run(built);
        EXPECT_EQ(gpr(v0), 10 + k);
    }
    EXPECT_TRUE(runtime_calls().switch_errors.empty());
    // The output owns the function's name, which the switch error is given, so the name lives as
    // long as the output does.
    ASSERT_EQ(built.output.owned_strings.size(), 1u);
    EXPECT_STREQ(built.output.owned_strings[0].get(), "switcher");
}

// Below the table the difference wraps to a huge unsigned offset.
TEST_F(LiveGeneratorRun, SwitchOutsideTheTableReachesTheSwitchError) {
    LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
    inputs.switch_error = &n64zarn_test::record_switch_error;
    const Built built = switch_function(one_section(false), 0x80100200u, inputs);
    // Three ways to miss the table: 4 bytes below it, the first address after its 12 bytes, and
    // the right low word without the sign extension. The last one is far from the table because
    // the comparison uses all 64 bits.
    for (std::uint64_t entry : {0xFFFFFFFF801001FCull, 0xFFFFFFFF8010020Cull, 0x0000000080100200ull}) {
        gpr(a0) = entry;
        // No case writes 0 or 99, so the 0 read afterwards shows that the function wrote v0
        // without reaching a case.
        gpr(v0) = 99;
        run(built);
        EXPECT_EQ(gpr(v0), 0u) << std::hex << entry;
    }
    EXPECT_EQ(runtime_calls().switch_errors, std::vector<std::string>(3, "switcher 0x80100020 0x80100200"));
}

// In a relocatable section the table moves with the section's address, read
// from the local table at the index the section maps to.
TEST_F(LiveGeneratorRun, SwitchInARelocatableSectionFollowsTheSection) {
    LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
    inputs.switch_error = &n64zarn_test::record_switch_error;
    // Section 0 of the context maps to entry 5 of the local table, so the address has to be set
    // there and not at index 0.
    inputs.game_section_indices = {5};
    const Built built = switch_function(one_section(true), 0x80100200u, inputs);
    // The table lies 0x200 into its section, so with the section at 0x80A00000 it starts at
    // 0x80A00200, and 0x80A00208 is entry 2.
    runtime_calls().local_sections[5] = static_cast<std::int32_t>(0x80A00000u);
    gpr(a0) = 0xFFFFFFFF80A00208ull; // entry 2 at the section's current place
    run(built);
    EXPECT_EQ(gpr(v0), 12u);
    // The same code runs again with the section moved. The table now starts at 0x80B00200, so the
    // unchanged a0 lies below it and the error handler is reached. An address fixed when the code
    // was made would still have chosen case 2.
    runtime_calls().local_sections[5] = static_cast<std::int32_t>(0x80B00000u);
    run(built);
    EXPECT_EQ(gpr(v0), 0u);
    EXPECT_EQ(runtime_calls().switch_errors.size(), 1u);
    // The table of section addresses is shared with other tests, so the entry is put back.
    runtime_calls().local_sections[5] = 0;
}

TEST(LiveGeneratorSwitches, CaseLabelThatNeverComesIsRefused) {
    const Context context = one_section(false);
    const Built built = one_function([&](LiveGenerator& g) {
        JumpTable table;
        table.table_vram = 0x80100200u;
        // No label is emitted for this target, so the switch would have nowhere to jump for its
        // one case.
        table.targets = {0x80100030u};
        g.emit_switch(context, table, 4);
    });
    EXPECT_TRUE(built.errored);
    EXPECT_FALSE(built.output.good);
}

// ---- Traps, idle loops and events ----

TEST_F(LiveGeneratorRun, TrapsAndEventsCallTheirServices) {
    LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
    inputs.base_event_index = 10;
    const Built built = one_function(
        [](LiveGenerator& g) {
            // The event arrives as 10 + 3 = 13. Syscall and break pass on the guest address they
            // were emitted with. The recording services return, so all four operations are reached
            // in one run.
            g.emit_trigger_event(3);
            g.emit_syscall(0x80100004u);
            g.emit_break(0x80100008u);
            g.emit_pause_self();
        },
        inputs);
    run(built);
    EXPECT_EQ(runtime_calls().events, std::vector<std::uint32_t>{13});
    EXPECT_EQ(runtime_calls().syscalls, std::vector<std::uint32_t>{0x80100004u});
    EXPECT_EQ(runtime_calls().breaks, std::vector<std::uint32_t>{0x80100008u});
    EXPECT_EQ(runtime_calls().pauses, 1);
}

// Generated code reads a section's address from a table by index: an index the
// table has no entry for (an import or event taken as a section, a section past
// the mod's) is refused when the code is made, never read past the table.
TEST(LiveGeneratorInputs, SectionIndicesPastATableAreRefused) {
    enum class Op { Lui, Addiu, Sw };
    // The operation with a relocation of its half against that section.
    const auto relocated = [](Op op, std::uint32_t section, std::uint8_t reference) {
        // Captures by value, because the returned function is kept in the case table and called
        // after these parameters are gone.
        return [=](LiveGenerator& g) {
            // Lui has no source register, so that field stays 0; the add and the store use
            // register 4 as their base.
            InstructionContext instruction = fields(0, op == Op::Lui ? 0 : 4, 2);
            instruction.reloc_kind = op == Op::Lui ? N64Zarn::reloc_mips_hi16 : N64Zarn::reloc_mips_lo16;
            // Chooses the table the section index refers to: 1 for the sections of the base game,
            // 0 for the local ones. Each table has its own bound.
            instruction.reloc_uses_reference_table = reference;
            instruction.reloc_section = section;
            if (op == Op::Lui) {
                g.emit_unary_op(unary(Id::Lui), instruction);
            } else if (op == Op::Addiu) {
                g.emit_binary_op(binary(Id::Addiu), instruction);
            } else {
                g.emit_store_op(row(N64Zarn::store_ops, Id::Sw), instruction);
            }
        };
    };
    const auto lui = [&](std::uint32_t section, std::uint8_t reference) {
        return relocated(Op::Lui, section, reference);
    };
    const auto addiu_low = [&](std::uint32_t section, std::uint8_t reference) {
        return relocated(Op::Addiu, section, reference);
    };
    const auto store_low = [&](std::uint32_t section) { return relocated(Op::Sw, section, 0); };
    // The test tables have eight entries each.
    const struct {
        const char* what;
        std::function<void(LiveGenerator&)> operation;
        bool refused;
    } cases[] = {
        {"high half, last game section", lui(7, 1), false},
        {"high half, game section past the table", lui(8, 1), true},
        {"high half of an import", lui(N64Zarn::import_section, 1), true},
        {"high half of an event", lui(N64Zarn::event_section, 1), true},
        {"low half, last local section", addiu_low(7, 0), false},
        {"low half, local section past the table", addiu_low(8, 0), true},
        {"low half of an import", addiu_low(N64Zarn::import_section, 1), true},
        {"stored low half, local section past the table", store_low(8), true},
        {"stored low half of an event", store_low(N64Zarn::event_section), true},
    };
    for (const auto& c : cases) {
        const Built built = one_function(c.operation);
        EXPECT_EQ(built.errored, c.refused) << c.what;
        EXPECT_EQ(built.output.good, !c.refused) << c.what;
    }

    // A relocatable switch reads the entry its section maps to.
    for (const std::uint64_t mapped : {7u, 8u}) {
        // The context's own section is 0 in both rounds. What has to be within the table is the
        // index it maps to, so 7 is accepted and 8 is refused.
        LiveGeneratorInputs inputs = test_inputs();
        inputs.game_section_indices = {mapped};
        const Built built = switch_function(one_section(true), 0x80100200u, inputs);
        EXPECT_EQ(built.errored, mapped >= 8) << mapped;
    }
}

// Generated code never calls a service it was not given: the mod code handle
// has no syscall handler, and without one a syscall is refused.
TEST(LiveGeneratorInputs, MissingServicesRefuseTheOperationsThatNeedThem) {
    // remove takes away one service and operation is a use that depends on it. The name goes into
    // the failure messages.
    struct Case {
        const char* what;
        std::function<void(LiveGeneratorInputs&)> remove;
        std::function<void(LiveGenerator&)> operation;
    } cases[] = {
        {"syscall", [](LiveGeneratorInputs& in) { in.syscall_handler = nullptr; },
         [](LiveGenerator& g) { g.emit_syscall(0x80100000u); }},
        {"break", [](LiveGeneratorInputs& in) { in.do_break = nullptr; },
         [](LiveGenerator& g) { g.emit_break(0x80100000u); }},
        {"pause", [](LiveGeneratorInputs& in) { in.pause_self = nullptr; },
         [](LiveGenerator& g) { g.emit_pause_self(); }},
        {"event", [](LiveGeneratorInputs& in) { in.trigger_event = nullptr; },
         [](LiveGenerator& g) { g.emit_trigger_event(0); }},
        {"lookup", [](LiveGeneratorInputs& in) { in.get_function = nullptr; },
         [](LiveGenerator& g) { g.emit_call_by_lookup(0x80100000u); }},
        {"register call", [](LiveGeneratorInputs& in) { in.get_function = nullptr; },
         [](LiveGenerator& g) { g.emit_call_by_register(4); }},
        {"status read", [](LiveGeneratorInputs& in) { in.cop0_status_read = nullptr; },
         [](LiveGenerator& g) { g.emit_cop0_status_read(4); }},
        {"status write", [](LiveGeneratorInputs& in) { in.cop0_status_write = nullptr; },
         [](LiveGenerator& g) { g.emit_cop0_status_write(4); }},
        {"switch", [](LiveGeneratorInputs& in) { in.switch_error = nullptr; },
         [](LiveGenerator& g) {
             // The table is left empty on purpose: without targets there are no case labels to
             // emit, so the switch is accepted as long as its services are there.
             JumpTable table;
             g.emit_switch(one_section(false), table, 4);
         }},
        {"relocated switch", [](LiveGeneratorInputs& in) { in.local_section_addresses = nullptr; },
         [](LiveGenerator& g) {
             // A fixed section needs the switch error alone. A relocatable one also has to read
             // its address from the local table, so removing that table is enough to refuse it.
             JumpTable table;
             g.emit_switch(one_section(true), table, 4);
         }},
        {"relocated low half", [](LiveGeneratorInputs& in) { in.local_section_addresses = nullptr; },
         [](LiveGenerator& g) {
             // The reference flag is left unset, so this relocation reads the local table; the
             // high half below sets the flag and depends on the reference table instead.
             InstructionContext instruction = fields(0, 4, 2);
             instruction.reloc_kind = N64Zarn::reloc_mips_lo16;
             g.emit_binary_op(binary(Id::Addiu), instruction);
         }},
        {"relocated high half", [](LiveGeneratorInputs& in) { in.reference_section_addresses = nullptr; },
         [](LiveGenerator& g) {
             InstructionContext instruction = fields(0, 0, 2);
             instruction.reloc_kind = N64Zarn::reloc_mips_hi16;
             instruction.reloc_uses_reference_table = 1;
             g.emit_unary_op(unary(Id::Lui), instruction);
         }},
        {"hook",
         [](LiveGeneratorInputs& in) {
             in.run_hook = nullptr;
             // The hook is added here and not beforehand, so the first build has none and passes.
             // The body is empty because the hook call belongs to the start of function 0, not to
             // an operation in it.
             in.entry_hooks = {{0, 1}};
         },
         [](LiveGenerator&) {}},
    };
    for (const Case& c : cases) {
        LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
        // Built before remove changes the same inputs. It proves that the operation is accepted
        // with every service present, so the error in the second build comes from the missing one.
        // Neither program is run.
        const Built with = one_function(c.operation, inputs);
        c.remove(inputs);
        const Built without = one_function(c.operation, inputs);
        EXPECT_FALSE(with.errored) << c.what;
        EXPECT_TRUE(without.errored) << c.what;
        EXPECT_FALSE(without.output.good) << c.what;
    }
}

} // namespace
