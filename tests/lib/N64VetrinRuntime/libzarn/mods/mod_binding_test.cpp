/*
 * Binds the imports, callbacks, hooks and relocations of small hand-built mods, then checks what a
 * call reaches or which error and detail come back. A mod usually starts as a ModCode, is added to
 * the fixture's context, goes through load_all, which places the code, sizes the event and hook
 * tables and makes the code handles, and is then bound. That order matters, because binding
 * registers into tables sized by the earlier step and looks up hook slots recorded during
 * placement. The guest and native functions leave a number in v0, so the value a call returns
 * tells which target was bound.
 */
#include "mod_code_fixture.hpp"

#include "zarn/mods/mod_binding.hpp"
#include "zarn/mods/mods.hpp"

#include "vetrin/error.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace zarn::test {
namespace {

using mods::CodeModLoadError;
using Access = mods::ModContextTestAccess;

// Function i calls import i and returns.
ModCode calling_imports(const std::vector<std::pair<std::string, std::string>>& imports) {
    ModCode code;
    std::vector<std::uint32_t> words;
    std::vector<ModCode::Writer::Function> functions;
    std::vector<ModCode::Writer::Reloc> relocs;
    std::map<std::string, std::uint32_t> dependencies;
    for (std::uint32_t i = 0; i < imports.size(); i++) {
        // Four words make one function of 16 bytes, so function 2 starts at offset 32 with its
        // call as the first word.
        words.insert(words.end(), {mips::jal_zero, mips::nop, mips::jr_ra, mips::nop});
        functions.push_back({i * 16, 16});
        // The jal word carries no target of its own. The relocation names import i by index, which
        // holds only because code.import runs once per pass, in the same order.
        relocs.push_back({i * 16, N64Zarn::reloc_mips_26, i, target_import});
        const auto& [dependency, name] = imports[i];
        // Imports from the same dependency share one dependency record: two imports from "*" both
        // refer to index 0.
        if (!dependencies.contains(dependency)) {
            dependencies[dependency] = code.dependency(dependency);
        }
        code.import(name, dependencies[dependency]);
    }
    code.add_section(0x80400000, words, functions);
    // add_section takes no relocations, so they are attached afterwards. The section is number 0
    // because the ModCode was empty until then.
    code.symbols.sections[0].relocs = relocs;
    return code;
}

// One function that leaves value in v0.
ModCode giving(std::uint16_t value) {
    // The value fills the 16-bit immediate of addiu, which the CPU sign-extends, so a value of
    // 0x8000 or more would come back as a negative number. The function is 12 bytes: the load, the
    // return and its delay slot.
    ModCode code;
    code.add_section(0x80400000, {mips::addiu_v0(value), mips::jr_ra, mips::nop}, {{0, 12}});
    return code;
}

// Returns a constant that indexed_export cannot produce, so a result of 1 identifies this form of
// the export.
void plain_export(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 1;
}
// Adds the caller's mod index to 1000, so the result shows both that this form was called and
// which index it was given: mod 2 yields 1002.
void indexed_export(std::uint8_t*, guest_context* ctx, std::size_t mod_index) {
    ctx->gpr[2] = 1000 + mod_index;
}

class ModBindingTest : public ModCodeTest {
protected:
    // Places, makes the handles and binds the mods in order; the first failure is the result.
    CodeModLoadError load_and_bind(const std::vector<std::size_t>& indices, std::string& detail) {
        // Every mod is placed and has its code handle before the first bind, so a mod may be bound
        // to functions of any other mod in the list.
        if (CodeModLoadError error = load_all(indices, detail); error != CodeModLoadError::Good) {
            return error;
        }
        for (std::size_t index : indices) {
            if (CodeModLoadError error = bind(index, detail); error != CodeModLoadError::Good) {
                return error;
            }
        }
        return CodeModLoadError::Good;
    }
    // The function number counts the records in the mod's symbol file, not the exports. The mod
    // must have a code handle by now, so this is called after a successful load.
    std::uint32_t call_function(std::size_t mod, std::size_t function) {
        return machine.call(handle(mod).code_handle->function_handle(function));
    }
};

TEST_F(ModBindingTest, RuntimeImportsPreferPlainExports) {
    // One name is registered in both forms. Binding has to choose, and the plain one is expected
    // to win: the other form would return 1002 from function 0.
    register_mod_export("bind_test_both", plain_export);
    register_mod_callback_export("bind_test_both", indexed_export);
    register_mod_callback_export("bind_test_indexed", indexed_export);
    // Two mods without code take indices 0 and 1, so the mod under test gets index 2. An index
    // left at zero would then show up in the result.
    add({.id = "x"});
    add({.id = "y"});
    const std::size_t mod =
        add({.id = "m", .files = calling_imports({{"*", "bind_test_both"}, {"*", "bind_test_indexed"}}).files()});
    std::string detail;
    ASSERT_EQ(load_and_bind({mod}, detail), CodeModLoadError::Good) << detail;
    EXPECT_EQ(call_function(mod, 0), 1u);
    // The index-taking export learns which mod called it.
    EXPECT_EQ(call_function(mod, 1), 1002u);
    // Only the export that takes a mod index needs a shim to supply that argument; the plain one
    // is bound directly.
    EXPECT_EQ(Access::argument_shim_count(context), 1u);
}

TEST_F(ModBindingTest, ImportsFromTheModItselfAndFromLoadedMods) {
    // Function i calls import i: 0 goes to the native library, 1 to the mod's own export and 2 to
    // the other mod.
    ModCode own = calling_imports({{".", "nat_b"}, {".", "mine"}, {"dep", "give"}});
    // Function 3 of the mod is its own export "mine".
    own.symbols.sections[0].functions.push_back({0, 16});
    own.export_function(3, "mine");
    ModCode dependency = giving(42);
    dependency.export_function(0, "give");
    const std::size_t dep = add({.id = "dep", .files = dependency.files()});
    const std::size_t mod = add({.id = "m",
                                 .requires_ids = {"dep"},
                                 .files = own.files(),
                                 .root = mod_library_dir() / "m.nzm",
                                 .native_libraries = {{"nat_b", {"nat_b"}}}});
    // Imports from another mod are resolved among the mods marked as loaded. Adding and placing
    // "dep" is not enough, so the mark has to come before binding.
    Access::mark_loaded(context, "dep");
    std::string detail;
    ASSERT_EQ(load_and_bind({dep, mod}, detail), CodeModLoadError::Good) << detail;
    // "." reaches a name that only the mod's native library exports.
    EXPECT_EQ(call_function(mod, 0), 201u);
    EXPECT_EQ(call_function(mod, 2), 42u);
    // Neither a native library function nor another mod's export takes a mod index, so no shim is
    // made.
    EXPECT_EQ(Access::argument_shim_count(context), 0u);
}

TEST_F(ModBindingTest, ImportsThatCannotBeBound) {
    // The detail is "dependency:name" when the dependency is known but lacks the export, and a
    // full sentence when the dependency itself cannot be found.
    struct Case {
        const char* name;
        std::pair<std::string, std::string> import;
        CodeModLoadError expected;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"no such runtime export", {"*", "bind_test_absent"}, CodeModLoadError::ImportNotFound, "*:bind_test_absent"},
        {"no such own export", {".", "absent"}, CodeModLoadError::ImportNotFound, ".:absent"},
        {"no such export of a loaded mod", {"dep", "absent"}, CodeModLoadError::ImportNotFound, "dep:absent"},
        {"a dependency neither loaded nor declared",
         {"undeclared", "f"},
         CodeModLoadError::InternalError,
         "Failed to find import dependency while loading code: undeclared"},
    };
    const std::size_t dep = add({.id = "dep", .files = giving(1).files()});
    Access::mark_loaded(context, "dep");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t mod =
            add({.id = c.name, .requires_ids = {"dep", "undeclared"}, .files = calling_imports({c.import}).files()});
        std::string detail;
        ASSERT_EQ(load_all({dep, mod}, detail), CodeModLoadError::Good);
        // The code's dependencies were checked when its files were read.
        handle(mod).manifest.dependencies_by_id.erase("undeclared");
        EXPECT_EQ(bind(mod, detail), c.expected);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST_F(ModBindingTest, CallbacksFindTheirEvents) {
    // The dependency declares two events; the mod one of its own and listens
    // to its own, the dependency's second, and an absent optional mod's.
    ModCode dependency = giving(1);
    dependency.event("dep_first");
    dependency.event("dep_second");
    ModCode listener;
    listener.add_section(0x80400000,
                         {mips::addiu_v0(3), mips::jr_ra, mips::nop, mips::addiu_v0(4), mips::jr_ra, mips::nop},
                         {{0, 12}, {12, 12}});
    listener.event("own");
    // The last argument is the index of the listening function: function 0 hears the mod's own
    // event, function 1 the other two.
    listener.callback(listener.dependency("."), "own", 0);
    listener.callback(listener.dependency("dep"), "dep_second", 1);
    // Nothing marks "gone" as loaded. Since it is optional, its callback is skipped and binding
    // goes on, so function 1 ends up registered once, not twice.
    listener.callback(listener.dependency("gone"), "whatever", 1);
    const std::size_t dep = add({.id = "dep", .files = dependency.files()});
    const std::size_t mod =
        add({.id = "m", .requires_ids = {"dep"}, .optional_ids = {"gone"}, .files = listener.files()});
    Access::mark_loaded(context, "dep");
    std::string detail;
    ASSERT_EQ(load_and_bind({dep, mod}, detail), CodeModLoadError::Good) << detail;
    // The dependency's events are 0 and 1, the mod's own is 2.
    ASSERT_EQ(mods::event_count(), 3u);
    // Event numbers are global: a mod's base is the event count when it is placed. "dep" is placed
    // first with base 0, so "own", event 0 of its mod, becomes 2 + 0 = 2.
    ASSERT_EQ(mods::event_callbacks(2).size(), 1u);
    EXPECT_EQ(mods::event_callbacks(2)[0].mod_index, mod);
    EXPECT_EQ(std::get<GuestFunction*>(mods::event_callbacks(2)[0].func), handle(mod).code_handle->function_handle(0));
    ASSERT_EQ(mods::event_callbacks(1).size(), 1u);
    EXPECT_EQ(std::get<GuestFunction*>(mods::event_callbacks(1)[0].func), handle(mod).code_handle->function_handle(1));
    // No callback names "dep_first", so its list exists but stays empty.
    EXPECT_TRUE(mods::event_callbacks(0).empty());
}

TEST_F(ModBindingTest, CallbacksThatCannotBeRegistered) {
    struct Case {
        const char* name;
        std::string dependency;
        std::string event;
        CodeModLoadError expected;
        std::string detail;
    };
    // "req" stays in the manifest as a required dependency but is not loaded, which is an error
    // here; an optional one in the same state would be passed over.
    const std::vector<Case> cases = {
        {"an event of the game", "*", "evt", CodeModLoadError::CallbackEventNotFound, "*:evt"},
        {"no such own event", ".", "nope", CodeModLoadError::CallbackEventNotFound, ".:nope"},
        {"no such event of a loaded mod", "dep", "nope", CodeModLoadError::CallbackEventNotFound, "dep:nope"},
        {"an absent required dependency", "req", "e", CodeModLoadError::InternalError,
         "Failed to find callback dependency while loading code: req"},
        {"an absent undeclared dependency", "undeclared", "e", CodeModLoadError::InternalError,
         "Failed to find callback dependency while loading code: undeclared"},
    };
    const std::size_t dep = add({.id = "dep", .files = giving(1).files()});
    Access::mark_loaded(context, "dep");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModCode code = giving(2);
        code.callback(code.dependency(c.dependency), c.event, 0);
        const std::size_t mod =
            add({.id = c.name, .requires_ids = {"dep", "req", "undeclared"}, .files = code.files()});
        std::string detail;
        ASSERT_EQ(load_all({dep, mod}, detail), CodeModLoadError::Good);
        // Done after load_all for the same reason as with imports: placement checks the manifest,
        // and only binding should see the entry missing.
        handle(mod).manifest.dependencies_by_id.erase("undeclared");
        EXPECT_EQ(bind(mod, detail), c.expected);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST_F(ModBindingTest, HooksOfTwoModsShareTheirSlot) {
    // The hooked address is the function's place in the game section, 0x80001000 + 0x40 =
    // 0x80001040.
    const std::uint32_t target = game_section_vram + game_function_offset;
    ModCode first = giving(1);
    first.symbols.hooks.push_back({0, game_section_rom, target, 0});
    ModCode second = giving(2);
    second.symbols.hooks.push_back({0, game_section_rom, target, 0});
    // A second function over the last two words of the first, the return and its delay slot. It
    // gives the mod a distinct function handle without adding code.
    second.symbols.sections[0].functions.push_back({4, 8});
    // The same address with a different last field is a different hook, so this one gets slot 1
    // while the two above share slot 0.
    second.symbols.hooks.push_back({1, game_section_rom, target, 1});
    const std::size_t a = add({.id = "a", .files = first.files()});
    const std::size_t b = add({.id = "b", .files = second.files()});
    std::string detail;
    ASSERT_EQ(load_and_bind({a, b}, detail), CodeModLoadError::Good) << detail;
    ASSERT_EQ(mods::hook_slot_count(), 2u);
    const std::vector<mods::HookEntry>& entry = mods::hook_slot(0).entries;
    ASSERT_EQ(entry.size(), 2u);
    // Entries of a shared slot stand in the order in which their mods were bound, "a" before "b".
    EXPECT_EQ(entry[0].mod_index, a);
    EXPECT_EQ(entry[1].mod_index, b);
    EXPECT_EQ(std::get<GuestFunction*>(entry[1].func), handle(b).code_handle->function_handle(0));
    ASSERT_EQ(mods::hook_slot(1).entries.size(), 1u);
    EXPECT_EQ(std::get<GuestFunction*>(mods::hook_slot(1).entries[0].func), handle(b).code_handle->function_handle(1));
}

TEST_F(ModBindingTest, HookWithoutSlotFails) {
    ModCode code = giving(1);
    code.symbols.hooks.push_back({0, game_section_rom, game_section_vram + game_function_offset, 0});
    const std::size_t mod = add({.id = "m", .files = code.files()});
    std::string detail;
    ASSERT_EQ(load_all({mod}, detail), CodeModLoadError::Good);
    // Placement recorded a slot for the hook. Emptying the map between loading and binding makes
    // the lookup fail, which cannot be reached through the mod's files alone.
    Access::hook_slots(context).clear();
    EXPECT_EQ(bind(mod, detail), CodeModLoadError::InternalError);
    EXPECT_EQ(detail, "Failed to register hook");
}

TEST_F(ModBindingTest, SectionsAndGameFunctionsAreReachedWhereTheyAre) {
    ModCode code;
    // Function 0 gives the address of its section's word 4; function 1 calls the game function.
    code.add_section(
        0x80400000,
        {0x3C020000, 0x24420000, mips::jr_ra, mips::nop, 0xDEADBEEF, mips::jal_zero, mips::nop, mips::jr_ra, mips::nop},
        {{0, 16}, {20, 16}});
    // The first two relocations patch a lui and addiu pair with the address of offset 0x10, which
    // is word 4. The third targets a game section, named by its ROM address, instead of one of the
    // mod's own.
    code.symbols.sections[0].relocs = {{0, N64Zarn::reloc_mips_hi16, 0x10, target_local(0)},
                                       {4, N64Zarn::reloc_mips_lo16, 0x10, target_local(0)},
                                       {20, N64Zarn::reloc_mips_26, game_function_offset, game_section_rom}};
    const std::size_t mod = add({.id = "m", .files = code.files()});
    std::string detail;
    ASSERT_EQ(load_and_bind({mod}, detail), CodeModLoadError::Good) << detail;
    // The result is 0x81000010 and not 0x80400010: the pair follows the address the section was
    // placed at, not the one it was linked for.
    EXPECT_EQ(call_function(mod, 0), mod_load_address + 0x10);
    EXPECT_EQ(machine.u32_at(call_function(mod, 0)), 0xDEADBEEFu);
    EXPECT_EQ(call_function(mod, 1), 77u);
}

TEST_F(ModBindingTest, NothingToBindStillSucceeds) {
    const std::size_t mod = add({.id = "m", .files = giving(5).files()});
    std::string detail;
    ASSERT_EQ(load_and_bind({mod}, detail), CodeModLoadError::Good);
    // Success leaves the detail as it was, here empty.
    EXPECT_EQ(detail, "");
    EXPECT_EQ(call_function(mod, 0), 5u);
}

TEST_F(ModBindingTest, LoadErrorsAreAppended) {
    std::vector<mods::ModLoadErrorDetails> errors;
    mods::ModContext::add_load_error(errors, "a", mods::ModLoadError::DependencyMissing, "dep");
    mods::ModContext::add_load_error(errors, "b", mods::ModLoadError::CodeLoadFailed, "");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].mod_id, "a");
    EXPECT_EQ(errors[0].error, mods::ModLoadError::DependencyMissing);
    EXPECT_EQ(errors[0].details, "dep");
    EXPECT_EQ(errors[1].mod_id, "b");
}

