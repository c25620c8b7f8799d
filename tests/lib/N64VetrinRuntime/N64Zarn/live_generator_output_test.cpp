// What finish() hands back: the executable block, the function entries, the
// patch points of calls out of the program, and the not-good outputs.

#include "address_space_limit.hpp"
#include "death_test.hpp"
#include "guest_machine.hpp"
#include "live_building.hpp"

#include "platform/virtual_memory.hpp"
#include "zarn/traps.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace n64zarn_test;
using zarn::test::GuestMachine;
using namespace guest;

// The three targets change different registers by different amounts, so the totals after a run
// tell how often each one was called. A v0 of 3, for instance, means three calls of this one.
void add_one_to_v0(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[v0] += 1;
}
void add_ten_to_v1(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[v1] += 10;
}
void add_hundred_to_a0(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[a0] += 100;
}

// A context that declares imports 0 and 1 of one dependency.
const N64Zarn::Context& two_imports() {
    // Built once, on the first call, and kept for the life of the process, so the returned
    // reference stays valid for the generators that use it.
    static const N64Zarn::Context context = [] {
        N64Zarn::Context c;
        c.add_dependency("d");
        c.add_import("f", 0);
        c.add_import("g", 0);
        return c;
    }();
    return context;
}

void import_call(LiveGenerator& g, std::uint64_t import) {
    // With import_section as the section, the third argument is the import's index, not a function
    // of the base game.
    g.emit_call_reference_symbol(two_imports(), N64Zarn::import_section, import, 0);
}

// Import 0 three times, import 1 once, and base-game functions at (2, 0x40)
// and (7, 0x1234).
Built calls_out() {
    // Imports and base-game calls are interleaved on purpose: the checks on this program show that
    // import calls take no place in the numbering of reference symbols.
    return one_function([](LiveGenerator& g) {
        import_call(g, 0);
        g.emit_call_reference_symbol(no_context, 2, 0, 0x40);
        import_call(g, 0);
        import_call(g, 1);
        import_call(g, 0);
        g.emit_call_reference_symbol(no_context, 7, 0, 0x1234);
    });
}

TEST(LiveOutput, PatchedImportsAndReferencesAreCalled) {
    Built built = calls_out();
    ASSERT_TRUE(built.output.good);
    LiveGeneratorOutput& output = built.output;
    // Reference symbols are numbered in the order their calls were emitted, so (2, 0x40) is 0 and
    // (7, 0x1234) is 1.
    ASSERT_EQ(output.num_reference_symbols(), 2u);
    EXPECT_EQ(output.reference_symbol_at(0).section_index, 2);
    EXPECT_EQ(output.reference_symbol_at(0).section_offset, 0x40u);
    EXPECT_EQ(output.reference_symbol_at(1).section_index, 7);
    EXPECT_EQ(output.reference_symbol_at(1).section_offset, 0x1234u);
    // The key packs the section index into the low 32 bits and the offset into the high 32 bits,
    // here 0x0000123400000007.
    EXPECT_EQ(output.reference_symbol_jumps[1].first, 7u | (0x1234ull << 32));
    // There is one entry for each call, not one for each import: 3 for import 0 and 1 for import
    // 1, which gives the total of 4 checked further down.
    EXPECT_EQ(output.import_jumps.count(0), 3u);
    EXPECT_EQ(output.import_jumps.count(1), 1u);

    // Every slot has to be filled before the function runs, because the generated calls jump
    // through them.
    output.set_import_address(0, &add_one_to_v0);
    output.set_import_address(1, &add_ten_to_v1);
    output.set_import_address(5, &add_ten_to_v1); // never called: nothing changes
    output.set_reference_symbol_address(0, &add_hundred_to_a0);
    output.set_reference_symbol_address(1, &add_hundred_to_a0);
    EXPECT_EQ(output.import_jumps.size(), 4u);

    GuestMachine machine;
    // The targets add to what the registers hold, so they must start from zero.
    machine.ctx()->gpr[v0] = 0;
    machine.ctx()->gpr[v1] = 0;
    machine.ctx()->gpr[a0] = 0;
    output.function_addresses[0](machine.rdram(), machine.ctx());
    // Three calls add 1 each to v0, one call adds 10 to v1, and two calls add 100 each to a0.
    EXPECT_EQ(machine.ctx()->gpr[v0], 3u);
    EXPECT_EQ(machine.ctx()->gpr[v1], 10u);
    EXPECT_EQ(machine.ctx()->gpr[a0], 200u);

    // Patching again redirects every call of the import.
    output.set_import_address(0, &add_ten_to_v1);
    // The registers are not cleared between the runs. v1 goes from 10 to 50: three calls of import
    // 0 add 30 and the call of import 1 adds 10, while v0 keeps its 3.
    output.function_addresses[0](machine.rdram(), machine.ctx());
    EXPECT_EQ(machine.ctx()->gpr[v0], 3u);
    EXPECT_EQ(machine.ctx()->gpr[v1], 50u);
}

