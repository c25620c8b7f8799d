// Replacing and hooking the game's translated functions: entry jumps, the plan
// of what to translate again, and the regenerated code behind hooked entries.
#include "zarn/mods/mod_patching.hpp"

#include "zarn/mods/mod_hooks.hpp"
#include "zarn/sections.hpp"

#include "platform/code_memory.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>

namespace zarn::mods {

namespace {

// The text joins the error's name and the function's place with a colon, since a hook is located
// by section and address.
ModLoadErrorDetails hook_error(CodeModLoadError error, std::uint32_t section_rom, std::uint32_t function_vram) {
    return {std::string(), ModLoadError::CodeLoadFailed,
            code_load_error_to_string(error) + ":" + game_function_detail(section_rom, function_vram)};
}

ModLoadErrorDetails internal_error() {
    return {std::string(), ModLoadError::CodeLoadFailed, code_load_error_to_string(CodeModLoadError::InternalError)};
}

// Where the plan walk finds sections, their functions and their relocations.
struct SectionSource {
    const SectionMap& map;
    // The function pointers let one walk serve both the game's sections and the patch's. They take
    // the index that map gives for a section's ROM address.
    std::uint32_t (*vram)(std::uint16_t index);
    bool (*find_function)(std::uint16_t index, std::uint32_t offset, SectionFunction& out);
    // First entry and count. The walk needs the entries in ascending order of offset.
    std::pair<const SectionReloc*, std::size_t> (*relocs)(std::uint16_t index);
    bool relocatable; // whether a section with relocations is marked so
    // Null when the sections are the patch's own; hooks are then planned without this lookup.
    const BasePatchedFunctions* base_patched;
};

// Needs the hooks in the order sort_hook_requests gives: a change of section or function address
// starts a new record, so scattered requests would plan one function twice. An empty result means
// success; after an error the plan is incomplete.
std::vector<ModLoadErrorDetails> plan_hooks(const std::vector<HookRequest>& hooks, const SectionSource& source,
                                            HookRegenerationPlan& plan) {
    bool have_section = false;
    std::uint32_t section_rom = 0;
    std::uint32_t section_vram = 0;
    std::uint16_t section_index = 0;
    std::optional<std::uint32_t> last_function;
    // The base patch's place for the current function, when it has one.
    const BasePatchedFunctions::mapped_type* base_patched = nullptr;
    const SectionReloc* relocs = nullptr;
    std::size_t reloc_count = 0;
    std::size_t cursor = 0;

    for (const HookRequest& hook : hooks) {
        const HookDefinition& definition = hook.definition;
        // The flag is needed because section_rom starts at 0, which a first hook could also name.
        if (!have_section || definition.section_rom != section_rom) {
            const auto found = source.map.find(definition.section_rom);
            if (found == source.map.end()) {
                return {hook_error(CodeModLoadError::HookedFunctionMissing, definition.section_rom,
                                   definition.function_vram)};
            }
            have_section = true;
            section_rom = definition.section_rom;
            section_index = found->second;
            section_vram = source.vram(section_index);
            std::tie(relocs, reloc_count) = source.relocs(section_index);
            // The current list sizes mark where this section's functions and relocations start,
            // and the next section's start is their end. With two functions here and three in the
            // next section, the starts are 0 and 2. A section whose hooked functions are all
            // base-patched gets an empty function range.
            plan.sections.push_back({section_rom, section_vram, section_index, plan.functions.size(),
                                     plan.relocs.size(), source.relocatable && reloc_count != 0});
            // Another section may use the same function address, so the function must be looked up
            // again. The cursor counts within one section's relocations and starts over too.
            last_function.reset();
            cursor = 0;
        }
        if (last_function != definition.function_vram) {
            SectionFunction function{};
            if (!source.find_function(section_index, definition.function_vram - section_vram, function)) {
                return {hook_error(CodeModLoadError::HookedFunctionMissing, definition.section_rom,
                                   definition.function_vram)};
            }
            // Without a size there is no range of instructions to translate again.
            if (function.size == 0) {
                return {hook_error(CodeModLoadError::FunctionNotHookable, definition.section_rom,
                                   definition.function_vram)};
            }
            base_patched = nullptr;
            if (source.base_patched != nullptr) {
                // The base patch is keyed by host function. A function found there is not planned
                // here; its hooks go to patched_hooks, and apply_patches plans them against the
                // patch's own sections.
                if (auto patched = source.base_patched->find(function.func); patched != source.base_patched->end()) {
                    base_patched = &patched->second;
                }
            }
            if (base_patched == nullptr) {
                plan.functions.push_back({function.offset, function.size});
                plan.host_functions.push_back(function.func);
            }
            // Functions and relocations both ascend, so the cursor never moves back and one pass
            // serves the section. For a function at 0x40 of size 0x20 and relocations at 0x10,
            // 0x48 and 0x60, the first is skipped, the second is taken, and the third waits for
            // the next function.
            while (cursor < reloc_count && relocs[cursor].offset < function.offset) {
                cursor++;
            }
            // Added in 64 bits so that a large offset and size cannot wrap round.
            const std::uint64_t end = std::uint64_t{function.offset} + function.size;
            for (; cursor < reloc_count && relocs[cursor].offset < end; cursor++) {
                const SectionReloc& reloc = relocs[cursor];
                plan.relocs.push_back({reloc.offset, reloc.target_section, reloc.target_offset, reloc.type});
            }
            last_function = definition.function_vram;
        }
        if (base_patched != nullptr) {
            plan.patched_hooks.push_back({base_patched->first, base_patched->second, definition, hook.slot});
        } else {
            auto& slots = definition.at_return ? plan.return_hooks : plan.entry_hooks;
            // The current function is the last one pushed, so its index is the size less one. An
            // entry hook and a return hook share that index in separate maps; a second request for
            // the same function and kind replaces the slot.
            slots[plan.functions.size() - 1] = hook.slot;
        }
    }
    return {};
}

// Gives the address the type that SectionSource::vram requires.
std::uint32_t patch_section_vram(std::uint16_t index) {
    return static_cast<std::uint32_t>(get_patch_section_vram(index));
}

// A failure is printed and not returned, so a loop over many entries goes on with the rest.
void restore_or_report(GuestFunction* entry, const EntryBytes& saved) {
    if (!restore_entry(entry, saved)) {
        std::fprintf(stderr, "[qzv][mods] cannot restore the entry of host function %p\n",
                     reinterpret_cast<void*>(entry));
    }
}

void restore_entries(std::unordered_map<GuestFunction*, EntryBytes>& entries) {
    for (const auto& [entry, saved] : entries) {
        restore_or_report(entry, saved);
    }
    // The saved bytes are dropped even for an entry that could not be restored, so there is no
    // second attempt.
    entries.clear();
}

} // namespace

// An entry hook and a return hook of one function compare equal and may come in either order;
// plan_hooks needs them adjacent, not ordered.
void sort_hook_requests(std::vector<HookRequest>& hooks) {
    std::sort(hooks.begin(), hooks.end(), [](const HookRequest& a, const HookRequest& b) {
        if (a.definition.section_rom != b.definition.section_rom) {
            return a.definition.section_rom < b.definition.section_rom;
        }
        return a.definition.function_vram < b.definition.function_vram;
    });
}

// Builds a jump that carries the full 64-bit target, so the distance between entry and target does
// not matter. Bytes 2 to 9 hold the address with the lowest byte first: 0x7FF612345678 becomes 78
// 56 34 12 F6 7F 00 00. The bytes around it are fixed instruction bytes.
std::array<std::uint8_t, entry_jump_size> entry_jump(const void* target) {
    std::array<std::uint8_t, entry_jump_size> jump{0x48, 0xB8};
    const auto address = reinterpret_cast<std::uintptr_t>(target);
    for (std::size_t i = 0; i < 8; i++) {
        jump[2 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(address) >> (8 * i));
    }
    jump[10] = 0xFF;
    jump[11] = 0xE0;
    return jump;
}

// Returns what stands at the entry now, which may already be a jump. To be able to undo a jump,
// call this before writing it.
EntryBytes read_entry(GuestFunction* entry) {
    EntryBytes bytes{};
    std::memcpy(bytes.data(), reinterpret_cast<const void*>(entry), bytes.size());
    return bytes;
}

bool write_entry_jump(GuestFunction* entry, const void* target) {
    // The whole 16-byte unit is written: the jump and the bytes after it as they stand.
    EntryBytes bytes = read_entry(entry);
    const auto jump = entry_jump(target);
    std::copy(jump.begin(), jump.end(), bytes.begin());
    return platform::write_code(reinterpret_cast<void*>(entry), bytes.data(), bytes.size());
}

// The saved bytes must come from read_entry on this same entry, taken before its jump was written.
bool restore_entry(GuestFunction* entry, const EntryBytes& saved) {
    return platform::write_code(reinterpret_cast<void*>(entry), saved.data(), saved.size());
}

// At most 36 characters and the terminator, so the buffer suffices. ROM 0x1000 and address
// 0x80000400 give "section: 0x1000 func: 0x80000400".
std::string game_function_detail(std::uint32_t section_rom, std::uint32_t function_vram) {
    char text[64];
    std::snprintf(text, sizeof text, "section: 0x%x func: 0x%08x", static_cast<unsigned>(section_rom),
                  static_cast<unsigned>(function_vram));
    return text;
}

std::vector<ModLoadErrorDetails> plan_game_function_hooks(const std::vector<HookRequest>& hooks,
                                                          const SectionMap& section_map,
                                                          const BasePatchedFunctions& base_patched_functions,
                                                          HookRegenerationPlan& plan) {
    const SectionSource source{section_map, get_section_vram,       find_section_function, get_section_relocs,
                               true,        &base_patched_functions};
    return plan_hooks(hooks, source, plan);
}

// Patch sections are not marked relocatable, and with no base patch map to consult, patched_hooks
// stays empty.
std::vector<ModLoadErrorDetails> plan_patch_function_hooks(const std::vector<HookRequest>& hooks,
                                                           const SectionMap& patch_section_map,
                                                           HookRegenerationPlan& plan) {
    const SectionSource source{
        patch_section_map, patch_section_vram, find_patch_section_function, get_patch_section_relocs, false, nullptr};
    return plan_hooks(hooks, source, plan);
}

// Turns a plan into the translator's input. Functions enter the context in plan order, so index k
// means the same function here, in the hook maps and in host_functions; regenerate_with_hooks
// depends on that.
bool ModContext::build_patch_symbols(N64Zarn::Context& context, const HookRegenerationPlan& plan,
                                     std::span<const std::uint8_t> image) {
    context.rom.assign(image.begin(), image.end());
    for (std::size_t i = 0; i < plan.sections.size(); i++) {
        const HookPlanSection& section = plan.sections[i];
        const bool last = i + 1 == plan.sections.size();
        // A section's range ends where the next one starts, and the last range ends with the list.
        const std::size_t function_end = last ? plan.functions.size() : plan.sections[i + 1].first_function;
        const std::size_t reloc_end = last ? plan.relocs.size() : plan.sections[i + 1].first_reloc;

        N64Zarn::SectionEntry entry;
        entry.rom = section.rom;
        entry.vram = section.vram;
        entry.name = "patch_section_" + std::to_string(i);
        entry.relocatable = section.relocatable;
        for (std::size_t r = section.first_reloc; r < reloc_end; r++) {
            const HookPlanReloc& reloc = plan.relocs[r];
            N64Zarn::RelocEntry out;
            out.address = section.vram + reloc.offset;
            out.target_section = static_cast<std::uint16_t>(reloc.target_section);
            out.target_section_offset = reloc.target_offset;
            // For the event section the target offset doubles as the symbol index; other
            // relocations are found by section and offset and carry 0.
            out.symbol_index = reloc.target_section == N64Zarn::event_section ? reloc.target_offset : 0;
            out.type = static_cast<std::uint8_t>(reloc.type);
            out.reference_symbol = true;
            entry.relocs.push_back(out);
        }
        context.sections.push_back(std::move(entry));

        for (std::size_t k = section.first_function; k < function_end; k++) {
            const HookPlanFunction& planned = plan.functions[k];
            N64Zarn::FunctionEntry function;
            function.vram = section.vram + planned.offset;
            function.rom = section.rom + planned.offset;
            // The words are read from the image: a range outside it is refused.
            const std::uint64_t end = std::uint64_t{section.rom} + planned.offset + planned.size;
            if (end > image.size() || std::uint64_t{section.rom} + planned.offset > image.size()) {
                // The context is half filled at this point and must be thrown away.
                return false;
            }
            // Whole words are taken, so a size of 0x22 gives 8 words and the last two bytes are
            // left out. The copy is raw and keeps the image's byte order.
            function.words.resize(planned.size / 4);
            std::memcpy(function.words.data(), image.data() + function.rom, function.words.size() * 4);
            function.name = "patch_function_" + std::to_string(k);
            function.section_index = static_cast<std::uint16_t>(i);
            // The size before push_back is the index the function is about to get. The map holds a
            // list per address because functions of different sections may share one.
            context.functions_by_vram[function.vram].push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
    }
    // The context holds just the planned functions, so a call in them may well lead to a function
    // it does not contain.
    context.use_lookup_for_all_function_calls = true;
    context.all_reference_sections_relocatable = true;
    return true;
}

// Translates the planned functions with their hooks, then makes each host entry jump to its new
// code. On null no new jump is meant to remain. On success hooked holds the former entry bytes,
// and the caller must put them back before it frees the returned handle.
std::unique_ptr<ModCodeHandle>
ModContext::regenerate_with_hooks(const HookRegenerationPlan& plan, std::span<const std::uint8_t> image,
                                  std::unordered_map<GuestFunction*, EntryBytes>& hooked) {
#ifdef ZARN_HAS_TRANSLATOR
    N64Zarn::Context context;
    if (!build_patch_symbols(context, plan, image)) {
        return nullptr;
    }
    std::vector<std::uint64_t> section_indices;
    for (const HookPlanSection& section : plan.sections) {
        // Position i here matches section i of the context and gives the section index the runtime
        // uses.
        section_indices.push_back(section.section_index);
    }
    auto handle = std::make_unique<LiveZarnilerCodeHandle>(context, runtime_code_handle_inputs(0), plan.entry_hooks,
                                                           plan.return_hooks, std::move(section_indices), true);
    std::string detail;
    // Code and references are checked before the first entry is touched, so a failure here needs
    // no undoing.
    if (!handle->is_good() || handle->resolve_reference_symbols(context, detail) != CodeModLoadError::Good) {
        return nullptr;
    }
    std::unordered_map<GuestFunction*, EntryBytes> written;
    for (std::size_t k = 0; k < plan.host_functions.size(); k++) {
        GuestFunction* entry = plan.host_functions[k];
        GuestFunction* target = handle->function_handle(k);
        const EntryBytes saved = read_entry(entry);
        // An entry joins written after its jump succeeded, so a failure puts back the earlier ones
        // and leaves the failed one out.
        if (target == nullptr || !write_entry_jump(entry, reinterpret_cast<const void*>(target))) {
            // The code goes with the handle: nothing may jump there.
            restore_entries(written);
            return nullptr;
        }
        written.try_emplace(entry, saved);
    }
    for (const auto& [entry, saved] : written) {
        // The caller's map is filled once every jump stands. It should be empty by then, since
        // try_emplace would keep older bytes for the same entry.
        hooked.try_emplace(entry, saved);
    }
    return handle;
#else
    (void)plan;
    (void)image;
    (void)hooked;
    return nullptr;
#endif
}

// Works in two rounds: first hooks on the game's own functions, read from the given image, then
// hooks on functions the base patch replaced, read from the patch image. The hooks must already be
// sorted, and errors is overwritten.
void ModContext::apply_patches(std::vector<ModLoadErrorDetails>& errors, const std::vector<HookRequest>& hooks,
                               const SectionMap& section_map, const BasePatchedFunctions& base_patched_functions,
                               std::span<const std::uint8_t> image) {
    HookRegenerationPlan plan;
    errors = plan_game_function_hooks(hooks, section_map, base_patched_functions, plan);
    if (!errors.empty()) {
        return;
    }
    if (!plan.functions.empty()) {
        // The earlier code is freed: its entries go back first.
        restore_entries(hooked_game_functions);
        regenerated_code_handle.reset();
        // Because the old entries were restored first, read_entry saves their bytes from before
        // the old hooks and not a jump into freed code.
        regenerated_code_handle = regenerate_with_hooks(plan, image, hooked_game_functions);
        if (!regenerated_code_handle) {
            errors = {internal_error()};
            return;
        }
    }
    if (plan.patched_hooks.empty()) {
        return;
    }
    std::vector<HookRequest> patch_hooks;
    for (const PatchedHook& patched : plan.patched_hooks) {
        const auto section = static_cast<std::uint16_t>(patched.patch_section);
        const SectionFunction* function = get_patch_section_function(section, patched.patch_function);
        if (function == nullptr) {
            errors = {internal_error()};
            return;
        }
        // Restates the hook in the patch's addresses: section address plus function offset, from
        // which plan_hooks subtracts the section address again. The slot and the entry or return
        // kind carry over.
        patch_hooks.push_back({{static_cast<std::uint32_t>(get_patch_section_rom(section)),
                                patch_section_vram(section) + function->offset, patched.definition.at_return},
                               patched.slot});
    }
    // The requests were in order of game addresses; patch addresses may follow another order, and
    // plan_hooks needs them sorted.
    sort_hook_requests(patch_hooks);
    HookRegenerationPlan patch_plan;
    errors = plan_patch_function_hooks(patch_hooks, get_loaded_section_map(), patch_plan);
    if (!errors.empty()) {
        return;
    }
    const auto [patch_image, patch_image_size] = get_patch_image();
    restore_entries(hooked_patch_functions);
    regenerated_patch_code_handle.reset();
    regenerated_patch_code_handle =
        regenerate_with_hooks(patch_plan, {patch_image, patch_image_size}, hooked_patch_functions);
    if (!regenerated_patch_code_handle) {
        // Also takes back the game functions hooked in the first round, so a failure here does not
        // leave half of the hooks active.
        release_regenerated_code();
        errors = {internal_error()};
    }
}

// Points each replaced game function at the mod's own code. It needs the mod's code context and
// code handle to be set. Replacements made before a failure stay in place until
// restore_replaced_functions runs.
CodeModLoadError ModContext::replace_functions(ModHandle& mod, const BasePatchedFunctions& base_patched_functions,
                                               std::string& detail) {
    const N64Zarn::Context& context = *mod.code_context;
    for (const N64Zarn::ReplacementEntry& replacement : context.replacements) {
        GuestFunction* entry = get_function_by_section_vram(replacement.target_section_vrom, replacement.target_vram);
        if (entry == nullptr) {
            detail = game_function_detail(replacement.target_section_vrom, replacement.target_vram);
            return CodeModLoadError::ReplacedFunctionMissing;
        }
        // The force flag lets a mod override a base-patched function, but it does not lift the
        // check against other replacements below.
        if ((replacement.flags & N64Zarn::replacement_force) == 0 && base_patched_functions.contains(entry)) {
            detail = game_function_detail(replacement.target_section_vrom, replacement.target_vram);
            return CodeModLoadError::ReplacesBasePatch;
        }
        // A mod that replaces the same function twice also ends here, with its own id as the
        // detail.
        if (auto patched = patched_functions.find(entry); patched != patched_functions.end()) {
            detail = patched->second.mod_id;
            return CodeModLoadError::ConflictsWithMod;
        }
        if (replacement.func_index >= context.functions.size()) {
            return CodeModLoadError::InternalError;
        }
        GuestFunction* target = mod.code_handle->function_handle(replacement.func_index);
        // The entry's bytes are saved before the jump overwrites them. If the write fails the
        // record is removed, so a later restore does not touch this entry.
        patched_functions.try_emplace(entry, PatchedFunction{read_entry(entry), mod.manifest.mod_id});
        if (target == nullptr || !write_entry_jump(entry, reinterpret_cast<const void*>(target))) {
            patched_functions.erase(entry);
            detail = "cannot write the entry of " +
                     game_function_detail(replacement.target_section_vrom, replacement.target_vram);
            return CodeModLoadError::InternalError;
        }
    }
    return CodeModLoadError::Good;
}

void ModContext::restore_replaced_functions() {
    for (const auto& [entry, patched] : patched_functions) {
        restore_or_report(entry, patched.saved);
    }
    patched_functions.clear();
}

// The entries must go back before the handles are reset; otherwise a game or patch function would
// still jump into freed code.
void ModContext::release_regenerated_code() {
    restore_entries(hooked_game_functions);
    restore_entries(hooked_patch_functions);
    regenerated_code_handle.reset();
    regenerated_patch_code_handle.reset();
}

} // namespace zarn::mods
