/*
 * Holds the section table and the lookups built on it, and answers queries by guest address, by
 * section position, by patch index and by mod export name. register_sections has to come first,
 * then init_function_map, which sorts the table and derives the ROM map and address slots from it.
 * Functions of ordinary sections enter the address lookup later, as overlays load. Plain find
 * calls report a miss to the caller, while the get_function pair ends the process on one.
 */
#include "section_state.hpp"

#include "zarn/errors.hpp"
#include "zarn/guest.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Null until init_function_map runs, then points into the state's addresses vector, so whatever
// resizes that vector has to set it again.
std::int32_t* section_addresses = nullptr;

namespace zarn {

namespace detail {

// Built on the first call, so code that runs during static initialization in another source file
// still finds a live object.
SectionState& section_state() {
    static SectionState state;
    return state;
}

} // namespace detail

namespace {

using detail::section_state;

// special_functions is keyed by full guest address, the other three by name.
struct ExportMaps {
    std::unordered_map<std::string, GuestFunction*, platform::Fnv1aHash, std::equal_to<>> exports;
    std::unordered_map<std::string, ModCallbackFunction*, platform::Fnv1aHash, std::equal_to<>> callbacks;
    std::unordered_map<std::string, std::int64_t, platform::Fnv1aHash, std::equal_to<>> base_events;
    std::unordered_map<std::uint32_t, GuestFunction*, platform::Fnv1aHash> special_functions;
};

ExportMaps& export_maps() {
    static ExportMaps maps;
    return maps;
}

// No patch code ships with this game; the lookups still answer as for an empty list.
struct PatchState {
    std::vector<SectionInfo> sections;
    std::vector<std::uint8_t> image;
};

PatchState& patch_state() {
    static PatchState state;
    return state;
}

// Matches the exact start of a function; an offset into its middle is a miss. On a miss out keeps
// its old contents.
bool find_in(const SectionInfo& section, std::uint32_t offset, SectionFunction& out) {
    if (offset >= section.size) {
        return false;
    }
    for (std::uint64_t i = 0; i < section.num_funcs; i++) {
        if (section.funcs[i].offset == offset) {
            out = section.funcs[i];
            return true;
        }
    }
    return false;
}

} // namespace

// Zero until init_function_map sizes the slots to the registered total.
std::size_t section_address_count() {
    return section_state().addresses.size();
}

// Keeps the pointer, not a copy: the table has to stay alive and writable, since init_function_map
// sorts it in place. total_count sizes the address slots, which are reached by section.index and
// not by position.
void register_sections(SectionInfo* sections, std::size_t count, std::size_t total_count) {
    auto& state = section_state();
    state.sections = sections;
    state.count = count;
    state.total = total_count;
}

SectionInfo* registered_sections() {
    return section_state().sections;
}

std::size_t registered_section_count() {
    return section_state().count;
}

// May run again: it empties the lookup and the loaded list, so functions added by overlays or
// set_function are gone afterwards. Only patch functions are entered here.
void init_function_map() {
    auto& state = section_state();
    state.functions.clear();
    state.rom_map.clear();
    state.loaded.clear();
    state.addresses.assign(state.total, 0);
    // Has to follow the assign, which may move the vector's storage.
    section_addresses = state.addresses.data();

    // Comes before the loop because rom_map stores positions in the sorted table; load_overlays
    // also searches by this order.
    std::sort(state.sections, state.sections + state.count,
              [](const SectionInfo& a, const SectionInfo& b) { return a.rom < b.rom; });
    for (std::size_t i = 0; i < state.count; i++) {
        const SectionInfo& section = state.sections[i];
        // A section not yet loaded answers with its linked address. An index at or past the total
        // gets no slot.
        if (section.index < state.addresses.size()) {
            state.addresses[section.index] = static_cast<std::int32_t>(section.vram);
        }
        // emplace keeps the first of two sections with the same ROM address. Positions are stored
        // in 16 bits, which bounds the table at 65536 entries.
        state.rom_map.emplace(section.rom, static_cast<std::uint16_t>(i));
    }
    for (const SectionInfo& patch : patch_state().sections) {
        for (std::uint64_t f = 0; f < patch.num_funcs; f++) {
            state.functions[patch.vram + patch.funcs[f].offset] = patch.funcs[f].func;
        }
    }
}

// Needs the exact entry address of a function and returns null for anything else.
GuestFunction* find_function(std::uint32_t vram) {
    auto& functions = section_state().functions;
    auto it = functions.find(vram);
    return it == functions.end() ? nullptr : it->second;
}

namespace {

// A source path as the build gave it, less the steps up to the tree.
std::string_view tree_path(std::string_view path) {
    // Strips leading steps only: "../../lib/a.cpp" becomes "lib/a.cpp", while a "../" further
    // inside stays.
    while (path.starts_with("../") || path.starts_with("./")) {
        path.remove_prefix(path.find('/') + 1);
    }
    return path;
}

// The end of a call to an address with no function: the program can still
// say what happened, in the log and in the host's box, before it ends. The
// process ends at once (as for a mod's fatal call): the other threads go on
// running guest code, so no exit handlers may run under them.
[[noreturn]] void no_function(std::uint32_t vram, const std::string& caller) {
    std::fprintf(stderr, "Failed to find function at 0x%08X, called from %s\n", vram, caller.c_str());
    std::fflush(stderr);
    // "0x", eight digits and the terminator take 11 of the 16 bytes.
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", vram);
    show_error_message(std::string("The game called guest address ") + address + ", where there is no function (from " +
                       caller +
                       "). This is a fault of the game's data or of its translation, and the program has to end.");
    exit_at(__FILE__, __LINE__, "get_function", 1);
}

} // namespace

// Never returns null. The caller's text, such as "f at lib/a.cpp:12", is put together only on a
// miss, so a hit costs no string work.
GuestFunction* get_function_for(std::uint32_t vram, const CallSite& caller) {
    GuestFunction* func = find_function(vram);
    if (func == nullptr) {
        no_function(vram, std::string(caller.function) + " at " + std::string(tree_path(caller.file)) + ":" +
                              std::to_string(caller.line));
    }
    return func;
}

GuestFunction* get_function(std::uint32_t vram) {
    GuestFunction* func = find_function(vram);
    if (func == nullptr) {
        no_function(vram, "a call through the lookup's pointer, which names no caller (a mod's code)");
    }
    return func;
}

// Replaces any entry at the address. The new one lasts until a section registers over it, an
// eviction erases it or init_function_map clears the lookup.
void set_function(std::uint32_t vram, GuestFunction* func) {
    section_state().functions[vram] = func;
}

std::uint32_t get_section_vram(std::uint16_t position) {
    return section_state().sections[position].vram;
}

std::pair<const SectionReloc*, std::size_t> get_section_relocs(std::uint16_t position) {
    auto& state = section_state();
    if (position >= state.count) {
        return {nullptr, 0};
    }
    return {state.sections[position].relocs, state.sections[position].num_relocs};
}

bool find_section_function(std::uint16_t position, std::uint32_t offset, SectionFunction& out) {
    auto& state = section_state();
    if (position >= state.count) {
        return false;
    }
    return find_in(state.sections[position], offset, out);
}

// The position is signed so that negative values can act as markers: -2 makes offset a full
// address, and other negatives find nothing.
GuestFunction* get_section_function(std::int16_t position, std::uint32_t offset) {
    if (position == -2) {
        // A full address into the special-function range.
        if (offset < 0x8F000000u || offset > 0x8FFFFFFFu) {
            return nullptr;
        }
        auto& special = export_maps().special_functions;
        auto it = special.find(offset);
        return it == special.end() ? nullptr : it->second;
    }
    if (position < 0) {
        return nullptr;
    }
    SectionFunction entry{};
    if (!find_section_function(static_cast<std::uint16_t>(position), offset, entry)) {
        return nullptr;
    }
    return entry.func;
}

GuestFunction* get_function_by_section_vram(std::uint32_t section_rom, std::uint32_t function_vram) {
    auto& state = section_state();
    auto it = state.rom_map.find(section_rom);
    if (it == state.rom_map.end()) {
        return nullptr;
    }
    std::uint16_t position = it->second;
    // With the section at 0x80100000, address 0x80100040 becomes offset 0x40. An address below the
    // section wraps to a huge offset, which the size test in find_in turns down.
    return get_section_function(static_cast<std::int16_t>(position), function_vram - state.sections[position].vram);
}

const SectionMap& get_section_address_map() {
    return section_state().rom_map;
}

const SectionMap& get_loaded_section_map() {
    return section_state().loaded_map;
}

std::size_t get_special_function_count() {
    return export_maps().base_events.size();
}

std::int64_t find_base_event(const std::string& name) {
    auto& events = export_maps().base_events;
    auto it = events.find(name);
    return it == events.end() ? -1 : it->second;
}

// The 64-bit result leaves room for -1 as the answer to an index past the list.
std::int64_t get_patch_section_vram(std::uint16_t index) {
    auto& patches = patch_state().sections;
    return index < patches.size() ? static_cast<std::int64_t>(patches[index].vram) : -1;
}

std::int64_t get_patch_section_rom(std::uint16_t index) {
    auto& patches = patch_state().sections;
    return index < patches.size() ? static_cast<std::int64_t>(patches[index].rom) : -1;
}

// Here function is the place in the patch's function list, not a byte offset as in
// find_patch_section_function.
const SectionFunction* get_patch_section_function(std::uint16_t index, std::size_t function) {
    auto& patches = patch_state().sections;
    if (index >= patches.size() || function >= patches[index].num_funcs) {
        return nullptr;
    }
    return &patches[index].funcs[function];
}

bool find_patch_section_function(std::uint16_t index, std::uint32_t offset, SectionFunction& out) {
    auto& patches = patch_state().sections;
    if (index >= patches.size()) {
        return false;
    }
    return find_in(patches[index], offset, out);
}

std::pair<const SectionReloc*, std::size_t> get_patch_section_relocs(std::uint16_t index) {
    auto& patches = patch_state().sections;
    if (index >= patches.size()) {
        return {nullptr, 0};
    }
    return {patches[index].relocs, patches[index].num_relocs};
}

// For an empty image the pointer may be null, so the size is what tells whether there is one.
std::pair<const std::uint8_t*, std::size_t> get_patch_image() {
    auto& image = patch_state().image;
    return {image.data(), image.size()};
}

void copy_patch_image(std::uint8_t* rdram, std::uint32_t vram) {
    auto& image = patch_state().image;
    guest::copy_to_guest(rdram, vram, image.data(), image.size());
}

// Pairs patch and section functions by host function pointer, not by guest address. The values are
// the patch index and the function's place in that patch; with no patches the result is empty.
std::unordered_map<GuestFunction*, std::pair<std::size_t, std::size_t>> map_patched_functions() {
    std::unordered_map<GuestFunction*, std::pair<std::size_t, std::size_t>> result;
    auto& state = section_state();
    auto& patches = patch_state().sections;
    for (std::size_t p = 0; p < patches.size(); p++) {
        for (std::size_t f = 0; f < patches[p].num_funcs; f++) {
            GuestFunction* func = patches[p].funcs[f].func;
            for (std::size_t s = 0; s < state.count; s++) {
                const SectionInfo& section = state.sections[s];
                for (std::uint64_t g = 0; g < section.num_funcs; g++) {
                    if (section.funcs[g].func == func) {
                        // emplace keeps the first pair, so a function listed in several sections
                        // or patches maps to the earliest patch entry.
                        result.emplace(func, std::make_pair(p, f));
                    }
                }
            }
        }
    }
    return result;
}

// The first registration of a name wins and later ones are ignored, unlike set_function, which
// overwrites.
void register_mod_export(const std::string& name, GuestFunction* func) {
    export_maps().exports.emplace(name, func);
}

void register_mod_callback_export(const std::string& name, ModCallbackFunction* func) {
    export_maps().callbacks.emplace(name, func);
}

GuestFunction* find_mod_export(const std::string& name) {
    auto& exports = export_maps().exports;
    auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
}

ModCallbackFunction* find_mod_callback_export(const std::string& name) {
    auto& callbacks = export_maps().callbacks;
    auto it = callbacks.find(name);
    return it == callbacks.end() ? nullptr : it->second;
}

} // namespace zarn