// The patch points are pointer slots outside the code, which stays
// read-execute.
TEST(LiveOutputDeathTest, CodePagesRefuseWrites) {
    // In this style the child process starts the test again from the top, so it builds its own
    // code block before it reaches the write.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Built built = calls_out();
    ASSERT_TRUE(built.output.good);
    // The first slot starts a page of its own behind the code.
    auto* slot = reinterpret_cast<std::uint8_t*>(built.output.reference_symbol_jumps[0].second);
    auto* code = static_cast<std::uint8_t*>(built.output.code);
    // Checked before the subtraction below, whose result would wrap to a huge size if the slot lay
    // in front of the code.
    EXPECT_GT(slot, code);
    EXPECT_EQ(static_cast<std::size_t>(slot - code) % platform::page_size(), 0u);
    // Nothing reads the byte back, so without volatile the compiler could drop the store and the
    // child would not fault.
    volatile std::uint8_t* entry = reinterpret_cast<std::uint8_t*>(built.output.function_addresses[0]);
    EXPECT_EXIT(entry[0] = 0xC3, zarn::test::KilledByMemoryFault(), "");
}

TEST(LiveOutput, FunctionEntriesCoverEveryIndex) {
    const Built built = build(
        [](LiveGenerator& g) {
            // The functions are emitted out of order and with gaps. The address table goes by
            // index, not by order of emission, and holds null for 1 and 3, which are never
            // started.
            for (std::uint64_t index : {2u, 0u}) {
                g.emit_function_start("f", index);
                g.emit_return(no_context, index);
                g.emit_function_end();
            }
        },
        4);
    ASSERT_TRUE(built.output.good);
    ASSERT_EQ(built.output.function_addresses.size(), 4u);
    EXPECT_NE(built.output.function_addresses[0], nullptr);
    EXPECT_EQ(built.output.function_addresses[1], nullptr);
    EXPECT_NE(built.output.function_addresses[2], nullptr);
    EXPECT_EQ(built.output.function_addresses[3], nullptr);
    // A program without switches owns no names.
    EXPECT_TRUE(built.output.owned_strings.empty());
    EXPECT_TRUE(built.output.jump_tables.empty());
}

void expect_empty(const LiveGeneratorOutput& output, const char* what) {
    // These are EXPECT checks, so one failing case reports all its leftover fields at once, each
    // labelled with the case.
    EXPECT_FALSE(output.good) << what;
    EXPECT_EQ(output.code, nullptr) << what;
    EXPECT_EQ(output.code_size, 0u) << what;
    EXPECT_TRUE(output.function_addresses.empty()) << what;
    EXPECT_TRUE(output.reference_symbol_jumps.empty()) << what;
    EXPECT_TRUE(output.import_jumps.empty()) << what;
    EXPECT_TRUE(output.jump_tables.empty()) << what;
    EXPECT_TRUE(output.owned_strings.empty()) << what;
}

