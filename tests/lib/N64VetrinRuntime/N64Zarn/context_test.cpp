/*
 * Checks how a translator context records dependencies, imports, events and callbacks, and how it
 * is moved and cleared. Every case is a row with a function that gets a new, empty context from
 * the single test at the end. The rows on moving and assigning use fill to put something into the
 * context and holds_nothing to see whether anything is left.
 */
#include "n64zarn/context.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace context_cases {
namespace {

using N64Zarn::Context;

// Everything a context can hold, one or more of each.
void fill(Context& context) {
    // These entries are written straight into the lists, without the add methods, so their order
    // inside the braces must follow the order of the fields.
    context.reference_sections.push_back({0x1000, 0x80000400, 0x100, true});
    context.reference_symbols.push_back({"ref", 0, 8, true});
    context.all_reference_sections_relocatable = true;
    context.use_lookup_for_all_function_calls = true;
    context.sections.push_back(
        {0x10, 0x81000000, 8, 4, {{0x81000000, 4, 0, 1, 4, true}}, "mod_section_0", true, false, false});
    context.functions.push_back({0x81000000, 0x10, {0x1234, 0x5678}, "f", 0});
    context.functions_by_vram[0x81000000].push_back(0);
    context.section_remap[3] = 4;
    context.rom = {1, 2, 3, 4};
    // The dependency must come first: the import and the event added below both refer to it by
    // index 0.
    context.add_dependency("dep");
    context.add_import("imp", 0);
    std::size_t event = 0;
    context.add_dependency_event("dev", 0, event);
    context.replacements.push_back({0, 0x1000, 0x80000400, 1});
    context.exported_funcs.push_back(0);
    context.add_callback(0, 0);
    // This also enters the name in reference_symbols_by_name, which nothing else in fill writes
    // to.
    context.add_event_symbol("ev");
    context.hooks.push_back({0, 0x1000, 0x80000400, 0});
}

// Names each container and flag one by one. A member added to Context has to be added here and in
// fill, or the move and assignment cases will not notice when it is left behind.
bool holds_nothing(const Context& c) {
    return c.reference_sections.empty() && c.reference_symbols.empty() && c.reference_symbols_by_name.empty() &&
           !c.all_reference_sections_relocatable && !c.use_lookup_for_all_function_calls && c.sections.empty() &&
           c.functions.empty() && c.functions_by_vram.empty() && c.section_remap.empty() && c.rom.empty() &&
           c.dependencies.empty() && c.dependencies_by_name.empty() && c.imports.empty() &&
           c.dependency_events.empty() && c.dependency_events_by_name.empty() && c.imports_by_name.empty() &&
           c.replacements.empty() && c.exported_funcs.empty() && c.callbacks.empty() && c.event_symbols.empty() &&
           c.hooks.empty();
}

// The name is printed with a failure, and run does its own checks on the context it is given.
struct Case {
    const char* name;
    std::function<void(Context&)> run;
};

const Case cases[] = {
    {"a dependency twice is refused and keeps one map of each kind per dependency",
     [](Context& c) {
         EXPECT_TRUE(c.add_dependency("a"));
         EXPECT_TRUE(c.add_dependency("b"));
         EXPECT_FALSE(c.add_dependency("a"));
         EXPECT_EQ(c.dependencies, (std::vector<std::string>{"a", "b"}));
         EXPECT_EQ(c.dependencies_by_name.at("b"), 1u);
         // There is one map per dependency, found by its index, so the refused second "a" must not
         // have added a third to either list.
         EXPECT_EQ(c.dependency_events_by_name.size(), 2u);
         EXPECT_EQ(c.imports_by_name.size(), 2u);
     }},
    {"a dependency event of a dependency that does not exist records nothing",
     [](Context& c) {
         c.add_dependency("a");
         std::size_t index = 77;
         // The only dependency has index 0, so 1 is out of range. The value 77 shows that the
         // output is left alone on failure.
         EXPECT_FALSE(c.add_dependency_event("e", 1, index));
         EXPECT_EQ(index, 77u);
         EXPECT_TRUE(c.dependency_events.empty());
         EXPECT_TRUE(c.dependency_events_by_name[0].empty());
     }},
    {"the same event of a dependency twice gives one entry and one index",
     [](Context& c) {
         c.add_dependency("a");
         c.add_dependency("b");
         std::size_t first = 99;
         std::size_t other = 99;
         std::size_t second = 99;
         // Event names are looked up within their dependency, but the indices count through one
         // list for all of them. So "e" of dependency 1 gets a new index, 1, while asking again
         // for "e" of dependency 0 succeeds and gives back 0.
         EXPECT_TRUE(c.add_dependency_event("e", 0, first));
         EXPECT_TRUE(c.add_dependency_event("e", 1, other));
         EXPECT_TRUE(c.add_dependency_event("e", 0, second));
         EXPECT_EQ(first, 0u);
         EXPECT_EQ(other, 1u);
         EXPECT_EQ(second, 0u);
         ASSERT_EQ(c.dependency_events.size(), 2u);
         EXPECT_EQ(c.dependency_events[1].dependency_index, 1u);
         EXPECT_EQ(c.dependency_events[1].event_name, "e");
     }},
    {"two imports of one name are both kept; the name maps to the later",
     [](Context& c) {
         c.add_dependency("a");
         c.add_import("f", 0);
         c.add_import("f", 0);
         ASSERT_EQ(c.imports.size(), 2u);
         // Unlike a dependency event, a repeated import is added again. The first keeps index 0,
         // but a lookup by name now finds index 1.
         EXPECT_EQ(c.imports_by_name[0].at("f"), 1u);
         EXPECT_EQ(c.imports[1].section_index, N64Zarn::import_section);
         EXPECT_EQ(c.imports[1].section_offset, 0u);
         EXPECT_TRUE(c.imports[1].is_function);
         EXPECT_EQ(c.imports[1].dependency_index, 0u);
     }},
    {"two events of one name are both kept; the name maps to the later",
     [](Context& c) {
         c.add_event_symbol("x");
         c.add_event_symbol("y");
         c.add_event_symbol("x");
         ASSERT_EQ(c.event_symbols.size(), 3u);
         EXPECT_EQ(c.event_symbols[2].section_index, N64Zarn::event_section);
         EXPECT_TRUE(c.event_symbols[2].is_function);
         // Event symbols are found through the same name map as reference symbols; the event
         // section in the location tells them apart. The second "x" was the third symbol added, so
         // its index is 2.
         const N64Zarn::SymbolLocation& location = c.reference_symbols_by_name.at("x");
         EXPECT_EQ(location.section_index, N64Zarn::event_section);
         EXPECT_EQ(location.symbol_index, 2u);
     }},
    {"a callback keeps its event and function",
     [](Context& c) {
         // The context is empty here, so both indices are recorded as given and not looked up.
         EXPECT_TRUE(c.add_callback(3, 5));
         ASSERT_EQ(c.callbacks.size(), 1u);
         EXPECT_EQ(c.callbacks[0].dependency_event_index, 3u);
         EXPECT_EQ(c.callbacks[0].function_index, 5u);
     }},
    {"assigning an empty context leaves nothing behind",
     [](Context& c) {
         fill(c);
         // Without this, the check after the assignment would also pass if fill had put nothing
         // in.
         ASSERT_FALSE(holds_nothing(c));
         c = Context{};
         EXPECT_TRUE(holds_nothing(c));
     }},
    {"a move takes everything and empties the source",
     [](Context& c) {
         fill(c);
         // Move construction is tested first and move assignment further down, where the contents
         // go back into the original object. Both must leave their source empty, including the two
         // flags, which a plain member-wise move would leave set.
         Context taken = std::move(c);
         EXPECT_TRUE(holds_nothing(c)); // NOLINT(bugprone-use-after-move)
         EXPECT_EQ(taken.functions.at(0).words, (std::vector<std::uint32_t>{0x1234, 0x5678}));
         EXPECT_EQ(taken.imports_by_name.at(0).at("imp"), 0u);
         EXPECT_TRUE(taken.all_reference_sections_relocatable);
         EXPECT_TRUE(taken.use_lookup_for_all_function_calls);
         c = std::move(taken);
         EXPECT_EQ(c.rom, (std::vector<std::uint8_t>{1, 2, 3, 4}));
         EXPECT_TRUE(holds_nothing(taken)); // NOLINT(bugprone-use-after-move)
     }},
    {"assigning a context to itself changes nothing",
     [](Context& c) {
         fill(c);
         // The reference makes this a self-move that is not obvious to the compiler. An assignment
         // that cleared its target before taking over the source would lose everything here.
         Context& same = c;
         c = std::move(same);
         EXPECT_EQ(c.sections.at(0).relocs.at(0).target_section, 1u);
         EXPECT_EQ(c.hooks.size(), 1u);
         EXPECT_EQ(c.dependencies_by_name.at("dep"), 0u);
     }},
};

TEST(TranslatorContext, Cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        // Confirms the starting point of every case: a new context is empty and both flags are
        // off.
        EXPECT_TRUE(holds_nothing(context));
        c.run(context);
    }
}

} // namespace
} // namespace context_cases
