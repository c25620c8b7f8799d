#include "zarn/mods/mod_installer.hpp"

#include "platform/contained_path.hpp"
#include "zarn/mods/mod_file_handle.hpp"
#include "zarn/mods/mod_manifest.hpp"
#include "zarn/mods/mods.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <system_error>

namespace zarn::mods {

namespace {

namespace fs = std::filesystem;

fs::path with_suffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

fs::path staged_path(const fs::path& final_path) {
    return with_suffix(final_path, ".new");
}

std::string file_name_text(const fs::path& path) {
    return path.filename().string();
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

bool path_exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

} // namespace

std::size_t write_to_stream_callback(std::ofstream& stream, std::uint64_t offset, const void* data, std::size_t size) {
    stream.seekp(static_cast<std::streamoff>(offset), std::ios::beg);
    stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return stream.fail() ? 0 : size;
}

bool has_dll_extension(const fs::path& path) {
    return path.extension() == ".dll";
}

void finalize_install(std::vector<std::string>& messages, const fs::path& final_path) {
    const fs::path backup = with_suffix(final_path, ".old");
    const fs::path staged = staged_path(final_path);
    const std::string failure = "Unable to rename " + file_name_text(final_path) + ".";
    std::error_code error;
    const bool had_old = path_exists(final_path);
    if (had_old) {
        remove_quietly(backup);
        fs::rename(final_path, backup, error);
        if (error) {
            remove_quietly(staged);
            messages.push_back(failure);
            return;
        }
    }
    fs::rename(staged, final_path, error);
    if (!error) {
        remove_quietly(backup);
        return;
    }
    remove_quietly(staged);
    if (had_old) {
        fs::rename(backup, final_path, error);
    }
    messages.push_back(failure);
}

void finalize_mod_installation(const InstallResult& result, std::vector<std::string>& messages) {
    messages.clear();
    for (const PendingModInstall& item : result.pending) {
        finalize_install(messages, item.mod_path);
        for (const fs::path& library : item.additional_files) {
            finalize_install(messages, library);
        }
    }
}

void cancel_mod_installation(const InstallResult& result, std::vector<std::string>& messages) {
    messages.clear();
    for (const PendingModInstall& item : result.pending) {
        remove_quietly(staged_path(item.mod_path));
        for (const fs::path& library : item.additional_files) {
            remove_quietly(staged_path(library));
        }
    }
}

#if ZARN_HAS_ZIP

namespace {

// Longest entry name a container may have; longer ones are cut to it.
constexpr std::size_t max_entry_name_bytes = 1023;

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

fs::path path_from_utf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string block_text(const std::string& file_name, const std::string& mod_id) {
    return "Ignoring " + file_name + " for installation. " + get_mod_block_message(get_mod_block_reason(mod_id));
}

// A name that, joined to the mods folder, names a place inside it. The backslash
// is a separator on some systems and a plain letter on others, so it is refused
// everywhere.
bool is_safe_entry_name(const std::string& name) {
    return is_contained_path(name) && name.find('\\') == std::string::npos && name.back() != '/';
}

enum class Recognised { Item, NotAnItem, Damaged, TooLarge };

// Why a package is no mod, in the words the scan of the same package uses.
std::string scan_reason(ModOpenError error, const std::string& detail) {
    std::string reason = open_error_to_string(error);
    if (!detail.empty()) {
        reason += " (" + detail + ")";
    }
    return reason;
}

// A package with a usable "mod.json", or (".ltz" only) a texture pack marked by
// "lanth.json" in any case at its root; neither (why in reason); or a package
// whose "mod.json" is there but cannot be read (a damaged archive) or says it
// holds more than a mod's text file may (its size in manifest_size).
Recognised recognise_item(ZipModFileHandle& archive, const fs::path& final_path, bool may_be_pack,
                          const ProjectVersion& pack_version, PendingModInstall& item, std::uint64_t& manifest_size,
                          std::string& reason) {
    ModFileRead read = ModFileRead::Absent;
    const std::vector<std::uint8_t> manifest_bytes = archive.read_text_file("mod.json", read, manifest_size);
    if (read == ModFileRead::Damaged) {
        return Recognised::Damaged;
    }
    if (read == ModFileRead::TooLarge) {
        return Recognised::TooLarge;
    }
    if (read == ModFileRead::Read) {
        ModManifest manifest;
        std::string detail;
        if (const ModOpenError error = parse_manifest(manifest, manifest_bytes, detail, nullptr);
            error != ModOpenError::Good) {
            reason = scan_reason(error, detail);
            return Recognised::NotAnItem;
        }
        item.mod_id = manifest.mod_id;
        item.display_name = manifest.display_name;
        item.version = manifest.version;
        item.mod_path = final_path;
        return Recognised::Item;
    }
    if (may_be_pack && archive.file_exists_any_case(std::string(texture_pack_database_file))) {
        item.mod_id = utf8_text(final_path.stem());
        item.display_name = item.mod_id;
        item.version = pack_version;
        item.mod_path = final_path;
        return Recognised::Item;
    }
    // assumed: the reason given for a texture pack's archive without its database.
    reason = may_be_pack ? "it holds neither mod.json nor lanth.json" : scan_reason(ModOpenError::ManifestMissing, {});
    return Recognised::NotAnItem;
}

// assumed: how a refusal that has a reason gives it, after the fixed text's own words.
std::string with_reason(const std::string& refusal, const std::string& reason) {
    if (reason.empty()) {
        return refusal;
    }
    return refusal.substr(0, refusal.size() - 1) + ": " + reason + ".";
}

// What is said of a package whose manifest cannot be read.
std::string damaged_text(const std::string& package) {
    return package + " is damaged: its mod.json cannot be read.";
}

// The refusal of a package that is no mod, is damaged or asks too much.
std::string refusal_text(Recognised recognised, const std::string& package, std::uint64_t manifest_size,
                         const std::string& not_a_mod) {
    switch (recognised) {
    case Recognised::Damaged: return damaged_text(package);
    case Recognised::TooLarge:
        // assumed: the installer's text for a package whose manifest is past the bound.
        return package + " is refused: " + too_large_file_text("mod.json", manifest_size) + ".";
    case Recognised::Item:
    case Recognised::NotAnItem: break;
    }
    return not_a_mod;
}

// Writes one entry into a staged file created for it. False when the file
// cannot be created (created stays false) or the entry cannot be written whole.
bool extract_to(ZipModFileHandle& archive, std::size_t index, const fs::path& staged, bool& created) {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    created = out.is_open();
    if (!created) {
        return false;
    }
    const bool extracted =
        archive.extract_entry(index, [&out](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
            return write_to_stream_callback(out, offset, data, size) == size;
        });
    out.close();
    return extracted && !out.fail();
}

} // namespace

void install_from_mod_zip(const fs::path& source, ZipModFileHandle& archive, InstallResult& result) {
    const fs::path final_path = get_mods_folder() / source.filename();
    const fs::path staged = staged_path(final_path);
    const std::string file_name = file_name_text(source);
    PendingModInstall item;
    std::uint64_t manifest_size = 0;
    std::string reason;
    const Recognised recognised =
        recognise_item(archive, final_path, source.extension() == ".ltz", {0, 0, 0, {}}, item, manifest_size, reason);
    const bool valid = recognised == Recognised::Item;
    if (is_mod_version_blocked(item.mod_id, item.version)) {
        result.errors.push_back(block_text(file_name, item.mod_id));
        return;
    }
    if (!valid) {
        result.errors.push_back(refusal_text(recognised, source.string(), manifest_size,
                                             with_reason(source.string() + " is not a mod.", reason)));
        std::error_code ignored;
        if (!fs::is_directory(staged, ignored)) {
            remove_quietly(staged);
        }
        return;
    }
    // Never over a file already staged: that is someone's unfinished install.
    std::error_code error;
    if (!platform::copy_file(source, staged, fs::copy_options::none, error)) {
        result.errors.push_back("Unable to install " + file_name + " to mod directory.");
        return;
    }
    item.replaces_existing = path_exists(final_path);
    result.pending.push_back(std::move(item));
}

void install_from_zip(const fs::path& container, ZipModFileHandle& archive, InstallResult& result) {
    const fs::path mods_folder = get_mods_folder();
    const std::string container_name = file_name_text(container);
    const std::string install_failed = "Failed to install " + container_name + " to mod directory.";
    std::size_t first_package = result.pending.size(); // none yet while it is past the end
    bool have_first_package = false;
    std::vector<fs::path> libraries;
    bool found_package = false;

    const std::size_t count = archive.entry_count();
    for (std::size_t index = 0; index < count; index++) {
        std::string name;
        if (!archive.entry_name(index, name)) {
            continue;
        }
        name.resize(std::min(name.size(), max_entry_name_bytes));
        if (!is_safe_entry_name(name)) {
            continue;
        }
        const fs::path target = mods_folder / path_from_utf8(name);
        const fs::path staged = staged_path(target);
        const fs::path extension = target.extension();
        const std::string entry_name = file_name_text(target);
        const std::string invalid = "Invalid mod (" + entry_name + ") in " + container_name + ".";

        if (extension == ".ltz" || extension == ".nzm") {
            found_package = true;
            PendingModInstall item;
            bool created = false;
            if (!extract_to(archive, index, staged, created)) {
                if (!created) {
                    result.errors.push_back("Unable to write to mod directory.");
                } else {
                    remove_quietly(staged);
                    result.errors.push_back(install_failed);
                }
                continue;
            }
            Recognised recognised = Recognised::NotAnItem;
            std::uint64_t manifest_size = 0;
            std::string reason;
            bool blocked = false;
            {
                ModOpenError open_error = ModOpenError::Good;
                ZipModFileHandle staged_archive(staged, open_error);
                if (open_error != ModOpenError::Good) {
                    result.errors.push_back(with_reason(invalid, scan_reason(open_error, {})));
                    remove_quietly(staged);
                    continue;
                }
                recognised = recognise_item(staged_archive, target, extension == ".ltz", {-1, -1, -1, {}}, item,
                                            manifest_size, reason);
                blocked = is_mod_version_blocked(item.mod_id, item.version);
            }
            const bool valid = recognised == Recognised::Item;
            if (blocked) {
                result.errors.push_back(block_text(entry_name, item.mod_id));
            }
            if (!valid) {
                result.errors.push_back(refusal_text(recognised, entry_name + " in " + container_name, manifest_size,
                                                     with_reason(invalid, reason)));
            }
            if (blocked || !valid) {
                remove_quietly(staged);
                continue;
            }
            item.replaces_existing = path_exists(target);
            if (!have_first_package && extension == ".nzm") {
                have_first_package = true;
                first_package = result.pending.size();
            }
            result.pending.push_back(std::move(item));
        } else if (has_dll_extension(target)) {
            bool created = false;
            if (!extract_to(archive, index, staged, created)) {
                if (created) {
                    remove_quietly(staged);
                }
                result.errors.push_back(install_failed);
                continue;
            }
            libraries.push_back(target);
        }
    }

    if (!libraries.empty()) {
        if (!have_first_package) {
            for (const fs::path& library : libraries) {
                remove_quietly(staged_path(library));
            }
        } else {
            PendingModInstall& owner = result.pending[first_package];
            for (const fs::path& library : libraries) {
                owner.additional_files.push_back(library);
                owner.replaces_existing = owner.replaces_existing || path_exists(library);
            }
        }
    }
    if (!found_package) {
        result.errors.push_back("No mods found in " + container_name + ".");
    }
}

#endif

namespace {

// One id names one mod: the scan would open only the first of two packages
// that share one, so an item whose id another staged item, or an opened mod in
// a file this batch does not replace, already has is refused now and unstaged.
void refuse_duplicate_ids(InstallResult& result) {
    std::vector<PendingModInstall> kept;
    for (PendingModInstall& item : result.pending) {
        const std::string file_name = file_name_text(item.mod_path);
        std::string other;
        for (const PendingModInstall& earlier : kept) {
            if (earlier.mod_id == item.mod_id) {
                // assumed: the words naming the package of the batch that has the id.
                other = file_name_text(earlier.mod_path) + " has the same id";
                break;
            }
        }
        if (other.empty()) {
            const fs::path installed = mod_path_for_id(item.mod_id);
            const bool replaced =
                std::any_of(result.pending.begin(), result.pending.end(),
                            [&](const PendingModInstall& p) { return p.mod_path.filename() == installed.filename(); });
            if (!installed.empty() && installed.filename() != item.mod_path.filename() && !replaced) {
                // assumed: the words naming the installed mod that has the id.
                other = "the installed " + file_name_text(installed) + " has the same id";
            }
        }
        if (other.empty()) {
            kept.push_back(std::move(item));
            continue;
        }
        // assumed: the refusal of a duplicate, in the block list's form with the scan's reason.
        result.errors.push_back("Ignoring " + file_name + " for installation. " +
                                open_error_to_string(ModOpenError::DuplicateModFound) + " (" + item.mod_id +
                                "): " + other + ".");
        remove_quietly(staged_path(item.mod_path));
        for (const fs::path& library : item.additional_files) {
            remove_quietly(staged_path(library));
        }
    }
    result.pending = std::move(kept);
}

} // namespace

void install_mods(const std::vector<fs::path>& paths, InstallResult& result) {
    result = {};
    if (std::any_of(paths.begin(), paths.end(), has_dll_extension)) {
        result.errors.push_back("The provided mod(s) must be installed without extracting the ZIP file(s). Please "
                                "install the mod ZIP file(s) directly.");
        return;
    }
    for (const fs::path& path : paths) {
        const std::string not_zip = file_name_text(path) + " is not a valid zip or mod.";
#if ZARN_HAS_ZIP
        ModOpenError error = ModOpenError::Good;
        ZipModFileHandle archive(path, error);
        if (error != ModOpenError::Good) {
            result.errors.push_back(not_zip);
            continue;
        }
        const fs::path extension = path.extension();
        if (extension == ".ltz" || extension == ".nzm") {
            install_from_mod_zip(path, archive, result);
        } else {
            install_from_zip(path, archive, result);
        }
#else
        // Without the zip library nothing can be looked into.
        result.errors.push_back(not_zip);
#endif
    }
    refuse_duplicate_ids(result);
}

} // namespace zarn::mods