TEST(LiveOutput, NotGoodOutputsCarryNoCode) {
    const std::pair<const char*, std::function<void(LiveGenerator&)>> cases[] = {
        {"a local call to a function never started",
         [](LiveGenerator& g) {
             g.emit_function_start("f", 0);
             // Index 1 lies within the count of 2 passed to build below, so what is wrong here is
             // the absent body, not the index.
             g.emit_call_local(no_context, 1);
             g.emit_return(no_context, 0);
             g.emit_function_end();
         }},
        {"a refused operation in an otherwise whole program",
         [](LiveGenerator& g) {
             g.emit_function_start("f", 0);
             // The named call is the one refused operation. The import call and both functions
             // around it are well formed, yet none of them may show up in the output.
             g.emit_call_named("g");
             import_call(g, 0);
             g.emit_return(no_context, 0);
             g.emit_function_end();
             g.emit_function_start("g", 1);
             g.emit_return(no_context, 1);
             g.emit_function_end();
         }},
        // Its slot would never be patched: the call would jump through null.
        {"a call of an import the context does not declare",
         [](LiveGenerator& g) {
             g.emit_function_start("f", 0);
             import_call(g, 2);
             g.emit_return(no_context, 0);
             g.emit_function_end();
         }},
        // The translator stops inside a function it cannot translate.
        {"a function left unfinished",
         [](LiveGenerator& g) {
             // A missing return alone would be accepted, since a function may run off its end. It
             // is the missing emit_function_end that leaves this one unfinished.
             g.emit_function_start("f", 0);
             addiu(g, 2, 0, 1);
         }},
    };
    for (const auto& [what, body] : cases) {
        const Built built = build(body, 2);
        expect_empty(built.output, what);
    }
}

TEST(LiveOutputDeathTest, SwitchIndexOutOfRangeEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LiveGeneratorInputs inputs = test_inputs();
    inputs.switch_error = &switch_error;
    const Built built = switch_function(one_section(false), 0x80100200u, inputs);
    ASSERT_TRUE(built.output.good);
    GuestMachine machine;
    // The table has three entries of 4 bytes, so 0x80100200 + 12 = 0x8010020C is the first address
    // past it.
    machine.ctx()->gpr[a0] = 0xFFFFFFFF8010020Cull;
    // EXPECT_EXIT matches its pattern against stderr alone, so stdout is first pointed at stderr
    // to catch the message on either stream.
    EXPECT_EXIT((dup2(2, 1), built.output.function_addresses[0](machine.rdram(), machine.ctx())),
                testing::ExitedWithCode(1),
                "Switch-case out of bounds in switcher at 0x80100020 for jump table at 0x80100200\n");
}

TEST(LiveOutputDeathTest, NoExecutableMemoryGivesANotGoodOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // All of it runs in the child, so the limit does not touch the other tests. The limit is set
    // after the last emit call, which leaves finish() to meet the shortage. The child reports its
    // verdict through the exit code, and _exit skips the destructors and exit handlers.
    EXPECT_EXIT(
        {
            LiveGenerator generator(1, test_inputs());
            generator.emit_function_start("f", 0);
            generator.emit_return(no_context, 0);
            generator.emit_function_end();
            limit_address_space();
            const LiveGeneratorOutput output = generator.finish();
            _exit(!output.good && output.code == nullptr && output.function_addresses.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(LiveOutput, MovedOutputKeepsItsCode) {
    Built built = one_function([](LiveGenerator& g) { addiu(g, 2, 0, 9); });
    LiveGeneratorOutput moved = std::move(built.output);
    // The source must give up its pointer, or two outputs would refer to the same block.
    EXPECT_EQ(built.output.code, nullptr);
    EXPECT_FALSE(built.output.good);
    ASSERT_TRUE(moved.good);
    GuestMachine machine;
    // The entry address still works after the move, so the code has stayed where it was.
    moved.function_addresses[0](machine.rdram(), machine.ctx());
    EXPECT_EQ(machine.ctx()->gpr[v0], 9u);
}

} // namespace
