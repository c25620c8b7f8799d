#pragma once

// Everything the translator knows about one body of guest code: its sections and
// functions with their relocations, the code image, and for a mod the
// declarations of its symbol file.

#include "platform/fnv1a.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace N64Zarn {

// Section indices that name an event of the mod or an import instead of a section.
inline constexpr std::uint16_t event_section = 0xFFFC;
inline constexpr std::uint16_t import_section = 0xFFFD;

// MIPS ELF relocation numbers.
inline constexpr std::uint8_t reloc_mips_32 = 2;
inline constexpr std::uint8_t reloc_mips_26 = 4;
inline constexpr std::uint8_t reloc_mips_hi16 = 5;
inline constexpr std::uint8_t reloc_mips_lo16 = 6;

template <class Value>
using NameMap = std::unordered_map<std::string, Value, platform::Fnv1aHash, std::equal_to<>>;

struct RelocEntry {
    std::uint32_t address = 0;               // guest address of the patched word
    std::uint32_t target_section_offset = 0; // 0 for events and imports
    std::uint32_t symbol_index = 0;          // event or import index for the reserved sections
    std::uint16_t target_section = 0;
    std::uint8_t type = 0;
    bool reference_symbol = false; // the target lies outside this context's sections
};

struct SectionEntry {
    std::uint32_t rom = 0;
    std::uint32_t vram = 0;
    std::uint32_t size = 0;
    std::uint32_t bss_size = 0;
    std::vector<RelocEntry> relocs;
    std::string name;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
};

struct FunctionEntry {
    std::uint32_t vram = 0;
    std::uint32_t rom = 0;
    std::vector<std::uint32_t> words; // code-image bytes in file order, four per word
    std::string name;
    std::uint16_t section_index = 0;
};

struct RefSectionEntry {
    std::uint32_t rom = 0;
    std::uint32_t vram = 0;
    std::uint32_t size = 0;
    bool relocatable = false;
};

struct SymbolEntry {
    std::string name;
    std::uint16_t section_index = 0;
    std::uint32_t section_offset = 0;
    bool is_function = false;
};

struct SymbolLocation {
    std::uint16_t section_index = 0;
    std::size_t symbol_index = 0;
};

struct ImportEntry : SymbolEntry {
    std::size_t dependency_index = 0;
};

struct DependencyEventEntry {
    std::size_t dependency_index = 0;
    std::string event_name;
};

// The layout of the records in the symbol file.
struct ReplacementEntry {
    std::uint32_t func_index = 0;
    std::uint32_t target_section_vrom = 0;
    std::uint32_t target_vram = 0;
    std::uint32_t flags = 0; // bit 0: force
};

struct FunctionHookEntry {
    std::uint32_t func_index = 0;
    std::uint32_t target_section_vrom = 0;
    std::uint32_t target_vram = 0;
    std::uint32_t flags = 0; // bit 0: at the return, else at the entry
};

inline constexpr std::uint32_t replacement_force = 1u << 0;
inline constexpr std::uint32_t hook_at_return = 1u << 0;

struct CallbackEntry {
    std::size_t function_index = 0;
    std::size_t dependency_event_index = 0;
};

class Context {
public:
    Context() = default;
    Context(Context&& other) noexcept;
    Context& operator=(Context&& other) noexcept;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() = default;

    // False, changing nothing, when the id is already a dependency.
    bool add_dependency(const std::string& id);
    // The dependency index must be below the number of dependencies.
    void add_import(const std::string& name, std::size_t dependency_index);
    // False, recording nothing, for a dependency index past the dependencies; a
    // name the dependency already has gives its existing index.
    bool add_dependency_event(const std::string& name, std::size_t dependency_index,
                              std::size_t& dependency_event_index);
    bool add_callback(std::size_t dependency_event_index, std::size_t function_index);
    void add_event_symbol(const std::string& name);

    std::vector<RefSectionEntry> reference_sections;
    std::vector<SymbolEntry> reference_symbols;
    NameMap<SymbolLocation> reference_symbols_by_name;
    bool all_reference_sections_relocatable = false;
    // A jal that carries no relocation calls through the function lookup, without
    // a note (mod code, and game code translated again, whose targets may move).
    bool use_lookup_for_all_function_calls = false;

    std::vector<SectionEntry> sections;
    std::vector<FunctionEntry> functions;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>, platform::Fnv1aHash> functions_by_vram;
    std::unordered_map<std::uint16_t, std::uint16_t, platform::Fnv1aHash> section_remap;
    std::vector<std::uint8_t> rom;

    std::vector<std::string> dependencies;
    NameMap<std::size_t> dependencies_by_name;
    std::vector<ImportEntry> imports;
    std::vector<DependencyEventEntry> dependency_events;
    std::vector<NameMap<std::size_t>> dependency_events_by_name; // one map per dependency
    std::vector<NameMap<std::size_t>> imports_by_name;           // one map per dependency
    std::vector<ReplacementEntry> replacements;
    std::vector<std::size_t> exported_funcs;
    std::vector<CallbackEntry> callbacks;
    std::vector<SymbolEntry> event_symbols;
    std::vector<FunctionHookEntry> hooks;
};

} // namespace N64Zarn
