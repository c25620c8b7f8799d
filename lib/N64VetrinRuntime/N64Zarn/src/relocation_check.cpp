#include "n64zarn/relocation_check.hpp"

#include <fmt/core.h>

#include <cstdint>

namespace N64Zarn {

namespace {

std::string type_name(std::uint8_t type) {
    switch (type) {
    case reloc_mips_32: return "R_MIPS_32";
    case reloc_mips_26: return "R_MIPS_26";
    case reloc_mips_hi16: return "R_MIPS_HI16";
    case reloc_mips_lo16: return "R_MIPS_LO16";
    default: return fmt::format("type {}", type);
    }
}

// Why the relocation cannot be carried out, or an empty text.
std::string fault(const Context& context, const SectionEntry& section, const RelocEntry& reloc) {
    const std::uint64_t offset = std::uint64_t{reloc.address} - section.vram;
    if (reloc.address < section.vram || offset + 4 > section.size) {
        return fmt::format("lies outside its section (0x{:X} bytes)", section.size);
    }
    const bool event = reloc.reference_symbol && reloc.target_section == event_section;
    const bool import = reloc.reference_symbol && reloc.target_section == import_section;
    if (event || import) {
        const char* kind = event ? "event" : "import";
        if (reloc.type != reloc_mips_26) {
            return fmt::format("targets {} {}, which has no address: only a call (R_MIPS_26) can name it", kind,
                               reloc.symbol_index);
        }
        const std::size_t declared = event ? context.event_symbols.size() : context.imports.size();
        if (reloc.symbol_index >= declared) {
            return fmt::format("names {} {}, but the mod declares {}", kind, reloc.symbol_index, declared);
        }
        return {};
    }
    if (reloc.reference_symbol) {
        return {}; // a game section: the game resolves it when the code is bound
    }
    if (reloc.target_section >= context.sections.size()) {
        return fmt::format("targets section {}, but the mod has {}", reloc.target_section, context.sections.size());
    }
    const SectionEntry& target = context.sections[reloc.target_section];
    const std::uint64_t end = std::uint64_t{target.size} + target.bss_size;
    if (reloc.target_section_offset > end) {
        return fmt::format("targets offset 0x{:X} of section {}, past its end (0x{:X} bytes)",
                           reloc.target_section_offset, reloc.target_section, end);
    }
    return {};
}

} // namespace

bool check_relocations(const Context& context, std::string& problem) {
    for (std::size_t i = 0; i < context.sections.size(); i++) {
        const SectionEntry& section = context.sections[i];
        for (const RelocEntry& reloc : section.relocs) {
            const std::string why = fault(context, section, reloc);
            if (!why.empty()) {
                const std::string place =
                    reloc.address < section.vram
                        ? fmt::format("at 0x{:08X}, before section {}", reloc.address, i)
                        : fmt::format("at offset 0x{:X} of section {}", reloc.address - section.vram, i);
                problem = fmt::format("{} relocation {}: {}", type_name(reloc.type), place, why);
                return false;
            }
        }
    }
    return true;
}

} // namespace N64Zarn
