// Which relocations can be carried out, on contexts built directly (the symbol
// file reader refuses some of these forms itself).

#include "n64zarn/relocation_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using N64Zarn::Context;
using N64Zarn::RelocEntry;

// Section 0: 0x20 bytes at 0x80400000; section 1: 0x10 bytes and 0x8 of bss.
Context two_sections(const RelocEntry& reloc) {
    Context context;
    N64Zarn::SectionEntry code;
    code.vram = 0x80400000u;
    code.size = 0x20;
    code.relocs = {reloc};
    context.sections.push_back(code);
    N64Zarn::SectionEntry data;
    data.vram = 0x80500000u;
    data.size = 0x10;
    data.bss_size = 0x8;
    context.sections.push_back(data);
    return context;
}

RelocEntry reloc(std::uint32_t address, std::uint8_t type, std::uint16_t section, std::uint32_t offset,
                 bool reference = false) {
    RelocEntry entry;
    entry.address = address;
    entry.type = type;
    entry.target_section = section;
    entry.target_section_offset = offset;
    entry.symbol_index = offset;
    entry.reference_symbol = reference;
    return entry;
}

TEST(RelocationCheck, EachFaultIsNamedWithItsPlace) {
    const struct {
        const char* what;
        RelocEntry entry;
        const char* problem; // empty: carried out
    } cases[] = {
        {"a word at the section's last four bytes", reloc(0x8040001Cu, N64Zarn::reloc_mips_32, 1, 0x18), ""},
        {"a word running past the section", reloc(0x8040001Eu, N64Zarn::reloc_mips_32, 1, 0),
         "R_MIPS_32 relocation at offset 0x1E of section 0: lies outside its section (0x20 bytes)"},
        {"a word before the section", reloc(0x803FFFFCu, N64Zarn::reloc_mips_lo16, 1, 0),
         "R_MIPS_LO16 relocation at 0x803FFFFC, before section 0: lies outside its section (0x20 bytes)"},
        {"a section the context does not have", reloc(0x80400000u, N64Zarn::reloc_mips_hi16, 2, 0),
         "R_MIPS_HI16 relocation at offset 0x0 of section 0: targets section 2, but the mod has 2"},
        {"one byte past the bss", reloc(0x80400004u, N64Zarn::reloc_mips_lo16, 1, 0x19),
         "R_MIPS_LO16 relocation at offset 0x4 of section 0: targets offset 0x19 of section 1, past its end (0x18 "
         "bytes)"},
        {"a game section at any offset", reloc(0x80400004u, N64Zarn::reloc_mips_hi16, 0, 0xFFFFFF00u, true), ""},
        {"an unknown type on an import", reloc(0x80400008u, 9, N64Zarn::import_section, 0, true),
         "type 9 relocation at offset 0x8 of section 0: targets import 0, which has no address: only a call "
         "(R_MIPS_26) can name it"},
        {"a call of an import the context lacks",
         reloc(0x80400008u, N64Zarn::reloc_mips_26, N64Zarn::import_section, 0, true),
         "R_MIPS_26 relocation at offset 0x8 of section 0: names import 0, but the mod declares 0"},
    };
    for (const auto& c : cases) {
        std::string problem = "unchanged";
        const bool carried = N64Zarn::check_relocations(two_sections(c.entry), problem);
        EXPECT_EQ(carried, std::string(c.problem).empty()) << c.what;
        EXPECT_EQ(problem, carried ? "unchanged" : c.problem) << c.what;
    }
}

} // namespace
