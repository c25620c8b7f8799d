// Binding a loaded mod's code to what lies outside it: the game's functions,
// imports from the runtime, other mods, itself and its native libraries, the
// events it listens to, its hooks and the addresses of its own sections.
#include "zarn/mods/mod_binding.hpp"

#include "zarn/errors.hpp"
#include "zarn/mods/mod_events.hpp"
#include "zarn/mods/mod_hooks.hpp"
#include "zarn/mods/mods.hpp"

#include "vetrin/error.hpp"

#include "n64zarn/argument_shim.hpp"

namespace zarn::mods {

namespace {

// In a mod's dependency list, "*" stands for the runtime and "." for the mod itself.
// load_mod_code_files exempts the same two strings from its manifest check, so both places must
// keep agreeing on them.
constexpr const char* runtime_dependency = "*";
constexpr const char* self_dependency = ".";

} // namespace

// An import whose dependency is named in the manifest but not loaded is bound to this handler
// through a shim. The error therefore appears when the mod calls the function, not while the mod
// loads. The shim supplies packed as the third argument.
void unmet_dependency_handler(std::uint8_t*, guest_context*, std::size_t packed) {
    // The low 32 bits carry the mod index and the high 32 bits the import index, so
    // 0x0000000200000003 means import 2 of mod 3. Widening to 64 bits before the shift keeps a
    // shift by 32 defined even where size_t is narrower.
    const std::size_t mod_index = packed & 0xFFFFFFFFu;
    const std::size_t import_index = static_cast<std::uint64_t>(packed) >> 32;
    const std::string display_name = get_mod_display_name(mod_index);
    const auto [dependency, function] = describe_import(mod_index, import_index);
    show_error_message("Fatal error in mod \"" + display_name + "\": Called function \"" + function +
                       "\" in unmet optional dependency \"" + dependency + "\".\n");
    vetrin::error_exit(__FILE__, __LINE__, "unmet_dependency_handler", 1);
}

// Needs the handle made by create_code_handle, the section addresses and hook slots left by
// load_mod_code_files, and loaded_mods_by_id filled for the mods this one imports from. The first
// failure ends the work; bindings made before it are not undone here. Plain index errors return
// InternalError without writing detail.
CodeModLoadError ModContext::resolve_dependencies(ModHandle& mod, std::size_t mod_index,
                                                  const BasePatchedFunctions& base_patched_functions,
                                                  std::string& detail) {
    if (!mod.code_handle) {
        return CodeModLoadError::InternalError;
    }
    ModCodeHandle& code = *mod.code_handle;
    const N64Zarn::Context& context = *mod.code_context;
    if (CodeModLoadError error = code.resolve_reference_symbols(context, detail); error != CodeModLoadError::Good) {
        return error;
    }
    const std::vector<std::string>& dependencies = context.dependencies;
    // The code handle receives just the raw entry pointer, so argument_shims keeps ownership of
    // the shim behind it. A null entry is passed on for the caller to test.
    const auto shim = [&](N64Zarn::ShimTarget* target, std::uint64_t value) -> GuestFunction* {
        return argument_shims.emplace_back(std::make_shared<N64Zarn::ArgumentShim>(target, value))->entry;
    };

    for (std::size_t i = 0; i < context.imports.size(); i++) {
        const N64Zarn::ImportEntry& import = context.imports[i];
        if (import.dependency_index >= dependencies.size()) {
            return CodeModLoadError::InternalError;
        }
        const std::string& dependency = dependencies[import.dependency_index];
        const std::string& name = import.name;
        // Stays null unless one of the lookups below finds the function, which is how a missing
        // export is recognised after the branches.
        GuestFunction* func = nullptr;
        if (dependency == runtime_dependency) {
            func = find_mod_export(name);
            if (func == nullptr) {
                // Plain exports win over callback exports of the same name. A callback export is
                // one function shared by all callers, so the shim adds this mod's index to tell it
                // who is calling.
                if (ModCallbackFunction* indexed = find_mod_callback_export(name)) {
                    func = shim(indexed, mod_index);
                    // No executable memory for the shim.
                    if (func == nullptr) {
                        return CodeModLoadError::InternalError;
                    }
                }
            }
        } else if (dependency == self_dependency) {
            mod.find_export(name, func);
        } else if (auto loaded = loaded_mods_by_id.find(dependency); loaded != loaded_mods_by_id.end()) {
            opened_mods[loaded->second].find_export(name, func);
        } else if (mod.manifest.dependencies_by_id.contains(dependency)) {
            // Packs the pair that unmet_dependency_handler takes apart: import 2 of mod 3 gives (2
            // << 32) + 3.
            func = shim(unmet_dependency_handler, (std::uint64_t{i} << 32) + (mod_index & 0xFFFFFFFFu));
            if (func == nullptr) {
                return CodeModLoadError::InternalError;
            }
        } else {
            detail = "Failed to find import dependency while loading code: " + dependency;
            return CodeModLoadError::InternalError;
        }
        if (func == nullptr) {
            // The text pairs dependency and function, for example "*:name" for a runtime import.
            detail = dependency + ":" + name;
            return CodeModLoadError::ImportNotFound;
        }
        // The slot number is the import's position in context.imports, so that order must match
        // the one the mod's code was built with.
        code.set_import(i, func);
    }

    for (const N64Zarn::CallbackEntry& callback : context.callbacks) {
        if (callback.function_index >= context.functions.size() ||
            callback.dependency_event_index >= context.dependency_events.size()) {
            return CodeModLoadError::InternalError;
        }
        const N64Zarn::DependencyEventEntry& event = context.dependency_events[callback.dependency_event_index];
        if (event.dependency_index >= dependencies.size()) {
            return CodeModLoadError::InternalError;
        }
        const std::string& dependency = dependencies[event.dependency_index];
        std::size_t event_index = 0;
        bool found = false;
        if (dependency == runtime_dependency) {
            // A negative result means that no such event exists, so the sign is tested before the
            // value is turned into an unsigned index.
            const std::int64_t base_event = find_base_event(event.event_name);
            found = base_event >= 0;
            event_index = found ? static_cast<std::size_t>(base_event) : 0;
        } else if (dependency == self_dependency) {
            found = mod.find_event(event.event_name, event_index);
        } else if (auto loaded = loaded_mods_by_id.find(dependency); loaded != loaded_mods_by_id.end()) {
            found = opened_mods[loaded->second].find_event(event.event_name, event_index);
        } else if (auto declared = mod.manifest.dependencies_by_id.find(dependency);
                   declared != mod.manifest.dependencies_by_id.end() &&
                   mod.manifest.dependencies[declared->second].optional) {
            // A callback on an absent optional dependency is dropped, since nothing can trigger
            // its event. An absent dependency that is not optional, or not declared, falls to the
            // error below.
            continue;
        } else {
            detail = "Failed to find callback dependency while loading code: " + dependency;
            return CodeModLoadError::InternalError;
        }
        if (!found) {
            detail = dependency + ":" + event.event_name;
            return CodeModLoadError::CallbackEventNotFound;
        }
        // The table was sized for the events counted while the code files were read.
        if (event_index >= mods::event_count()) {
            return CodeModLoadError::InternalError;
        }
        add_event_callback(event_index, mod_index, code.function_handle(callback.function_index));
    }

    for (const N64Zarn::FunctionHookEntry& hook : context.hooks) {
        // The key has the same three parts that load_mod_code_files used when it numbered the
        // slots. Entry and return hooks on one function differ in the last part and so have
        // separate slots.
        auto slot =
            hook_slots.find({hook.target_section_vrom, hook.target_vram, (hook.flags & N64Zarn::hook_at_return) != 0});
        if (slot == hook_slots.end() || slot->second >= hook_slot_count() ||
            hook.func_index >= context.functions.size()) {
            detail = "Failed to register hook";
            return CodeModLoadError::InternalError;
        }
        add_hook(slot->second, mod_index, code.function_handle(hook.func_index));
    }

    // Passes on where each section was placed, so that the code can form guest addresses inside
    // its own sections. The shorter of the two lists sets the end.
    for (std::size_t j = 0; j < mod.section_load_addresses.size() && j < context.sections.size(); j++) {
        code.set_section_address(j, mod.section_load_addresses[j]);
    }
    // Replacement comes after all binding steps have succeeded, and its result and detail become
    // those of the whole method.
    return replace_functions(mod, base_patched_functions, detail);
}

} // namespace zarn::mods
