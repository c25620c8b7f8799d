// Translation of arbitrary words: the input is the code image; its first bytes
// choose the function's window, a relocation pattern and a second function, so
// jumps, calls and switches meet targets. Whatever is translated must keep the
// generator's rules: one function start and end, conditional blocks closed
// before the next opens, each switch followed by its cases, error and close, and
// labels only inside the function. The same function also goes through the live
// generator, whose relocations (against the code's sections, sections it lacks,
// game sections, imports and events, in range and out) must either be refused
// or leave calls only of imports the context declares.

#include "fuzz_driver.hpp"
#include "live_runtime.hpp"
#include "recording_generator.hpp"
#include "translator_fixtures.hpp"

#include "n64zarn/live_generator.hpp"
#include "n64zarn/translator.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t base = 0x80100000u;

std::uint32_t hex_after(const std::string& line, std::size_t at) {
    return static_cast<std::uint32_t>(std::strtoul(line.c_str() + at, nullptr, 16));
}

void check(const std::vector<std::string>& lines, std::uint64_t start, std::uint64_t end) {
    using n64zarn_fuzz::require;
    require(!lines.empty() && lines.front().starts_with("start "), "the function starts first");
    require(lines.back() == "end", "the function ends last");
    bool open = false;
    std::size_t cases_left = 0;
    std::size_t next_case = 0;
    enum { None, Cases, Error, Close } switch_state = None;
    for (std::size_t i = 1; i + 1 < lines.size(); i++) {
        const std::string& line = lines[i];
        require(line != "end" && !line.starts_with("start "), "one start and one end");
        if (line.starts_with("label L_") || line.starts_with("goto L_")) {
            std::uint32_t target = hex_after(line, line.find("L_") + 2);
            require(target >= start && target < end, "labels lie inside the function");
        }
        if (switch_state != None) {
            if (switch_state == Cases && cases_left > 0) {
                require(line.starts_with("switch_case " + std::to_string(next_case) + " "), "switch cases in order");
                next_case++;
                if (--cases_left == 0) {
                    switch_state = Error;
                }
                continue;
            }
            if (switch_state == Cases || switch_state == Error) {
                require(line.starts_with("switch_error "), "a switch error after the cases");
                switch_state = Close;
                continue;
            }
            require(line == "switch_close", "a switch closes after its error");
            switch_state = None;
            continue;
        }
        if (line.starts_with("branch_condition ")) {
            require(!open, "conditional blocks do not nest");
            open = true;
        } else if (line == "branch_close") {
            require(open, "a close follows a condition");
            open = false;
        } else if (line.starts_with("switch ")) {
            switch_state = Cases;
            next_case = 0;
            cases_left = 0;
            // The case count is not in the line; count the cases that follow.
            for (std::size_t j = i + 1; j < lines.size() && lines[j].starts_with("switch_case "); j++) {
                cases_left++;
            }
            require(cases_left > 0, "a switch has cases");
        } else {
            require(!line.starts_with("switch_"), "switch parts only after a switch");
        }
    }
    require(!open, "every conditional block is closed");
    require(switch_state == None, "every switch is closed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    N64Zarn::Context context;
    context.rom.assign(data, data + size);
    const std::size_t words_in_image = size / 4;
    const std::size_t first = data[0] % words_in_image;
    const std::size_t count = std::min<std::size_t>(data[1], words_in_image - first);

    N64Zarn::SectionEntry section;
    section.vram = base;
    section.size = static_cast<std::uint32_t>(4 * words_in_image);
    context.sections.push_back(section);
    section.relocatable = true;
    context.sections.push_back(section);

    N64Zarn::FunctionEntry function;
    function.vram = base + static_cast<std::uint32_t>(4 * first);
    function.rom = static_cast<std::uint32_t>(4 * first);
    function.words.resize(count);
    if (count != 0) {
        std::memcpy(function.words.data(), data + 4 * first, 4 * count);
    }
    function.name = "f";
    context.functions_by_vram[function.vram].push_back(0);
    context.functions.push_back(function);
    // A second function wherever the third byte says, for calls and tail calls.
    N64Zarn::FunctionEntry other = function;
    other.vram = base + 4 * static_cast<std::uint32_t>(data[2] % words_in_image);
    other.name = "g";
    other.section_index = data[2] & 1;
    context.functions_by_vram[other.vram].push_back(1);
    context.functions.push_back(other);

    // One or two imports, as the fifth byte says.
    context.add_dependency("d");
    for (std::uint8_t i = 0; i <= (size > 4 ? data[4] & 1 : 0); i++) {
        context.add_import("i" + std::to_string(i), 0);
    }
    // Relocations on every word whose index matches the fourth byte's pattern.
    const std::uint8_t pattern = data[3];
    if ((pattern & 0x80) != 0) {
        const std::uint8_t types[] = {N64Zarn::reloc_mips_26, N64Zarn::reloc_mips_hi16, N64Zarn::reloc_mips_lo16,
                                      N64Zarn::reloc_mips_32};
        // The code's sections, one it lacks, the event and import sections, a game
        // section of the tables and one past them.
        const std::uint16_t targets[] = {0, 1, 2, N64Zarn::event_section, N64Zarn::import_section, 3, 9};
        for (std::size_t i = 0; i < count; i++) {
            if ((i & 3) != (pattern & 3)) {
                continue;
            }
            N64Zarn::RelocEntry reloc;
            reloc.address = function.vram + static_cast<std::uint32_t>(4 * i);
            reloc.type = types[(pattern >> 2) & 3];
            reloc.target_section = targets[((pattern >> 4) + i) % std::size(targets)];
            reloc.reference_symbol = reloc.target_section > 2;
            // Offsets and indices in range, and now and then far past it.
            reloc.target_section_offset = static_cast<std::uint32_t>((pattern & 0x40) != 0 && i % 5 == 0 ? ~0u : 4 * i);
            reloc.symbol_index = static_cast<std::uint32_t>(i % 3);
            context.sections[0].relocs.push_back(reloc);
        }
    }

    n64zarn_test::RecordingGenerator generator;
    if (N64Zarn::translate_function(generator, context, 0)) {
        check(generator.lines, function.vram, function.vram + 4 * std::uint64_t{count});
    }

    N64Zarn::LiveGenerator live(context.functions.size(), n64zarn_test::test_inputs());
    bool translated = true;
    for (std::size_t i = 0; i < context.functions.size() && translated; i++) {
        translated = N64Zarn::translate_function_live(live, context, i);
    }
    const N64Zarn::LiveGeneratorOutput output = live.finish();
    if (output.good) {
        for (const auto& [import, slot] : output.import_jumps) {
            n64zarn_fuzz::require(import < context.imports.size(), "only declared imports are called");
        }
    } else {
        n64zarn_fuzz::require(output.code == nullptr, "a refused program gives no code");
    }
    return 0;
}

namespace n64zarn_fuzz {

std::vector<std::vector<std::uint8_t>> seeds() {
    const auto& program = n64zarn_test::translator_fixtures::program;
    std::vector<std::vector<std::uint8_t>> out;
    // Each fixture function as the window, the callee as the second function.
    for (const char* label : {"likely", "calls", "linking", "jump", "switch", "indirect", "idle", "relocs", "misc",
                              "tail_branch", "call_far"}) {
        std::vector<std::uint8_t> image(program.image.begin(), program.image.end());
        image[0] = static_cast<std::uint8_t>(program.offset(label) / 4);
        image[1] = 32;
        image[2] = static_cast<std::uint8_t>(program.offset("callee") / 4);
        image[3] = 0x80 | static_cast<std::uint8_t>(program.offset(label) / 4 % 4);
        out.push_back(std::move(image));
    }
    return out;
}

} // namespace n64zarn_fuzz
