#pragma once

// Reading a mod's symbol file ("mod_syms.bin", magic "N64ZSYMS", version 1) and
// its code image ("mod_binary.bin") into a translator context.

#include "n64zarn/context.hpp"
#include "zarn/sections.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace N64Zarn {

enum class ModSymbolsError : std::uint32_t {
    Ok = 0,
    NotSymbolFile = 1, // too short, or not the magic
    UnknownVersion = 2,
    ParseFailed = 3,             // the version 1 reader refused the file
    FunctionDataOutOfBounds = 4, // a section's or function's bytes lie past the code image
};

inline constexpr std::size_t symbol_file_header_size = 52;

// Fills the context (whatever it held is dropped) from the symbol file and the
// code image; game_sections maps each game section's ROM address to its index
// (zarn::get_section_address_map). Refusals print one line to standard output
// and leave the context empty. Never throws.
ModSymbolsError read_mod_symbol_file(std::span<const std::uint8_t> symbol_file,
                                     std::span<const std::uint8_t> code_image, const zarn::SectionMap& game_sections,
                                     Context& context);

// The version 1 body, into an empty context; function words are left zero. The
// code image size bounds every section and function the file may declare.
bool read_mod_symbols_v1(std::span<const std::uint8_t> symbol_file, std::size_t code_image_size,
                         const zarn::SectionMap& game_sections, Context& context);

} // namespace N64Zarn
