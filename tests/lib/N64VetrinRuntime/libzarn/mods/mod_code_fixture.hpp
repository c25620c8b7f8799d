#pragma once

// Mods with code for the loading tests: symbol files and binaries written
// record by record, a small game section table with one function, and the
// loader's code phases run one by one on a context and the shared guest memory.

#include "guest_machine.hpp"
#include "mod_context_fixture.hpp"
#include "symbol_file_writer.hpp"

#include "zarn/mods/mod_events.hpp"
#include "zarn/mods/mod_hooks.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zarn::test {

namespace mips {
inline constexpr std::uint32_t jr_ra = 0x03E00008;
inline constexpr std::uint32_t nop = 0x00000000;
inline constexpr std::uint32_t jal_zero = 0x0C000000; // the target comes from its relocation
inline constexpr std::uint32_t addiu_v0(std::uint16_t value) {
    return 0x24020000u | value;
}
} // namespace mips

// The game's one section: ROM 0x1000 at 0x80001000, one function at offset 0x40.
inline constexpr std::uint32_t game_section_rom = 0x1000;
inline constexpr std::uint32_t game_section_vram = 0x80001000;
inline constexpr std::uint32_t game_function_offset = 0x40;
// Where the loader's tests place mod code.
inline constexpr std::uint32_t mod_load_address = 0x81000000;

// Leaves 77 in v0.
inline void game_function(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 77;
}

// Relocation targets of the symbol file.
inline constexpr std::uint32_t target_local(std::uint32_t section) {
    return 0x80000000u | section;
}
inline constexpr std::uint32_t target_event = 0xFFFFFFFDu;
inline constexpr std::uint32_t target_import = 0xFFFFFFFEu;

// A symbol file with its binary, section by section.
struct ModCode {
    using Writer = n64zarn_test::SymbolFileWriter;
    Writer symbols;
    std::vector<std::uint8_t> binary;

    // The words go to the end of the binary file; functions are (offset, size)
    // in the section. Returns the section's index.
    std::size_t add_section(std::uint32_t vram, const std::vector<std::uint32_t>& words,
                            std::vector<Writer::Function> functions = {}, std::uint32_t bss_size = 0,
                            std::uint32_t flags = 0) {
        Writer::Section section;
        section.flags = flags;
        section.rom = static_cast<std::uint32_t>(binary.size());
        section.vram = vram;
        section.size = static_cast<std::uint32_t>(words.size() * 4);
        section.bss_size = bss_size;
        section.functions = std::move(functions);
        for (std::uint32_t word : words) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                binary.push_back(static_cast<std::uint8_t>(word >> shift));
            }
        }
        symbols.sections.push_back(std::move(section));
        return symbols.sections.size() - 1;
    }
    std::uint32_t dependency(const std::string& id) {
        symbols.dependencies.push_back(symbols.name(id));
        return static_cast<std::uint32_t>(symbols.dependencies.size() - 1);
    }
    void import(const std::string& name, std::uint32_t dependency) {
        symbols.imports.push_back({symbols.name(name), dependency});
    }
    void export_function(std::uint32_t function, const std::string& name) {
        symbols.exports.push_back({function, symbols.name(name)});
    }
    void event(const std::string& name) { symbols.events.push_back(symbols.name(name)); }
    void callback(std::uint32_t dependency, const std::string& event_name, std::uint32_t function) {
        symbols.dependency_events.push_back({symbols.name(event_name), dependency});
        symbols.callbacks.push_back({static_cast<std::uint32_t>(symbols.dependency_events.size() - 1), function});
    }
    std::map<std::string, std::vector<std::uint8_t>> files() const {
        return {{"mod_syms.bin", symbols.bytes()}, {"mod_binary.bin", binary}};
    }
};

// One function per section that returns at once.
inline std::vector<std::uint32_t> returning_function() {
    return {mips::jr_ra, mips::nop};
}

class ModCodeTest : public testing::Test {
protected:
    ModCodeTest()
        : sections({{game_section_rom, game_section_vram, 0x100, {{game_function, game_function_offset, 8}}}}) {
        sections.install();
        game_sections = {{game_section_rom, 0}};
    }
    ~ModCodeTest() override {
        mods::clear_hooks();
        mods::clear_event_callbacks();
        mods::resize_hook_slots(0);
        mods::resize_event_callbacks(0);
    }

    std::size_t add(ModSpec spec) {
        add_mod(context, spec);
        return context.mod_count() - 1;
    }
    mods::ModHandle& handle(std::size_t index) { return mods::ModContextTestAccess::handle(context, index); }
    const N64Zarn::Context& symbols_of(std::size_t index) { return *handle(index).code_context; }

    mods::CodeModLoadError place(std::size_t index, std::uint32_t address, std::uint32_t& size,
                                 bool hooks_available = true) {
        return context.load_mod_code_files(machine.rdram(), game_sections, handle(index), address, hooks_available,
                                           size, place_detail);
    }
    // The tables the loader sizes once every mod is placed.
    void size_tables() {
        mods::resize_event_callbacks(mods::ModContextTestAccess::event_count(context));
        mods::resize_hook_slots(mods::ModContextTestAccess::hook_slots(context).size());
    }
    mods::CodeModLoadError make_handle(std::size_t index, std::uint32_t base_event_index, std::string& detail) {
        return context.create_code_handle(handle(index), base_event_index, detail);
    }
    // Places the mods one after the other (recording their base event indices),
    // sizes the tables and makes every code handle; stops at the first failure.
    mods::CodeModLoadError load_all(const std::vector<std::size_t>& indices, std::string& detail) {
        std::uint32_t address = mod_load_address;
        std::vector<std::uint32_t> bases;
        for (std::size_t index : indices) {
            bases.push_back(static_cast<std::uint32_t>(mods::ModContextTestAccess::event_count(context)));
            std::uint32_t size = 0;
            if (mods::CodeModLoadError error = place(index, address, size); error != mods::CodeModLoadError::Good) {
                return error;
            }
            address += size;
        }
        size_tables();
        for (std::size_t i = 0; i < indices.size(); i++) {
            if (mods::CodeModLoadError error = make_handle(indices[i], bases[i], detail);
                error != mods::CodeModLoadError::Good) {
                return error;
            }
        }
        return mods::CodeModLoadError::Good;
    }
    mods::CodeModLoadError bind(std::size_t index, std::string& detail) {
        return context.resolve_dependencies(handle(index), index, {}, detail);
    }

    GuestMachine machine;
    TestSections sections;
    SectionMap game_sections;
    mods::ModContext context;
    // What the last place() said of its failure.
    std::string place_detail;
};

inline std::filesystem::path mod_library_dir() {
    return ZARN_TEST_MOD_LIBRARIES;
}

} // namespace zarn::test
