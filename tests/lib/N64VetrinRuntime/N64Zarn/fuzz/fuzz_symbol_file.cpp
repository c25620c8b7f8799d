// Symbol files: the input's first two bytes size the code image, the rest is the
// symbol file. A file that reads must keep every index and range inside what it
// declared. When its relocations pass the check a mod's load makes, its code
// goes through the live generator with section tables of exactly its sections
// and the game's: the code is made or refused, and calls only declared imports.

#include "fuzz_driver.hpp"
#include "live_runtime.hpp"
#include "symbol_file_writer.hpp"

#include "n64zarn/live_generator.hpp"
#include "n64zarn/relocation_check.hpp"
#include "n64zarn/symbol_file.hpp"

#include <cstring>

namespace {

using n64zarn_test::SymbolFileWriter;

const zarn::SectionMap& game_sections() {
    static const zarn::SectionMap map = {{0x1000, 0}, {0x2000, 1}};
    return map;
}

void check(const N64Zarn::Context& c, std::size_t image_size) {
    using n64zarn_fuzz::require;
    for (const N64Zarn::SectionEntry& section : c.sections) {
        require(std::uint64_t{section.rom} + section.size <= image_size, "section inside the image");
        for (const N64Zarn::RelocEntry& reloc : section.relocs) {
            require(reloc.address - section.vram + std::uint64_t{4} <= section.size, "reloc inside its section");
            if (!reloc.reference_symbol) {
                require(reloc.target_section < c.sections.size(), "local reloc target");
            }
        }
    }
    for (const N64Zarn::FunctionEntry& function : c.functions) {
        require(function.section_index < c.sections.size(), "function section");
        require(function.rom + 4 * std::uint64_t{function.words.size()} <= image_size, "function inside the image");
    }
    for (const N64Zarn::ImportEntry& import : c.imports) {
        require(import.dependency_index < c.dependencies.size(), "import dependency");
    }
    for (const N64Zarn::DependencyEventEntry& event : c.dependency_events) {
        require(event.dependency_index < c.dependencies.size(), "dependency event dependency");
    }
    for (const N64Zarn::CallbackEntry& callback : c.callbacks) {
        require(callback.dependency_event_index < c.dependency_events.size(), "callback event");
        require(callback.function_index < c.functions.size(), "callback function");
    }
    for (std::size_t index : c.exported_funcs) {
        require(index < c.functions.size(), "export function");
    }
    for (const N64Zarn::ReplacementEntry& replacement : c.replacements) {
        require(replacement.func_index < c.functions.size(), "replacement function");
    }
    for (const N64Zarn::FunctionHookEntry& hook : c.hooks) {
        require(hook.func_index < c.functions.size(), "hook function");
    }
    require(c.dependency_events_by_name.size() == c.dependencies.size(), "one event map per dependency");
    require(c.imports_by_name.size() == c.dependencies.size(), "one import map per dependency");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::size_t image_size = (std::size_t{data[0]} | (std::size_t{data[1]} << 8)) & 0x0FFF;
    std::vector<std::uint8_t> image(image_size);
    for (std::size_t i = 0; i < image_size; i++) {
        image[i] = static_cast<std::uint8_t>(i * 37);
    }
    N64Zarn::Context context;
    auto result = N64Zarn::read_mod_symbol_file({data + 2, size - 2}, image, game_sections(), context);
    if (result == N64Zarn::ModSymbolsError::Ok) {
        check(context, image_size);
        std::string problem;
        if (N64Zarn::check_relocations(context, problem)) {
            context.all_reference_sections_relocatable = true;
            std::vector<std::int32_t> local(context.sections.size(), static_cast<std::int32_t>(0x81000000u));
            const std::int32_t game[] = {static_cast<std::int32_t>(0x80000400u),
                                         static_cast<std::int32_t>(0x80100000u)};
            N64Zarn::LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
            inputs.local_section_addresses = local.data();
            inputs.local_section_count = local.size();
            inputs.reference_section_addresses = game;
            inputs.reference_section_count = std::size(game);
            N64Zarn::LiveGenerator live(context.functions.size(), inputs);
            bool translated = true;
            for (std::size_t i = 0; i < context.functions.size() && translated; i++) {
                translated = N64Zarn::translate_function_live(live, context, i);
            }
            const N64Zarn::LiveGeneratorOutput output = live.finish();
            for (const auto& [import, slot] : output.import_jumps) {
                n64zarn_fuzz::require(import < context.imports.size(), "only declared imports are called");
            }
            n64zarn_fuzz::require(output.good || output.code == nullptr, "a refused program gives no code");
        }
    } else {
        n64zarn_fuzz::require(context.sections.empty() && context.functions.empty() && context.dependencies.empty(),
                              "a refused file leaves the context empty");
    }
    return 0;
}

namespace n64zarn_fuzz {

std::vector<std::vector<std::uint8_t>> seeds() {
    auto framed = [](const SymbolFileWriter& w, std::uint16_t image_size) {
        std::vector<std::uint8_t> input = {static_cast<std::uint8_t>(image_size),
                                           static_cast<std::uint8_t>(image_size >> 8)};
        std::vector<std::uint8_t> file = w.bytes();
        input.insert(input.end(), file.begin(), file.end());
        return input;
    };
    std::vector<std::vector<std::uint8_t>> out;
    out.push_back(framed(SymbolFileWriter(), 0));

    SymbolFileWriter full;
    full.sections.push_back(
        {3,
         0,
         0x81000000,
         0x20,
         0x10,
         {{0, 0x10}, {0x10, 0x10}},
         {{4, 5, 0x40, 0x80000001u}, {8, 6, 0x40, 0x1000}, {0xC, 4, 1, 0xFFFFFFFDu}, {0x10, 4, 0, 0xFFFFFFFEu}}});
    full.sections.push_back({0, 0x20, 0x82000000, 0x10, 0, {{0, 8}, {8, 8}}, {{0, 2, 0, 0x80000000u}}});
    full.dependencies = {full.name("dep_a"), full.name("dep_b"), full.name("dep_a")};
    full.imports = {{full.name("imported"), 2}, {full.name("other"), 1}};
    full.dependency_events = {{full.name("ev"), 0}, {full.name("ev"), 2}, {full.name("lost"), 9}};
    full.replacements.push_back({1, 0x1000, 0x80000400, 1});
    full.exports = {{0, full.name("first")}, {3, full.name("second")}};
    full.callbacks = {{0, 2}, {1, 3}};
    full.events = {full.name("mine"), full.name("mine")};
    full.hooks = {{2, 0x2000, 0x80100000, 1}, {3, 0x1000, 0x80000400, 0}};
    out.push_back(framed(full, 0x30));
    out.push_back(framed(full, 0x28));

    SymbolFileWriter small;
    small.sections.push_back({0, 0x100, 0x81000000, 8, 0, {{0, 8}}, {}});
    small.events.push_back(small.name("e"));
    out.push_back(framed(small, 0x108));
    return out;
}

} // namespace n64zarn_fuzz