// The "box: " prefix separates text that came through the error callback from text the process
// writes to stderr itself, so the test can require both.
void print_message_box(const char* text) {
    std::fprintf(stderr, "box: %s", text);
}

// The process-wide context, as the handler asks it for the mod's name and import.
TEST_F(ModBindingTest, CallingAnImportOfAnAbsentOptionalDependencyEndsTheProcess) {
    // In this style the child process runs the test again from the start, so the process-wide
    // context holds no mods there and the one added gets index 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string message = "Fatal error in mod \"M\": Called function \"f\" in unmet optional dependency \"d\".\n";
    // Binding succeeds although "d" is absent, because the dependency is optional. The failure is
    // put off until the guest calls the import, and only then does the process end with code 1.
    EXPECT_EXIT(
        {
            vetrin::set_error_callback(print_message_box);
            mods::ModContext& global = mods::mod_context();
            add_mod(global, {.id = "M", .optional_ids = {"d"}, .files = calling_imports({{"d", "f"}}).files()});
            mods::ModHandle& mod = Access::handle(global, 0);
            mod.manifest.display_name = "M";
            std::uint32_t size = 0;
            std::string detail;
            if (global.load_mod_code_files(machine.rdram(), game_sections, mod, mod_load_address, true, size, detail) !=
                    CodeModLoadError::Good ||
                global.create_code_handle(mod, 0, detail) != CodeModLoadError::Good ||
                global.resolve_dependencies(mod, 0, {}, detail) != CodeModLoadError::Good) {
                std::fprintf(stderr, "binding failed\n");
                // Exit code 3 differs from the expected 1, so a failure while setting up cannot
                // pass for the fatal error under test.
                std::_Exit(3);
            }
            EXPECT_EQ(mods::describe_import(0, 0), (std::pair<std::string, std::string>{"d", "f"}));
            machine.call(mod.code_handle->function_handle(0));
        },
        testing::ExitedWithCode(1),
        testing::AllOf(testing::HasSubstr(message + "\n"), testing::HasSubstr("box: " + message),
                       testing::HasSubstr("Function unmet_dependency_handler, at file ")));
}

TEST_F(ModBindingTest, DescribingAnImportOutOfRangeGivesNothing) {
    const std::size_t mod = add({.id = "m", .files = calling_imports({{"*", "f"}}).files()});
    std::uint32_t size = 0;
    // Placement is enough here: the description is available before the mod has a code handle or
    // is bound.
    ASSERT_EQ(place(mod, mod_load_address, size), CodeModLoadError::Good);
    EXPECT_EQ(context.describe_import(mod, 0), (std::pair<std::string, std::string>{"*", "f"}));
    // The mod has one import and is the last one added, so import 1 and mod + 1 are each the first
    // index out of range. Both give a pair of empty strings.
    EXPECT_EQ(context.describe_import(mod, 1), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(context.describe_import(mod + 1, 0), (std::pair<std::string, std::string>{}));
}

} // namespace
} // namespace zarn::test
