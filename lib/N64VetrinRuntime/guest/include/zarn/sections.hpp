#pragma once

#include "platform/fnv1a.hpp"
#include "zarn/function_lookup.hpp"
#include "zarn/guest_context.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarn {

struct SectionFunction {
    GuestFunction* func;
    std::uint32_t offset;
    std::uint32_t size;
};

struct SectionReloc {
    std::uint32_t offset;
    std::uint32_t target_offset;
    std::uint32_t type;
    std::uint16_t target_section;
};

struct SectionInfo {
    std::uint32_t rom;
    std::uint32_t vram;
    std::uint32_t size;
    SectionFunction* funcs;
    std::uint64_t num_funcs;
    SectionReloc* relocs;
    std::uint64_t num_relocs;
    std::uint64_t index;
};

using ModCallbackFunction = void(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
using SectionMap = std::unordered_map<std::uint32_t, std::uint16_t, platform::Fnv1aHash>;

// Registration of the game's sections, before the runtime starts.
void register_sections(SectionInfo* sections, std::size_t count, std::size_t total_count);
SectionInfo* registered_sections();
std::size_t registered_section_count();

// Rebuilds the lookup at each game start; the overlay bookkeeping fills it.
void init_function_map();

std::uint32_t get_section_vram(std::uint16_t position);
std::pair<const SectionReloc*, std::size_t> get_section_relocs(std::uint16_t position);
bool find_section_function(std::uint16_t position, std::uint32_t offset, SectionFunction& out);
GuestFunction* get_section_function(std::int16_t position, std::uint32_t offset);
GuestFunction* get_function_by_section_vram(std::uint32_t section_rom, std::uint32_t function_vram);
const SectionMap& get_section_address_map();
const SectionMap& get_loaded_section_map();

// Special functions (0x8F000000..0x8FFFFFFF) and base events: empty for this game.
std::size_t get_special_function_count();
std::int64_t find_base_event(const std::string& name);

// Patch sections and the patch image: empty for this game.
std::int64_t get_patch_section_vram(std::uint16_t index);
std::int64_t get_patch_section_rom(std::uint16_t index);
const SectionFunction* get_patch_section_function(std::uint16_t index, std::size_t function);
bool find_patch_section_function(std::uint16_t index, std::uint32_t offset, SectionFunction& out);
std::pair<const SectionReloc*, std::size_t> get_patch_section_relocs(std::uint16_t index);
std::pair<const std::uint8_t*, std::size_t> get_patch_image();
void copy_patch_image(std::uint8_t* rdram, std::uint32_t vram);
std::unordered_map<GuestFunction*, std::pair<std::size_t, std::size_t>> map_patched_functions();

// Named host functions that mod code may import.
void register_mod_export(const std::string& name, GuestFunction* func);
void register_mod_callback_export(const std::string& name, ModCallbackFunction* func);
GuestFunction* find_mod_export(const std::string& name);
ModCallbackFunction* find_mod_callback_export(const std::string& name);

} // namespace zarn

// Guest address at which each section index is currently registered; mod code
// reads it under this name.
extern std::int32_t* section_addresses;

namespace zarn {
// The number of entries section_addresses holds.
std::size_t section_address_count();
} // namespace zarn
