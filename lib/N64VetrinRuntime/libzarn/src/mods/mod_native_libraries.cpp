// What binding looks up on a loaded mod, and the native libraries a mod brings.
#include "zarn/mods/mod_context.hpp"

#include "platform/contained_path.hpp"

namespace zarn::mods {

namespace {

// A library name is a plain file name in the mod's own folder: no folder part,
// no root or drive, no "..".
bool is_plain_library_name(const std::string& name) {
    return is_contained_path(name) && name.find_first_of("/\\") == std::string::npos && name != ".";
}

} // namespace

// The mod's own code comes first, so its export hides a native one of the same name. Without a
// code handle the native exports are still searched. On false, func keeps its old value.
bool ModHandle::find_export(const std::string& name, GuestFunction*& func) const {
    if (auto found = exports_by_name.find(name); found != exports_by_name.end() && code_handle) {
        func = code_handle->function_handle(found->second);
        return true;
    }
    if (auto found = native_library_exports.find(name); found != native_library_exports.end()) {
        func = found->second;
        return true;
    }
    return false;
}

bool ModHandle::find_event(const std::string& name, std::size_t& event_index) const {
    auto found = events_by_name.find(name);
    if (found == events_by_name.end() || !code_handle) {
        return false;
    }
    // The stored index is relative to the mod: index 2 with a base of 10 gives 12. The base comes
    // from the code handle, so without one the event counts as not found.
    event_index = found->second + code_handle->base_event_index();
    return true;
}

CodeModLoadError ModHandle::load_native_library(const NativeLibraryEntry& entry, std::string& detail) {
    const std::string file_name = entry.name + ".dll";
    // A built-in mod has no folder to load from.
    if (!is_plain_library_name(entry.name) || manifest.mod_root_path.empty()) {
        detail = file_name;
        return CodeModLoadError::LibraryLoadFailed;
    }
    // The library is looked for beside the mod's root path, not inside it: "mods/foo.zip" with the
    // entry "bar" gives "mods/bar.dll".
    const std::filesystem::path path = manifest.mod_root_path.parent_path() / file_name;
    // Stored before any check, so the mod owns the library even when a later step fails. The
    // unique_ptr keeps the object in place when the vector grows.
    const DynamicLibrary& library = *native_libraries.emplace_back(std::make_unique<DynamicLibrary>(path));
    if (!library.is_loaded()) {
        detail = file_name;
        return CodeModLoadError::LibraryLoadFailed;
    }
    std::string version_detail;
    if (CodeModLoadError error = check_api_version(library.api_version, version_detail);
        error != CodeModLoadError::Good) {
        detail = version_detail.empty() ? file_name : file_name + ":" + version_detail;
        return error;
    }
    for (const std::string& export_name : entry.exports) {
        // The map spans the mod's libraries, so a name repeated in another library, or twice in
        // one list, is refused. Exports added before the failure stay in the map.
        if (native_library_exports.contains(export_name)) {
            detail = export_name;
            return CodeModLoadError::DuplicateExports;
        }
        auto* func = reinterpret_cast<GuestFunction*>(library.get_symbol(export_name.c_str()));
        if (func == nullptr) {
            detail = entry.name + ":" + export_name;
            return CodeModLoadError::NativeExportNotFound;
        }
        native_library_exports.emplace(export_name, func);
    }
    return CodeModLoadError::Good;
}

} // namespace zarn::mods
