#include "symbol_file_writer.hpp"

#include "guest_machine.hpp"
#include "n64zarn/symbol_file.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace symbol_file_cases {
namespace {

using N64Zarn::Context;
using N64Zarn::ModSymbolsError;
using n64zarn_test::SymbolFileWriter;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t game_section_a = 0x1000; // section index 0 of the game
constexpr std::uint32_t game_section_b = 0x2000; // section index 1

struct Input {
    Bytes symbols;
    Bytes image;
};

// One section of 0x10 bytes at file offset 0, linked at 0x81000000, holding one function.
SymbolFileWriter one_function() {
    SymbolFileWriter w;
    w.sections.push_back({0, 0, 0x81000000, 0x10, 0, {{0, 0x10}}, {}});
    return w;
}

Input with_image(const SymbolFileWriter& w, std::size_t image_size = 0x10) {
    return {w.bytes(), Bytes(image_size, 0)};
}

Input one_reloc(std::uint32_t target_section) {
    SymbolFileWriter w = one_function();
    w.sections[0].relocs.push_back({4, N64Zarn::reloc_mips_hi16, 0x40, target_section});
    return with_image(w);
}

Input header_only(std::size_t length) {
    Bytes file = SymbolFileWriter().bytes();
    file.resize(length, 0);
    return {file, {}};
}

struct Case {
    const char* name;
    std::function<Input()> input;
    ModSymbolsError result;
    const char* output;
    std::function<void(const Context&)> check = nullptr;
};

const Case cases[] = {
    {"an empty file of 52 bytes", [] { return header_only(52); }, ModSymbolsError::Ok, "",
     [](const Context& c) {
         EXPECT_TRUE(c.sections.empty());
         EXPECT_TRUE(c.functions.empty());
     }},
    {"one trailing byte", [] { return header_only(53); }, ModSymbolsError::ParseFailed, ""},
    {"51 bytes", [] { return header_only(51); }, ModSymbolsError::ParseFailed, ""},
    {"12 bytes", [] { return header_only(12); }, ModSymbolsError::ParseFailed, ""},
    {"11 bytes", [] { return header_only(11); }, ModSymbolsError::NotSymbolFile, ""},
    {"another magic",
     [] {
         Input in = header_only(52);
         in.symbols[7] = 'Z';
         return in;
     },
     ModSymbolsError::NotSymbolFile, ""},
    {"version 2",
     [] {
         SymbolFileWriter w;
         w.version = 2;
         return Input{w.bytes(), {}};
     },
     ModSymbolsError::UnknownVersion, ""},
    {"string data of 6 bytes",
     [] {
         SymbolFileWriter w;
         w.set_string_data("abcdef");
         return Input{w.bytes(), {}};
     },
     ModSymbolsError::ParseFailed, "String data size of 6 is not a multiple of 4\n"},
    {"string data running past the file",
     [] {
         Bytes file = SymbolFileWriter().bytes();
         SymbolFileWriter::patch(file, 48, 8);
         file.resize(56);
         return Input{file, {}};
     },
     ModSymbolsError::ParseFailed, ""},
    {"section flags 1 (fixed, not global)",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].flags = 1;
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Fixed address sections that aren't globally loaded aren't currently supported\n"},
    {"section flags 2 (global, not fixed)",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].flags = 2;
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "A globally loaded section must have a fixed address\n"},
    {"section flags 3 and 0, and flag bits above them ignored",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].flags = 3 | 0xF0;
         w.sections.push_back({0, 0x10, 0x82000000, 0x8, 0x20, {{4, 4}}, {}});
         w.sections.push_back({0, 0x18, 0x83000000, 0x8, 0, {{0, 8}}, {}});
         return with_image(w, 0x20);
     },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         ASSERT_EQ(c.sections.size(), 3u);
         EXPECT_TRUE(c.sections[0].fixed_address && c.sections[0].globally_loaded);
         EXPECT_FALSE(c.sections[1].fixed_address || c.sections[1].globally_loaded);
         EXPECT_EQ(c.sections[2].name, "mod_section_2");
         EXPECT_EQ(c.sections[1].bss_size, 0x20u);
         EXPECT_TRUE(c.sections[1].relocatable);
         ASSERT_EQ(c.functions.size(), 3u);
         EXPECT_EQ(c.functions[1].vram, 0x82000004u);
         EXPECT_EQ(c.functions[1].rom, 0x14u);
         EXPECT_EQ(c.functions[1].section_index, 1u);
         EXPECT_EQ(c.functions[2].vram, 0x83000000u);
         EXPECT_EQ(c.functions[2].words.size(), 2u);
         EXPECT_EQ(c.functions_by_vram.at(0x82000004u), (std::vector<std::size_t>{1}));
     }},
    {"a section header past the end",
     [] {
         Bytes file = one_function().bytes();
         SymbolFileWriter::patch(file, n64zarn_test::header_section_count, 2);
         file.resize(file.size() + 28); // room for the count check, not for the second section's records
         file.resize(file.size() - 4);
         return Input{file, Bytes(0x10)};
     },
     ModSymbolsError::ParseFailed, ""},
    {"function entries past the end",
     [] {
         Bytes file = one_function().bytes();
         SymbolFileWriter::patch(file, 52 + 20, 3);
         return Input{file, Bytes(0x10)};
     },
     ModSymbolsError::ParseFailed, "Failed to read funcs (count: 3)\n"},
    {"relocation entries past the end",
     [] {
         Bytes file = one_function().bytes();
         SymbolFileWriter::patch(file, 52 + 24, 1);
         return Input{file, Bytes(0x10)};
     },
     ModSymbolsError::ParseFailed, "Failed to read relocs (count: 1)\n"},
    {"a function size of 6",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].functions[0].size = 6;
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Function 0 in section 0 size is not a multiple of 4\n"},
    {"a function at an unaligned file offset",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].rom = 2;
         w.sections[0].size = 0xC;
         w.sections[0].functions[0] = {0, 8};
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Function 0 in section 0 file offset is not a multiple of 4\n"},
    {"a local relocation to section 1 of one", [] { return one_reloc(0x80000001u); }, ModSymbolsError::ParseFailed,
     "Reloc 0 in section 0 references local section 1, but only 1 exist\n"},
    {"a local relocation whose low half names section 0", [] { return one_reloc(0x80010000u); }, ModSymbolsError::Ok,
     "",
     [](const Context& c) {
         const N64Zarn::RelocEntry& r = c.sections.at(0).relocs.at(0);
         EXPECT_EQ(r.target_section, 0u);
         EXPECT_FALSE(r.reference_symbol);
         EXPECT_EQ(r.address, 0x81000004u);
         EXPECT_EQ(r.target_section_offset, 0x40u);
         EXPECT_EQ(r.type, N64Zarn::reloc_mips_hi16);
     }},
    {"a relocation against a game section by its ROM address", [] { return one_reloc(game_section_b); },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         const N64Zarn::RelocEntry& r = c.sections.at(0).relocs.at(0);
         EXPECT_EQ(r.target_section, 1u);
         EXPECT_TRUE(r.reference_symbol);
         EXPECT_EQ(r.target_section_offset, 0x40u);
         EXPECT_EQ(r.symbol_index, 0u);
     }},
    {"a relocation against a ROM address that is no game section", [] { return one_reloc(0x1234); },
     ModSymbolsError::ParseFailed,
     "Reloc 0 in section 0 has a target section vrom (00001234) that doesn't match any original section\n"},
    {"relocations against an event and an import",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].relocs.push_back({0, N64Zarn::reloc_mips_26, 3, 0xFFFFFFFDu});
         w.sections[0].relocs.push_back({8, N64Zarn::reloc_mips_26, 5, 0xFFFFFFFEu});
         return with_image(w);
     },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         const auto& relocs = c.sections.at(0).relocs;
         ASSERT_EQ(relocs.size(), 2u);
         EXPECT_EQ(relocs[0].target_section, N64Zarn::event_section);
         EXPECT_EQ(relocs[0].symbol_index, 3u);
         EXPECT_EQ(relocs[0].target_section_offset, 0u);
         EXPECT_TRUE(relocs[0].reference_symbol);
         EXPECT_EQ(relocs[1].target_section, N64Zarn::import_section);
         EXPECT_EQ(relocs[1].symbol_index, 5u);
         EXPECT_EQ(relocs[1].address, 0x81000008u);
     }},
    {"a function exported twice",
     [] {
         SymbolFileWriter w = one_function();
         w.exports.push_back({0, w.name("first")});
         w.exports.push_back({0, w.name("second")});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Function 0 is exported twice (first and second)\n"},
    {"8 bytes at 0x100 in an image of 0x104",
     [] {
         SymbolFileWriter w;
         w.sections.push_back({0, 0x100, 0x81000000, 8, 0, {{0, 8}}, {}});
         return with_image(w, 0x104);
     },
     ModSymbolsError::FunctionDataOutOfBounds,
     "Section 0 data (file offset 0x100, size 0x8) extends beyond the code image's size of 0x104\n"},
    {"8 bytes at 0x100 in an image of 0x108",
     [] {
         SymbolFileWriter w;
         w.sections.push_back({0, 0x100, 0x81000000, 8, 0, {{0, 8}}, {}});
         Input in = with_image(w, 0x108);
         const std::uint8_t code[] = {0x27, 0xBD, 0xFF, 0xE8, 0x03, 0xE0, 0x00, 0x08};
         std::copy(std::begin(code), std::end(code), in.image.begin() + 0x100);
         return in;
     },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         // The words keep the file's byte order: read little-endian, E8 is the top byte.
         EXPECT_EQ(c.functions.at(0).words, (std::vector<std::uint32_t>{0xE8FFBD27u, 0x0800E003u}));
         EXPECT_TRUE(c.rom.empty()) << "the loader stores the image";
     }},
    {"a section past the end of the image that no function needs",
     [] {
         SymbolFileWriter w = one_function();
         w.sections.push_back({0, 0x10, 0x82000000, 0x10, 0, {}, {}});
         return with_image(w, 0x18);
     },
     ModSymbolsError::FunctionDataOutOfBounds,
     "Section 1 data (file offset 0x10, size 0x10) extends beyond the code image's size of 0x18\n"},
    {"a section whose end wraps past 4 GiB",
     [] {
         SymbolFileWriter w;
         w.sections.push_back({0, 0xFFFFFFF0u, 0x81000000, 0x20, 0, {{0x10, 0x10}}, {}});
         return with_image(w, 0x20);
     },
     ModSymbolsError::FunctionDataOutOfBounds,
     "Section 0 data (file offset 0xFFFFFFF0, size 0x20) extends beyond the code image's size of 0x20\n"},
    {"a function running past its section",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].functions[0] = {8, 0xFFFFFFFCu};
         return with_image(w);
     },
     ModSymbolsError::ParseFailed,
     "Function 0 in section 0 (offset 0x8, size 0xFFFFFFFC) extends beyond the section's size of 0x10\n"},
    {"a relocation outside its section",
     [] {
         SymbolFileWriter w = one_function();
         w.sections[0].relocs.push_back({0xE, N64Zarn::reloc_mips_32, 0, 0x80000000u});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed,
     "Reloc 0 in section 0 has an offset of 0xE, which lies outside the section's size of 0x10\n"},
    {"52 bytes declaring 0xFFFFFFFF sections",
     [] {
         Input in = header_only(52);
         SymbolFileWriter::patch(in.symbols, n64zarn_test::header_section_count, 0xFFFFFFFFu);
         return in;
     },
     ModSymbolsError::ParseFailed, ""},
    {"52 bytes declaring 0xFFFFFFFF hooks",
     [] {
         Input in = header_only(52);
         SymbolFileWriter::patch(in.symbols, n64zarn_test::header_hook_count, 0xFFFFFFFFu);
         return in;
     },
     ModSymbolsError::ParseFailed, "Failed to read hooks (count: 4294967295)\n"},
    {"a dependency block past the end",
     [] {
         SymbolFileWriter w = one_function();
         w.dependencies.push_back(w.name("dep"));
         Bytes file = w.bytes();
         file.resize(file.size() - 4);
         return Input{file, Bytes(0x10)};
     },
     ModSymbolsError::ParseFailed, "Failed to read dependencies (count: 1)\n"},
    {"a dependency name beyond the string data",
     [] {
         SymbolFileWriter w;
         w.name("abcd");
         w.dependencies.push_back({2, 3});
         return Input{w.bytes(), {}};
     },
     ModSymbolsError::ParseFailed,
     "Dependency 0 has a name start of 2 and size of 3, which extend beyond the string data's total size of 4\n"},
    {"a name whose start and size wrap past 4 GiB",
     [] {
         SymbolFileWriter w;
         w.name("abcd");
         w.events.push_back({0xFFFFFFFFu, 2});
         return Input{w.bytes(), {}};
     },
     ModSymbolsError::ParseFailed,
     "Event 0 has a name start of 4294967295 and size of 2, which extend beyond the string data's total size of "
     "4\n"},
    {"an import of a dependency past the count",
     [] {
         SymbolFileWriter w;
         w.dependencies.push_back(w.name("a"));
         w.imports.push_back({w.name("f"), 1});
         return Input{w.bytes(), {}};
     },
     ModSymbolsError::ParseFailed, "Import 0 belongs to dependency 1, but only 1 dependencies were specified\n"},
    {"a repeated dependency: imports and events of later records name the recorded one",
     [] {
         SymbolFileWriter w;
         w.dependencies = {w.name("a"), w.name("b"), w.name("a"), w.name("c")};
         w.imports.push_back({w.name("f"), 3});
         w.imports.push_back({w.name("g"), 2});
         w.dependency_events.push_back({w.name("e"), 2});
         w.dependency_events.push_back({w.name("e"), 0});
         w.dependency_events.push_back({w.name("x"), 3});
         return Input{w.bytes(), {}};
     },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         EXPECT_EQ(c.dependencies, (std::vector<std::string>{"a", "b", "c"}));
         ASSERT_EQ(c.imports.size(), 2u);
         EXPECT_EQ(c.imports[0].dependency_index, 2u);
         EXPECT_EQ(c.imports_by_name.at(2).at("f"), 0u);
         EXPECT_EQ(c.imports[1].dependency_index, 0u);
         ASSERT_EQ(c.dependency_events.size(), 2u) << "e of a merged";
         EXPECT_EQ(c.dependency_events[1].dependency_index, 2u);
         EXPECT_EQ(c.dependency_events[1].event_name, "x");
     }},
    {"callbacks name recorded events: a merged one its first, a dropped one is refused",
     [] {
         SymbolFileWriter w = one_function();
         w.dependencies.push_back(w.name("a"));
         w.dependency_events.push_back({w.name("e"), 0});
         w.dependency_events.push_back({w.name("dropped"), 7});
         w.dependency_events.push_back({w.name("e"), 0});
         w.callbacks.push_back({2, 0});
         w.callbacks.push_back({1, 0});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed,
     "Callback 1 is connected to dependency event 1, whose dependency is not one of the file's dependencies\n"},
    {"a callback of a merged event",
     [] {
         SymbolFileWriter w = one_function();
         w.dependencies.push_back(w.name("a"));
         w.dependency_events.push_back({w.name("dropped"), 7});
         w.dependency_events.push_back({w.name("e"), 0});
         w.dependency_events.push_back({w.name("e"), 0});
         w.callbacks.push_back({2, 0});
         return with_image(w);
     },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         ASSERT_EQ(c.callbacks.size(), 1u);
         EXPECT_EQ(c.callbacks[0].dependency_event_index, 0u);
         EXPECT_EQ(c.callbacks[0].function_index, 0u);
     }},
    {"a callback of a dependency event past the count",
     [] {
         SymbolFileWriter w = one_function();
         w.callbacks.push_back({0, 0});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed,
     "Callback 0 is connected to dependency event 0, but only 0 dependency events were specified\n"},
    {"a callback of a function past the count",
     [] {
         SymbolFileWriter w = one_function();
         w.dependencies.push_back(w.name("a"));
         w.dependency_events.push_back({w.name("e"), 0});
         w.callbacks.push_back({0, 1});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Callback 0 uses function 1, but only 1 functions were specified\n"},
    {"an export of a function past the count",
     [] {
         SymbolFileWriter w = one_function();
         w.exports.push_back({1, w.name("f")});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Export 0 has a function index of 1, but the symbol file only has 1 functions\n"},
    {"a replacement of a function past the count",
     [] {
         SymbolFileWriter w = one_function();
         w.replacements.push_back({1, game_section_a, 0x80000400, 1});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed,
     "Replacement 0 has a function index of 1, but the symbol file only has 1 functions\n"},
    {"a hook of a function past the count",
     [] {
         SymbolFileWriter w = one_function();
         w.hooks.push_back({0, game_section_a, 0x80000400, 0});
         w.hooks.push_back({4, game_section_a, 0x80000400, 0});
         return with_image(w);
     },
     ModSymbolsError::ParseFailed, "Hook 1 has a function index of 4, but the symbol file only has 1 functions\n"},
    {"every kind of record",
     [] {
         SymbolFileWriter w = one_function();
         w.sections.push_back({0, 0x10, 0x81000010, 0x10, 0, {{0, 8}, {8, 8}}, {}});
         w.dependencies = {w.name("dep_a"), w.name("dep_b")};
         w.imports.push_back({w.name("imported"), 1});
         w.dependency_events.push_back({w.name("dep_event"), 0});
         w.replacements.push_back({2, game_section_a, 0x80000480, 3});
         w.exports.push_back({1, w.name("exported")});
         w.callbacks.push_back({0, 2});
         w.events.push_back(w.name("my_event"));
         w.hooks.push_back({0, game_section_b, 0x80100010, 1});
         return with_image(w, 0x20);
     },
     ModSymbolsError::Ok, "",
     [](const Context& c) {
         ASSERT_EQ(c.functions.size(), 3u);
         EXPECT_EQ(c.functions[1].vram, 0x81000010u);
         EXPECT_EQ(c.functions[1].name, "exported");
         EXPECT_EQ(c.exported_funcs, (std::vector<std::size_t>{1}));
         EXPECT_EQ(c.dependencies, (std::vector<std::string>{"dep_a", "dep_b"}));
         ASSERT_EQ(c.imports.size(), 1u);
         EXPECT_EQ(c.imports[0].name, "imported");
         EXPECT_EQ(c.imports[0].dependency_index, 1u);
         ASSERT_EQ(c.dependency_events.size(), 1u);
         EXPECT_EQ(c.dependency_events[0].event_name, "dep_event");
         ASSERT_EQ(c.replacements.size(), 1u);
         EXPECT_EQ(c.replacements[0].func_index, 2u);
         EXPECT_EQ(c.replacements[0].target_section_vrom, game_section_a);
         EXPECT_EQ(c.replacements[0].target_vram, 0x80000480u);
         EXPECT_EQ(c.replacements[0].flags, 3u) << "kept as it stands";
         ASSERT_EQ(c.callbacks.size(), 1u);
         EXPECT_EQ(c.callbacks[0].function_index, 2u);
         ASSERT_EQ(c.event_symbols.size(), 1u);
         EXPECT_EQ(c.event_symbols[0].name, "my_event");
         EXPECT_EQ(c.reference_symbols_by_name.at("my_event").section_index, N64Zarn::event_section);
         ASSERT_EQ(c.hooks.size(), 1u);
         EXPECT_EQ(c.hooks[0].target_section_vrom, game_section_b);
         EXPECT_EQ(c.hooks[0].flags, N64Zarn::hook_at_return);
         EXPECT_FALSE(c.all_reference_sections_relocatable) << "the loader sets it";
     }},
    {"every kind of record and one byte more",
     [] {
         SymbolFileWriter w = one_function();
         w.events.push_back(w.name("my_event"));
         Input in = with_image(w);
         in.symbols.push_back(0);
         return in;
     },
     ModSymbolsError::ParseFailed, ""},
};

class SymbolFile : public testing::Test {
protected:
    void SetUp() override { sections_.install(); }

    zarn::test::TestSections sections_{{
        {game_section_b, 0x80100000, 0x100, {}},
        {game_section_a, 0x80000400, 0x100, {}},
    }};
};

TEST_F(SymbolFile, Cases) {
    const zarn::SectionMap& game_sections = zarn::get_section_address_map();
    ASSERT_EQ(game_sections.at(game_section_b), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input = c.input();
        Context context;
        context.add_dependency("left over");
        context.rom = {1, 2, 3};
        testing::internal::CaptureStdout();
        ModSymbolsError result = N64Zarn::read_mod_symbol_file(input.symbols, input.image, game_sections, context);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(output, c.output);
        if (result != ModSymbolsError::Ok) {
            // A refused file leaves nothing behind, whatever the context held.
            EXPECT_TRUE(context.sections.empty() && context.functions.empty() && context.dependencies.empty() &&
                        context.functions_by_vram.empty() && context.imports.empty() && context.rom.empty() &&
                        context.replacements.empty() && context.exported_funcs.empty() &&
                        context.dependency_events_by_name.empty());
        } else {
            EXPECT_TRUE(context.rom.empty());
            EXPECT_EQ(context.dependencies_by_name.count("left over"), 0u);
        }
        if (c.check && result == c.result) {
            c.check(context);
        }
    }
}

TEST_F(SymbolFile, TheBodyReaderAloneLeavesWordsZero) {
    SymbolFileWriter w = one_function();
    Bytes file = w.bytes();
    Context context;
    EXPECT_TRUE(N64Zarn::read_mod_symbols_v1(file, 0x10, zarn::get_section_address_map(), context));
    ASSERT_EQ(context.functions.size(), 1u);
    EXPECT_EQ(context.functions[0].words, std::vector<std::uint32_t>(4, 0));
    Context small;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(N64Zarn::read_mod_symbols_v1(file, 0xC, zarn::get_section_address_map(), small));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Section 0 data (file offset 0x0, size 0x10) extends beyond the code image's size of 0xC\n");
}

} // namespace
} // namespace symbol_file_cases
