// Loading the enabled mods of a game at its start, phase by phase: every mod
// of a phase is tried and every failure recorded, and any failure ends the
// load before the next phase. What a failed load changed is undone.
#include "zarn/mods/mod_context.hpp"

#include "zarn/mods/mod_events.hpp"
#include "zarn/mods/mod_hooks.hpp"
#include "zarn/mods/mod_patching.hpp"
#include "zarn/mods/mod_rom_patch.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/sections.hpp"
#include "zarn/core/version.hpp"

#include <cstdio>

namespace zarn::mods {

namespace {

// Versions 1, 4 and 2 give "1.4.2".
std::string version_text(const ProjectVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

// Joins the error's text and the detail with a colon, or gives the text alone when there is no
// detail. Only the translator build calls it, hence maybe_unused.
[[maybe_unused]] std::string code_error_details(CodeModLoadError error, const std::string& detail) {
    const std::string text = code_load_error_to_string(error);
    return detail.empty() ? text : text + ":" + detail;
}

} // namespace

void ModContext::add_load_error(std::vector<ModLoadErrorDetails>& errors, const std::string& mod_id, ModLoadError error,
                                const std::string& details) {
    errors.push_back({mod_id, error, details});
}

// Looks each dependency up in loaded_mods_by_id, so selection must be complete first; a mod that
// is opened but not selected counts as missing. The error list is cleared on entry, which lets the
// caller reuse one vector for every mod. A mod that lists any dependency, even an optional one,
// can no longer be toggled at runtime.
void ModContext::check_dependencies(ModHandle& mod, std::vector<std::pair<ModLoadError, std::string>>& errors) {
    errors.clear();
    if (!mod.manifest.dependencies.empty()) {
        mod.runtime_toggleable = false;
    }
    for (const Dependency& dependency : mod.manifest.dependencies) {
        if (dependency.optional) {
            continue;
        }
        const auto loaded = loaded_mods_by_id.find(dependency.id);
        if (loaded == loaded_mods_by_id.end()) {
            errors.emplace_back(ModLoadError::DependencyMissing, dependency.id);
            continue;
        }
        ModHandle& dependency_mod = opened_mods[loaded->second];
        const ProjectVersion& found = dependency_mod.manifest.version;
        // A mod that asks for 1.2.0 and finds 1.1.5 gets an error; 1.2.0 or newer passes.
        if (compare_versions(found, dependency.version) < 0) {
            errors.emplace_back(ModLoadError::DependencyVersionWrong, "requires mod \"" + dependency.id + "\" " +
                                                                          version_text(dependency.version) + ", got " +
                                                                          version_text(found));
        }
        // Another mod now relies on this one, so it must stay on while the game runs.
        dependency_mod.runtime_toggleable = false;
    }
}

// Returns an empty list on success. bytes_used grows by the size of each mod whose code files
// loaded, placed from code_address upwards.
std::vector<ModLoadErrorDetails> ModContext::load_mods(const GameDescriptor& game, const std::string& game_mode_id,
                                                       std::uint8_t* rdram, std::uint32_t code_address,
                                                       std::uint32_t& bytes_used) {
    std::vector<ModLoadErrorDetails> errors;
    bytes_used = 0;
    event_count = get_special_function_count();
    loaded_code_mods.clear();

    // The image hooked functions are translated again from. It is kept as it
    // is now, even when a ROM patch replaces the runtime's image below.
    std::vector<std::uint8_t> kept_image;
    std::span<const std::uint8_t> image;
    // A game with a custom image builds it from the ROM, and kept_image owns the result. Without a
    // function to build it, image stays empty, and the code file phase below is told that there is
    // none.
    if (game.custom_rom_image == 1) {
        if (game.rom_image_function != nullptr) {
            const auto [rom, rom_size] = get_rom_image();
            kept_image = game.rom_image_function(rom, rom_size);
            image = kept_image;
        }
    } else {
        const auto [rom, rom_size] = get_rom_image();
        image = {rom, rom_size};
    }
    const BasePatchedFunctions base_patched = map_patched_functions();

    const auto game_entry = mod_game_ids.find(game.mod_game_id);
    if (game_entry == mod_game_ids.end()) {
        add_load_error(errors, game.mod_game_id, ModLoadError::GameInvalid, "");
        return errors;
    }
    const std::size_t game_index = game_entry->second;
    // Functions still replaced by an earlier load must be restored by unload_mods before a new
    // load can go on.
    if (!patched_functions.empty()) {
        std::printf("Mods already loaded!\n");
        std::fflush(stdout);
        return {};
    }

    // Selection, in opened order.
    const SectionMap& section_map = get_section_address_map();
    std::uint32_t running_address = code_address;
    std::vector<std::size_t> selected;
    for (std::size_t index = 0; index < opened_mods.size(); index++) {
        ModHandle& mod = opened_mods[index];
        const std::string& mod_id = mod.manifest.mod_id;
        // A mod is taken when it is for this game, is enabled by the user's set or the automatic
        // one, and, if it is a custom game mode, is the very mode being started. Two enabled game
        // modes therefore never load together unless they share an id.
        if (!mod.is_for_game(game_index) || (!enabled_mods.contains(mod_id) && !auto_enabled_mods.contains(mod_id)) ||
            (mod.manifest.custom_gamemode && mod_id != game_mode_id)) {
            continue;
        }
        selected.push_back(index);
        // With a duplicate id the first opened mod keeps the entry, and dependencies resolve to
        // it.
        loaded_mods_by_id.try_emplace(mod_id, index);
        std::printf("Loading mod %s\n", mod_id.c_str());
        std::fflush(stdout);
        std::string detail;
        if (const ModLoadError error = load_mod(mod, detail); error != ModLoadError::Good) {
            add_load_error(errors, mod_id, error, detail);
        }
    }
    if (!errors.empty()) {
        unload_mods();
        return errors;
    }

    // The ROM patch of at most one mod.
    std::size_t patch_mod = no_mod_index;
    // The first mod with a patch in opened order wins. If A, B and C all carry one, B and C are
    // each reported as conflicting with A.
    for (const std::size_t index : selected) {
        if (!opened_mods[index].has_content(rom_patch_content_type_id)) {
            continue;
        }
        if (patch_mod == no_mod_index) {
            patch_mod = index;
        } else {
            add_load_error(errors, opened_mods[index].manifest.mod_id, ModLoadError::RomPatchConflict,
                           "conflicts with " + opened_mods[patch_mod].manifest.display_name);
        }
    }
    if (!errors.empty()) {
        unload_mods();
        return errors;
    }
    if (patch_mod != no_mod_index) {
        ModHandle& mod = opened_mods[patch_mod];
        ModFileRead read = ModFileRead::Absent;
        // A mod without a file handle leaves read at Absent, so it fails the check below rather
        // than passing on an empty patch.
        const std::vector<std::uint8_t> patch = mod.manifest.file_handle
                                                    ? mod.manifest.file_handle->read_file("patch.bps", read)
                                                    : std::vector<std::uint8_t>{};
        if (read != ModFileRead::Read) {
            add_load_error(errors, mod.manifest.mod_id, ModLoadError::RomPatchInvalid,
                           read == ModFileRead::Damaged ? damaged_file_text("patch.bps") : "Internal error");
            return errors;
        }
        const auto [rom, rom_size] = get_rom_image();
        std::vector<std::uint8_t> patched;
        // The patch is applied to a separate buffer, so a patch that fails leaves the runtime's
        // image as it was.
        if (apply_bps_patch({rom, rom_size}, patch, patched) != 0) {
            add_load_error(errors, mod.manifest.mod_id, ModLoadError::RomPatchInvalid, "");
            return errors;
        }
        std::vector<std::uint8_t> previous = exchange_rom_image(std::move(patched));
        // Moving a vector keeps its bytes where they are, so the view stays good.
        if (kept_image.empty()) {
            // When image views the runtime's own bytes, kept_image takes them over here, or the
            // view would dangle at the end of this block. When the game built its own image,
            // kept_image already holds it and the previous one is dropped.
            kept_image = std::move(previous);
        }
    }

    // Dependencies.
    std::vector<std::pair<ModLoadError, std::string>> dependency_errors;
    for (const std::size_t index : selected) {
        check_dependencies(opened_mods[index], dependency_errors);
        for (const auto& [error, text] : dependency_errors) {
            add_load_error(errors, opened_mods[index].manifest.mod_id, error, text);
        }
    }
    if (!errors.empty()) {
        unload_mods();
        return errors;
    }

#ifdef ZARN_HAS_TRANSLATOR
    // Code files, placed one after the other.
    std::vector<std::uint32_t> base_event_indices(opened_mods.size(), 0);
    // event_count is read before a mod's files load, so the mod's events are numbered from that
    // value. With code_address 0x80800000 and sizes 0x1000 and 0x400, the second mod goes to
    // 0x80801000 and bytes_used ends at 0x1400. A mod that fails moves neither total, and the rest
    // are still tried to gather their errors.
    for (const std::size_t index : loaded_code_mods) {
        ModHandle& mod = opened_mods[index];
        const auto base_event_index = static_cast<std::uint32_t>(event_count);
        std::uint32_t size = 0;
        std::string detail;
        const CodeModLoadError error =
            load_mod_code_files(rdram, section_map, mod, running_address, !image.empty(), size, detail);
        if (error != CodeModLoadError::Good) {
            add_load_error(errors, mod.manifest.mod_id, ModLoadError::CodeLoadFailed,
                           code_error_details(error, detail));
            continue;
        }
        bytes_used += size;
        running_address += size;
        base_event_indices[index] = base_event_index;
    }
    if (!errors.empty()) {
        unload_mods();
        return errors;
    }

    // Callbacks and hook slots are sized once every mod's code files are in, and before any code
    // handle is made.
    resize_event_callbacks(event_count);
    resize_hook_slots(hook_slots.size());
    processed_hook_slots.assign(hook_slots.size(), false);

    // Code handles, then binding; each phase over every code mod.
    const auto code_phase = [&](auto&& step) {
        for (const std::size_t index : loaded_code_mods) {
            std::string detail;
            if (const CodeModLoadError error = step(index, detail); error != CodeModLoadError::Good) {
                add_load_error(errors, opened_mods[index].manifest.mod_id, ModLoadError::CodeLoadFailed,
                               code_error_details(error, detail));
            }
        }
        return errors.empty();
    };
    // The short circuit keeps binding from starting until every code mod has its handle, since a
    // mod may bind to functions of another.
    if (!code_phase([&](std::size_t index, std::string& detail) {
            return create_code_handle(opened_mods[index], base_event_indices[index], detail);
        }) ||
        !code_phase([&](std::size_t index, std::string& detail) {
            return resolve_dependencies(opened_mods[index], index, base_patched, detail);
        })) {
        unload_mods();
        return errors;
    }
#else
    // Without the translator no mod code can load.
    (void)rdram;
    (void)section_map;
    (void)running_address;
    // Mods without code still load in this build; each one with code is reported.
    for (const std::size_t index : loaded_code_mods) {
        add_load_error(errors, opened_mods[index].manifest.mod_id, ModLoadError::CodeLoadFailed,
                       code_load_error_to_string(CodeModLoadError::InternalError));
    }
    if (!errors.empty()) {
        unload_mods();
        return errors;
    }
#endif

    // Hooks on game functions that no replacing mod's code carries.
    std::vector<HookRequest> hooks;
    for (const auto& [definition, slot] : hook_slots) {
        set_hook_slot_reverse(slot, definition.at_return);
        // A slot marked as processed is already carried by translated mod code, so patching the
        // game function for it as well would run the hook twice.
        if (slot >= processed_hook_slots.size() || !processed_hook_slots[slot]) {
            hooks.push_back({definition, slot});
        }
    }
    if (!hooks.empty()) {
        sort_hook_requests(hooks);
        apply_patches(errors, hooks, section_map, base_patched, image);
        if (!errors.empty()) {
            unload_mods();
            return errors;
        }
    }

    // Sorting comes last, when all callbacks and hooks are registered. loaded_game_index is set
    // only after every phase has passed.
    sort_event_callbacks(*this);
    sort_hooks(*this);
    loaded_game_index = static_cast<std::int64_t>(game_index);
    return {};
}

// Also serves as the undo for a load that failed midway, so it must cope with phases that never
// ran. Replaced functions are restored first, while the code they point to still exists. The
// opened mods themselves stay open and can be loaded again.
void ModContext::unload_mods() {
    restore_replaced_functions();
    // Entries of hooked functions go back before their code is freed.
    release_regenerated_code();
    loaded_mods_by_id.clear();
    hook_slots.clear();
    processed_hook_slots.clear();
    argument_shims.clear();
    clear_event_callbacks();
    clear_hooks();
    // The same starting count that load_mods uses, so event numbers of the unloaded mods are given
    // out afresh.
    event_count = get_special_function_count();
    loaded_game_index = -1;
}

} // namespace zarn::mods
