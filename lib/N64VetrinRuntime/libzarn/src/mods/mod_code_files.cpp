// A mod's code files: the symbols parsed, the sections placed in guest memory
// and relocated, then the code handle made and the functions entered in the
// function lookup.
#include "zarn/mods/mod_context.hpp"

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "n64zarn/relocation_check.hpp"
#include "n64zarn/symbol_file.hpp"

#include <span>
#include <system_error>
#include <utility>

namespace zarn::mods {

namespace {

// First address past the guest memory that mods may occupy. It is 64-bit so that comparisons with
// unwrapped sums work.
constexpr std::uint64_t guest_ram_end = guest_ram_base + guest_rw_size;
// Room left behind each placed section.
constexpr std::uint64_t section_gap = 1024;

// The end is exclusive: a range that finishes exactly at guest_ram_end is accepted. Callers pass
// 64-bit sums of 32-bit values, so address + size cannot wrap here.
bool inside_guest_ram(std::uint64_t address, std::uint64_t size) {
    return address >= guest_ram_base && address + size <= guest_ram_end;
}

// The size test comes first because the subtraction would wrap for a text shorter than the suffix.
bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// Everything that can refuse the mod is checked before the event count, the hook slots and
// context.rom are changed, so a refused mod takes no event or slot numbers. The export and event
// name maps and guest memory may have been written by then. On success size tells how far past
// load_address the next free space lies.
CodeModLoadError ModContext::load_mod_code_files(std::uint8_t* rdram, const SectionMap& section_map, ModHandle& mod,
                                                 std::uint32_t load_address, bool hooks_available, std::uint32_t& size,
                                                 std::string& detail) {
    size = 0;
    detail.clear();
    if (!mod.manifest.file_handle) {
        return CodeModLoadError::InternalError;
    }
    ModFileHandle& files = *mod.manifest.file_handle;
    ModFileRead symbols_read = ModFileRead::Absent;
    ModFileRead binary_read = ModFileRead::Absent;
    const std::vector<std::uint8_t> symbols = files.read_file("mod_syms.bin", symbols_read);
    std::vector<std::uint8_t> binary = files.read_file("mod_binary.bin", binary_read);
    // A damaged file is there: naming it beats calling it missing.
    const std::pair<const char*, ModFileRead> reads[] = {{"mod_syms.bin", symbols_read},
                                                         {"mod_binary.bin", binary_read}};
    // Both files are examined for damage before the missing-file tests, because a damaged file
    // also fails the test for Read and would otherwise look absent.
    for (const auto& [name, read] : reads) {
        if (read == ModFileRead::Damaged) {
            detail = "mod " + mod.manifest.mod_id + ": " + damaged_file_text(name);
            return CodeModLoadError::SymbolFileParseFailed;
        }
    }
    const bool has_symbols = symbols_read == ModFileRead::Read;
    const bool has_binary = binary_read == ModFileRead::Read;
    if (has_symbols && !has_binary) {
        return CodeModLoadError::SymbolFileWithoutBinary;
    }
    if (has_binary && !has_symbols) {
        return CodeModLoadError::BinaryWithoutSymbolFile;
    }
    N64Zarn::Context& context = *mod.code_context;
    if (N64Zarn::read_mod_symbol_file(symbols, binary, section_map, context) != N64Zarn::ModSymbolsError::Ok) {
        return CodeModLoadError::SymbolFileParseFailed;
    }
    // Before anything is placed: a relocation the code cannot carry out
    // refuses the whole mod, with the relocation named.
    if (std::string problem; !N64Zarn::check_relocations(context, problem)) {
        detail = "mod " + mod.manifest.mod_id + ": " + problem;
        return CodeModLoadError::SymbolFileParseFailed;
    }
    // Refused here, before placement, so that a mod relying on hooks does not run without them.
    if (!hooks_available && !context.hooks.empty()) {
        return CodeModLoadError::HooksUnavailable;
    }
    context.use_lookup_for_all_function_calls = true;
    context.all_reference_sections_relocatable = true;

    for (const std::size_t function_index : context.exported_funcs) {
        if (function_index >= context.functions.size()) {
            return CodeModLoadError::SymbolFileParseFailed;
        }
        // try_emplace keeps the first function when two exports share a name; later duplicates are
        // ignored. The stored value is an index into context.functions.
        mod.exports_by_name.try_emplace(context.functions[function_index].name, function_index);
    }
    for (std::size_t i = 0; i < context.event_symbols.size(); i++) {
        // The value is the event's position within this mod, and again the first of two equal
        // names wins.
        mod.events_by_name.try_emplace(context.event_symbols[i].name, i);
    }
    for (const std::string& dependency : context.dependencies) {
        // With this check passed, any other dependency name the code uses is known to the
        // manifest. resolve_dependencies relies on the manifest entry to tell an absent dependency
        // from an undeclared one.
        if (dependency != "*" && dependency != "." && !mod.manifest.dependencies_by_id.contains(dependency)) {
            return CodeModLoadError::DependencyNotInManifest;
        }
    }

    // Placement. Sums are 64-bit, so no size in the file can wrap an address
    // back into guest memory.
    const std::size_t section_count = context.sections.size();
    mod.section_load_addresses.assign(section_count, 0);
    std::uint64_t running = load_address;
    for (std::size_t i = 0; i < section_count; i++) {
        const N64Zarn::SectionEntry& section = context.sections[i];
        // A fixed section keeps its own address: nothing is copied and running does not move, so
        // it adds nothing to size.
        if (section.fixed_address) {
            mod.section_load_addresses[i] = section.vram;
            continue;
        }
        // The first test keeps the copy inside the binary file, the second keeps data and bss
        // together inside guest memory. Both must pass before the first byte is written.
        if (std::uint64_t{section.rom} + section.size > binary.size() ||
            !inside_guest_ram(running, std::uint64_t{section.size} + section.bss_size)) {
            return CodeModLoadError::SymbolFileParseFailed;
        }
        const auto address = static_cast<std::uint32_t>(running);
        guest::copy_to_guest(rdram, address, binary.data() + section.rom, section.size);
        // The file holds no bytes for bss, so the memory straight after the section's data is
        // cleared by hand.
        guest::fill_guest(rdram, address + section.size, 0, section.bss_size);
        mod.section_load_addresses[i] = address;
        const std::uint64_t end = running + section.size + section.bss_size;
        // Rounds up to a multiple of 16, then adds the gap. An end of 0x80400123 becomes
        // 0x80400130, and the next section starts at 0x80400530. An end already on a multiple of
        // 16 is not rounded further.
        running = ((end + 15) & ~std::uint64_t{15}) + section_gap;
        // The guest heap starts where the mods end.
        if (running > guest_ram_end) {
            return CodeModLoadError::SymbolFileParseFailed;
        }
    }

    // A second pass is needed because a word may point into a section placed later, whose address
    // is unknown during the first.
    for (std::size_t i = 0; i < section_count; i++) {
        const N64Zarn::SectionEntry& section = context.sections[i];
        for (const N64Zarn::RelocEntry& reloc : section.relocs) {
            // Only plain 32-bit words that refer to the mod's own sections are patched in guest
            // memory here.
            if (reloc.type != N64Zarn::reloc_mips_32 || reloc.reference_symbol) {
                continue;
            }
            // An address below the section's start would make the subtraction below wrap to a huge
            // offset.
            if (reloc.target_section >= section_count || reloc.address < section.vram) {
                return CodeModLoadError::SymbolFileParseFailed;
            }
            const std::uint64_t offset = std::uint64_t{reloc.address} - section.vram;
            const std::uint64_t word = mod.section_load_addresses[i] + offset;
            // All four bytes must lie within the section's data, not its bss, and the word must be
            // aligned. An offset of size - 4 is the last one accepted.
            if (offset + 4 > section.size || word % 4 != 0 || !inside_guest_ram(word, 4)) {
                return CodeModLoadError::SymbolFileParseFailed;
            }
            const N64Zarn::SectionEntry& target = context.sections[reloc.target_section];
            // Unsigned wrap is intended. With the target linked at 0x81001000 and loaded at
            // 0x80400530, delta is 0xFF3FF530, and a stored 0x81001020 becomes 0x80400550. A fixed
            // target has the same address in both places, so delta is 0.
            const std::uint32_t delta = mod.section_load_addresses[reloc.target_section] - target.vram;
            const auto word_address = static_cast<std::uint32_t>(word);
            guest::write_u32(rdram, word_address, guest::read_u32(rdram, word_address) + delta);
        }
    }

    // Includes the rounding and the gap after the last section; it is 0 when all sections are
    // fixed.
    size = static_cast<std::uint32_t>(running - load_address);
    event_count += context.event_symbols.size();
    for (const N64Zarn::FunctionHookEntry& hook : context.hooks) {
        const HookDefinition definition{hook.target_section_vrom, hook.target_vram,
                                        (hook.flags & N64Zarn::hook_at_return) != 0};
        // New targets get the next number, so slots run 0, 1, 2 without holes. A second hook on
        // the same target, from this mod or another, finds the existing entry and shares its slot.
        hook_slots.try_emplace(definition, hook_slots.size());
    }
    // The binary is given away only now, since the placement loop copied from it.
    if (context.rom.empty()) {
        context.rom = std::move(binary);
    } else {
        context.rom.insert(context.rom.end(), binary.begin(), binary.end());
    }
    return CodeModLoadError::Good;
}

// Runs after load_mod_code_files for this mod, whose section addresses the last loop needs. To
// find hooks set by other mods on functions replaced here, their slots must be numbered already.
CodeModLoadError ModContext::create_code_handle(ModHandle& mod, std::uint32_t base_event_index, std::string& detail) {
    N64Zarn::Context& context = *mod.code_context;
    // Growing keeps the marks set for earlier mods and starts new slots as unmarked.
    if (processed_hook_slots.size() < hook_slots.size()) {
        processed_hook_slots.resize(hook_slots.size(), false);
    }
    // Hooks on a function this mod replaces run inside the replacing code.
    LiveZarnilerCodeHandle::HookMap entry_hooks;
    LiveZarnilerCodeHandle::HookMap return_hooks;
    for (const N64Zarn::ReplacementEntry& replacement : context.replacements) {
        if (replacement.func_index >= context.functions.size()) {
            return CodeModLoadError::SymbolFileParseFailed;
        }
        for (const bool at_return : {false, true}) {
            auto found = hook_slots.find({replacement.target_section_vrom, replacement.target_vram, at_return});
            if (found != hook_slots.end()) {
                (at_return ? return_hooks : entry_hooks)[replacement.func_index] = found->second;
                // The mark records that a replacing function already carries this slot's hook.
                processed_hook_slots[found->second] = true;
            }
        }
    }

    const CodeHandleInputs inputs = runtime_code_handle_inputs(base_event_index);
    const std::filesystem::path& root = mod.manifest.mod_root_path;
    // Only the file name decides between a prebuilt library and translation at run time.
    if (ends_with(root.filename().string(), ".offline.nzm")) {
        // The two hook maps are passed only to the live handle; a library that is already built
        // has no place to take them.
        if (!entry_hooks.empty() || !return_hooks.empty()) {
            return CodeModLoadError::OfflineFunctionHookedByOtherMod;
        }
        std::filesystem::path library_path = root;
        // Only the last extension is exchanged: "name.offline.nzm" gives "name.offline.dll" in the
        // same directory.
        library_path.replace_extension(".dll");
        mod.code_handle = std::make_unique<DynamicLibraryCodeHandle>(library_path, context, inputs);
        if (!mod.code_handle->is_good()) {
            // A null code_handle marks the mod as having no code, which resolve_dependencies
            // answers with InternalError.
            mod.code_handle.reset();
            std::error_code error;
            // Making the path absolute serves the message alone, so if that fails the path is
            // reported as it was given.
            const std::filesystem::path full = std::filesystem::absolute(library_path, error);
            detail = (error ? library_path : full).string();
            return CodeModLoadError::OfflineLibraryLoadFailed;
        }
        std::string version_detail;
        // The version is read out of the library, so it can be checked only after loading. An
        // unsupported version 2 gives a detail such as "name.offline.dll:2".
        if (CodeModLoadError error = check_api_version(mod.code_handle->api_version(), version_detail);
            error != CodeModLoadError::Good) {
            const std::string file_name = library_path.filename().string();
            detail = version_detail.empty() ? file_name : file_name + ":" + version_detail;
            return error;
        }
    } else {
        mod.code_handle = std::make_unique<LiveZarnilerCodeHandle>(context, inputs, entry_hooks, return_hooks,
                                                                   std::vector<std::uint64_t>{}, false);
        if (!mod.code_handle->is_good()) {
            mod.code_handle.reset();
            detail.clear();
            return CodeModLoadError::TranslationFailed;
        }
    }

    // Cleared first so that exports from an earlier run do not remain beside the new ones.
    mod.native_library_exports.clear();
    for (const NativeLibraryEntry& entry : mod.manifest.native_libraries) {
        if (CodeModLoadError error = mod.load_native_library(entry, detail); error != CodeModLoadError::Good) {
            return error;
        }
    }

    for (std::size_t i = 0; i < context.functions.size(); i++) {
        const N64Zarn::FunctionEntry& function = context.functions[i];
        // The section index is checked against both lists because both are indexed with it below.
        if (function.section_index >= context.sections.size() ||
            function.section_index >= mod.section_load_addresses.size()) {
            return CodeModLoadError::SymbolFileParseFailed;
        }
        const N64Zarn::SectionEntry& section = context.sections[function.section_index];
        // Moves the function from its linked address to its loaded one: vram 0x81000040 in a
        // section linked at 0x81000000 and placed at 0x80400000 is entered at 0x80400040.
        set_function(function.vram - section.vram + mod.section_load_addresses[function.section_index],
                     mod.code_handle->function_handle(i));
    }
    return CodeModLoadError::Good;
}

} // namespace zarn::mods
