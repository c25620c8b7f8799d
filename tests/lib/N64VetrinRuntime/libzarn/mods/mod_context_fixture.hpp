/*
 * Puts opened mods into a ModContext without a mod on disk and turns what the context did into
 * plain lists that a test can compare. A test describes a mod with ModSpec, and add_mod builds its
 * manifest and config and hands them to add_opened_mod. ModContextTestAccess then reads or changes
 * the context's internal state directly. The texture pack queue is reached without a context, so
 * actions left in it by one step show up in the next call that drains it.
 */
#pragma once

// Mod contexts filled with hand-made mods, and the hooks tests use to reach
// state that only a game start (loading mods) or a future block list sets.

#include "eventually.hpp"
#include "memory_mod_files.hpp"
#include "scratch_files.hpp"
#include "zarn/mods/mod_context.hpp"
#include "zarn/mods/texture_pack_actions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zarn::mods {

// These functions read or write the members directly and none of them locks mods_mutex. Where a
// reference is returned, changes made through it land in the context itself.
struct ModContextTestAccess {
    static void set_loaded_game(ModContext& context, std::int64_t game_index) {
        context.loaded_game_index = game_index;
    }
    // Only records the id as loaded; no content handler runs. The mod must have been added first,
    // because at() throws for an unknown id.
    static void mark_loaded(ModContext& context, const std::string& mod_id) {
        context.loaded_mods_by_id[mod_id] = context.mod_ids.at(mod_id);
    }
    // Replaces an entry that the id may already have.
    static void block(ModContext& context, const std::string& mod_id, ModBlockEntry entry) {
        context.blocked_mods[mod_id] = entry;
    }
    static void on_mods_config_written(ModContext& context,
                                       std::function<void(std::chrono::steady_clock::time_point)> observer) {
        context.mods_config_written = std::move(observer);
    }
    static const std::vector<std::size_t>& loaded_code_mods(const ModContext& context) {
        return context.loaded_code_mods;
    }
    static ModHandle& handle(ModContext& context, std::size_t index) { return context.opened_mods.at(index); }
    static std::mutex& mods_mutex(ModContext& context) { return context.mods_mutex; }
    static std::unordered_map<HookDefinition, std::size_t, HookDefinitionHash>& hook_slots(ModContext& context) {
        return context.hook_slots;
    }
    static std::vector<bool>& processed_hook_slots(ModContext& context) { return context.processed_hook_slots; }
    static std::uint64_t& event_count(ModContext& context) { return context.event_count; }
    static std::size_t argument_shim_count(const ModContext& context) { return context.argument_shims.size(); }
};

} // namespace zarn::mods

namespace zarn::test {

// Everything but the id has a default, so a test names just the fields it cares about. Designated
// initializers must follow the declaration order, so moving a member breaks calls such as {.id =
// "a", .games = {0}, .custom_gamemode = true}.
struct ModSpec {
    std::string id;
    std::vector<std::string> requires_ids = {}; // "id" or "id:1.2.3"
    std::vector<std::string> optional_ids = {};
    // Content types and games are given by index, in the order in which the context registered
    // them.
    std::vector<mods::ModContentTypeId> content = {};
    std::vector<std::size_t> games = {};
    bool enabled_by_default = false;
    bool custom_gamemode = false;
    ProjectVersion version{1, 0, 0, {}};
    // Files of the mod, read through an in-memory handle; the root path, when
    // given, replaces "/mods/<id>.nzm".
    std::map<std::string, std::vector<std::uint8_t>> files = {};
    std::filesystem::path root = {};
    std::vector<mods::NativeLibraryEntry> native_libraries = {};
};

// The mod ends up opened, not loaded; tests that need a loaded mod call mark_loaded afterwards.
inline void add_mod(mods::ModContext& context, const ModSpec& spec) {
    mods::ModManifest manifest;
    manifest.mod_root_path = spec.root.empty() ? std::filesystem::path("/mods") / (spec.id + ".nzm") : spec.root;
    if (!spec.files.empty()) {
        manifest.file_handle = std::make_unique<MemoryModFiles>(spec.files);
    }
    manifest.native_libraries = spec.native_libraries;
    manifest.mod_id = spec.id;
    manifest.display_name = "Mod " + spec.id;
    manifest.version = spec.version;
    // A minimum of 0.0.0 keeps the version check from refusing the mod, whatever runtime version a
    // test has set.
    manifest.minimum_zarn_version = {0, 0, 0, {}};
    manifest.enabled_by_default = spec.enabled_by_default;
    manifest.custom_gamemode = spec.custom_gamemode;
    auto add_dependencies = [&](const std::vector<std::string>& texts, bool optional) {
        for (const std::string& text : texts) {
            mods::Dependency dependency;
            // ASSERT_TRUE returns from this lambda only. After a text that does not parse, the
            // test is marked as failed and the rest of that list is skipped, but the mod is still
            // added.
            ASSERT_TRUE(mods::parse_dependency_string(text, dependency)) << text;
            dependency.optional = optional;
            // The size before the push is the index that the new entry is about to get, so this
            // line must come first. For a repeated id the map keeps the first index: with "x" both
            // required and optional, it points to the required entry 0 while the list holds two.
            manifest.dependencies_by_id.try_emplace(dependency.id, manifest.dependencies.size());
            manifest.dependencies.push_back(dependency);
        }
    };
    add_dependencies(spec.requires_ids, false);
    add_dependencies(spec.optional_ids, true);
    std::vector<std::size_t> games = spec.games;
    std::vector<mods::ModContentTypeId> content = spec.content;
    config::Config config = config::Config::init_mod_config();
    config.set_id(spec.id);
    // Gives each mod one option to work with, a Bool that starts as false.
    config.add_bool_option("flag", "Flag", "", false);
    context.add_opened_mod(std::move(manifest), std::move(config), std::move(games), std::move(content), {});
}

// Everything queued to the renderer since the last call, as "+id" and "-id".
inline std::vector<std::string> take_pack_actions() {
    std::vector<std::string> taken;
    zarnui::renderer::TexturePackAction action;
    // try_dequeue does not wait, so the loop ends as soon as the queue is empty. The actions are
    // gone afterwards, and a second call returns just the newer ones.
    while (zarnui::renderer::texture_pack_action_queue().try_dequeue(action)) {
        if (action.index() == 0) {
            taken.push_back("+" + std::get<zarnui::renderer::TexturePackEnableAction>(action).mod_id);
        } else if (action.index() == 1) {
            taken.push_back("-" + std::get<zarnui::renderer::TexturePackDisableAction>(action).mod_id);
        } else {
            taken.push_back("other");
        }
    }
    return taken;
}

// Ids of the opened mods in the context's order.
inline std::vector<std::string> order_ids(const mods::ModContext& context) {
    // get_mod_order yields indices of opened mods; turning them into ids keeps expectations
    // readable and independent of the order in which mods were added.
    std::vector<std::string> ids;
    for (const std::size_t index : context.get_mod_order()) {
        ids.push_back(context.get_mod_id(index));
    }
    return ids;
}

} // namespace zarn::test
