#pragma once

// How mods take over the game's translated functions: an absolute jump
// written over the first bytes of a function's host code, to a mod's
// replacement or to a copy of the function translated again with calls of its
// hook slots. Every host function of the translated game starts on a 16-byte
// boundary and owns its first 16 bytes, so the jump never reaches another
// function.

#include "zarn/mods/mod_context.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zarn::mods {

// mov rax, <target>; jmp rax.
inline constexpr std::size_t entry_jump_size = 12;
std::array<std::uint8_t, entry_jump_size> entry_jump(const void* target);

EntryBytes read_entry(GuestFunction* entry);
// Both false when the code page cannot be written; nothing is written then.
bool write_entry_jump(GuestFunction* entry, const void* target);
bool restore_entry(GuestFunction* entry, const EntryBytes& saved);

// "section: 0x<rom, hex> func: 0x<guest address, 8 hex digits>".
std::string game_function_detail(std::uint32_t section_rom, std::uint32_t function_vram);

struct HookPlanSection {
    std::uint32_t rom = 0;
    std::uint32_t vram = 0;
    std::uint16_t section_index = 0;
    std::size_t first_function = 0;
    std::size_t first_reloc = 0;
    bool relocatable = false;
};

struct HookPlanFunction {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct HookPlanReloc {
    std::uint32_t offset = 0;
    std::uint32_t target_section = 0;
    std::uint32_t target_offset = 0;
    std::uint32_t type = 0;
};

// A hook on a function the runtime's own patch code replaced.
struct PatchedHook {
    std::size_t patch_section = 0;
    std::size_t patch_function = 0;
    HookDefinition definition;
    std::size_t slot = 0;
};

// What to translate again: the hooked functions section by section, their
// relocations and which hook slots run at their entries and returns.
struct HookRegenerationPlan {
    std::vector<HookPlanSection> sections;
    std::vector<HookPlanFunction> functions;
    std::vector<GuestFunction*> host_functions; // parallel to functions
    std::vector<HookPlanReloc> relocs;
    // Index in functions to hook slot.
    std::unordered_map<std::uint64_t, std::uint64_t> entry_hooks;
    std::unordered_map<std::uint64_t, std::uint64_t> return_hooks;
    std::vector<PatchedHook> patched_hooks;
};

// By section ROM address, then guest address.
void sort_hook_requests(std::vector<HookRequest>& hooks);

// The hooks must be sorted by section ROM address, then guest address. The
// first function that cannot be hooked stops the walk with one error.
std::vector<ModLoadErrorDetails> plan_game_function_hooks(const std::vector<HookRequest>& hooks,
                                                          const SectionMap& section_map,
                                                          const BasePatchedFunctions& base_patched_functions,
                                                          HookRegenerationPlan& plan);
std::vector<ModLoadErrorDetails> plan_patch_function_hooks(const std::vector<HookRequest>& hooks,
                                                           const SectionMap& patch_section_map,
                                                           HookRegenerationPlan& plan);

} // namespace zarn::mods
