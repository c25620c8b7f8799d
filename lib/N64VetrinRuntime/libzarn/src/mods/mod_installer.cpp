#include "zarn/mods/mod_installer.hpp"

#include "platform/contained_path.hpp"
#include "platform/file_notices.hpp"
#include "zarn/mods/mod_file_handle.hpp"
#include "zarn/mods/mod_manifest.hpp"
#include "zarn/mods/mods.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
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

// A file name as the player reads it.
std::string file_name_text(const fs::path& path) {
    return shown_path(path.filename());
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

bool path_exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// The names the installer stages and swaps with, beside the three kinds of
// file it installs.
bool is_installed_kind(const fs::path& path) {
    const fs::path extension = path.extension();
    return extension == ".nzm" || extension == ".ltz" || extension == ".dll";
}

// assumed: how a refusal that has a reason gives it, after the fixed text's own words.
std::string with_reason(const std::string& refusal, const std::string& reason) {
    if (reason.empty()) {
        return refusal;
    }
    return refusal.substr(0, refusal.size() - 1) + ": " + reason + ".";
}

// assumed: the plain words for why a file of the mods folder could not be
// written or put in place, said of the file after the refusal's own text.
std::string plain_write_cause(const std::error_code& error) {
    if (error == std::errc::no_space_on_device) {
        return "the disk is full";
    }
#ifdef EDQUOT
    if (error.category() == std::generic_category() && error.value() == EDQUOT) {
        return "the disk space allowed to you is used up";
    }
#endif
    if (error == std::errc::read_only_file_system) {
        return "the mods folder is on a read-only disk";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "the mods folder may not be written to";
    }
    if (error == std::errc::filename_too_long) {
        return "its name is too long";
    }
    if (error == std::errc::is_a_directory || error == std::errc::file_exists ||
        error == std::errc::directory_not_empty) {
        return "a folder stands where it belongs";
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return "the folder it belongs in is not in the mods folder";
    }
    if (error == std::errc::io_error) {
        return "the disk reported an error";
    }
    std::string text = printable_text(error.message());
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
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
    // One rename over the installed file: ended at any moment, the folder holds
    // the old file or the new one, never neither.
    const fs::path staged = staged_path(final_path);
    std::error_code error;
    if (platform::replace_file(staged, final_path, error)) {
        // A backup an older build's swap left beside it is stale now.
        remove_quietly(with_suffix(final_path, ".old"));
        return;
    }
    remove_quietly(staged);
    // assumed: the cause of a swap whose staged file is gone.
    const std::string cause =
        error == std::errc::no_such_file_or_directory ? "the copy made for it is gone" : plain_write_cause(error);
    messages.push_back("Unable to rename " + file_name_text(final_path) + ": " + cause + ".");
}

void finalize_mod_installation(const InstallResult& result, std::vector<std::string>& messages,
                               std::vector<fs::path>* not_installed) {
    messages.clear();
    for (const PendingModInstall& item : result.pending) {
        const std::size_t failures = messages.size();
        finalize_install(messages, item.mod_path);
        for (const fs::path& library : item.additional_files) {
            finalize_install(messages, library);
        }
        if (not_installed != nullptr && messages.size() != failures) {
            not_installed->push_back(item.mod_path);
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

void recover_unfinished_installs(const fs::path& mods_folder) {
    // Collected first: the walk must not meet what it renames.
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator it(mods_folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const fs::path extension = path.extension();
        std::error_code status_error;
        if ((extension == ".new" || extension == ".old") && is_installed_kind(path.stem()) &&
            fs::is_regular_file(it->symlink_status(status_error))) {
            found.push_back(path);
        }
    }
    for (const fs::path& path : found) {
        fs::path installed = path;
        installed.replace_extension();
        std::error_code move_error;
        // A backup the swap of an older build made is the file that was
        // installed; it goes back when it was not replaced before the end.
        if (path.extension() == ".old" && !path_exists(installed) &&
            platform::replace_file(path, installed, move_error)) {
            std::printf("Put back %s, which an unfinished install had moved aside\n", shown_path(installed).c_str());
            continue;
        }
        remove_quietly(path);
    }
    std::fflush(stdout);
}

#if ZARN_HAS_ZIP

namespace {

// Longest entry name a container may have; longer ones are cut to it.
constexpr std::size_t max_entry_name_bytes = 1023;

// The error the last failed call left, or a plain input/output error when it left none.
std::error_code last_error() {
    const int code = errno;
    return code != 0 ? std::error_code(code, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// What a file needs written before the swap may count on it: a full disk may
// only show when its data is synced.
std::error_code synced(const fs::path& file) {
    errno = 0;
    return platform::sync_file(file) ? std::error_code() : last_error();
}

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

// A value the manifest gives, quoted as the player can read it.
std::string quoted(const std::string& detail) {
    return "\"" + printable_text(detail) + "\"";
}

// Why a package is no mod, in plain words: the scan's reason without the
// terms of the manifest's format. assumed: these words.
std::string plain_open_reason(ModOpenError error, const std::string& detail) {
    switch (error) {
    case ModOpenError::ReadFailed: return "it cannot be read";
    case ModOpenError::InvalidZipFile: return "it is not a zip archive";
    case ModOpenError::ManifestMissing: return "it holds no mod.json";
    case ModOpenError::ManifestParseFailed: return "its mod.json is not valid JSON";
    case ModOpenError::ManifestSchemaInvalid:
        return detail == "id" ? "its id is not a name of letters, digits and \"_\" that starts with a letter or \"_\""
                              : "its mod.json does not hold a JSON object";
    case ModOpenError::ManifestFieldTypeWrong: return "the " + quoted(detail) + " of its mod.json is of the wrong kind";
    case ModOpenError::ManifestFieldMissing: return "its mod.json has no " + quoted(detail);
    case ModOpenError::VersionStringInvalid:
        return "its version " + quoted(detail) + " is not three numbers such as 1.2.0";
    case ModOpenError::MinimumVersionStringInvalid:
        return "the program version it needs, " + quoted(detail) + ", is not three numbers such as 1.2.0";
    case ModOpenError::DependencyStringInvalid:
        return "it needs the mod " + quoted(detail) + ", which is neither an id nor an id and a version (id:1.2.0)";
    case ModOpenError::ConfigSchemaFieldMissing:
        return "an option of its settings (\"config_schema\") has no " + quoted(detail);
    case ModOpenError::ConfigSchemaFieldTypeWrong:
        return "the " + quoted(detail) + " of an option of its settings (\"config_schema\") is of the wrong kind";
    case ModOpenError::ConfigSchemaDefaultInvalid:
        return "an option of its settings (\"config_schema\") starts at a value it cannot take";
    case ModOpenError::DisableOptionDependencyInvalid:
    case ModOpenError::HiddenOptionDependencyInvalid:
        return "an option of its settings (\"config_schema\") depends on an option that is not there";
    case ModOpenError::DuplicateEnumStringsFound:
        return "an option of its settings (\"config_schema\") lists one choice twice (letter case does not count)";
    case ModOpenError::ForDifferentGame: return "it is a mod for another game";
    default: break;
    }
    std::string reason = open_error_to_string(error);
    if (!detail.empty()) {
        reason += " (" + printable_text(detail) + ")";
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
            reason = plain_open_reason(error, detail);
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
    reason =
        may_be_pack ? "it holds neither mod.json nor lanth.json" : plain_open_reason(ModOpenError::ManifestMissing, {});
    return Recognised::NotAnItem;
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

// A file staged before, by an install that did not finish: the name is the
// installer's, so it is cleared away rather than left to bar this one. A
// folder of that name is not the installer's and stays.
void clear_staged_name(const fs::path& staged) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(staged, error);
    if (!error && fs::exists(status) && !fs::is_directory(status)) {
        remove_quietly(staged);
    }
}

// Why the folder's disk cannot take an entry of the size, before any of it is
// written (a container's entry may unpack to many times its packed size);
// nothing when it can or the disk does not say. assumed: these words.
std::optional<std::string> lack_of_room(const fs::path& folder, std::uint64_t size) {
    std::error_code error;
    const fs::space_info space = fs::space(folder, error);
    if (error || space.available >= size) {
        return std::nullopt;
    }
    return "there is no room for it on the disk (it needs " + std::to_string(size) + " bytes, " +
           std::to_string(space.available) + " are free)";
}

// How writing one entry into its staged file went.
struct Extraction {
    bool created = false;
    std::error_code write_error; // the disk's part
    bool whole = false;          // every byte written and synced
};

// Writes one entry into a staged file created for it.
Extraction extract_to(ZipModFileHandle& archive, std::size_t index, const fs::path& staged) {
    Extraction result;
    errno = 0;
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        result.write_error = last_error();
        return result;
    }
    result.created = true;
    const bool extracted =
        archive.extract_entry(index, [&](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
            errno = 0;
            if (write_to_stream_callback(out, offset, data, size) == size) {
                return true;
            }
            result.write_error = last_error();
            return false;
        });
    errno = 0;
    out.close();
    if (!result.write_error && out.fail()) {
        result.write_error = last_error();
    }
    if (extracted && !result.write_error) {
        result.write_error = synced(staged);
    }
    result.whole = extracted && !result.write_error;
    return result;
}

// Stages one entry of a container; false, with the refusal told, when it cannot.
bool stage_entry(ZipModFileHandle& archive, std::size_t index, const fs::path& staged, const std::string& entry,
                 const std::string& container, InstallResult& result) {
    clear_staged_name(staged);
    std::uint64_t size = 0;
    if (archive.entry_size(index, size)) {
        if (const std::optional<std::string> room = lack_of_room(staged.parent_path(), size)) {
            result.errors.push_back("Unable to write " + entry + " from " + container + " to mod directory: " + *room +
                                    ".");
            return false;
        }
    }
    const Extraction extraction = extract_to(archive, index, staged);
    if (extraction.whole) {
        return true;
    }
    if (extraction.created) {
        remove_quietly(staged);
    }
    if (!extraction.created) {
        result.errors.push_back("Unable to write " + entry + " from " + container +
                                " to mod directory: " + plain_write_cause(extraction.write_error) + ".");
    } else {
        // assumed: the cause of an entry whose bytes do not read whole.
        const std::string cause =
            extraction.write_error ? plain_write_cause(extraction.write_error) : "it is damaged in " + container;
        result.errors.push_back("Failed to install " + entry + " from " + container + " to mod directory: " + cause +
                                ".");
    }
    return false;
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
        result.errors.push_back(
            refusal_text(recognised, file_name, manifest_size, with_reason(file_name + " is not a mod.", reason)));
        clear_staged_name(staged);
        return;
    }
    clear_staged_name(staged);
    // A copy to a full disk fails at its first block, so it is tried.
    std::error_code error;
    const bool copied = platform::copy_file(source, staged, fs::copy_options::none, error);
    if (copied) {
        error = synced(staged);
    }
    if (!copied || error) {
        // What the copy wrote of it is the installer's own; a folder in the way is not.
        if (error != std::errc::file_exists) {
            remove_quietly(staged);
        }
        result.errors.push_back("Unable to install " + file_name + " to mod directory: " + plain_write_cause(error) +
                                ".");
        return;
    }
    item.replaces_existing = path_exists(final_path);
    result.pending.push_back(std::move(item));
}

void install_from_zip(const fs::path& container, ZipModFileHandle& archive, InstallResult& result) {
    const fs::path mods_folder = get_mods_folder();
    const std::string container_name = file_name_text(container);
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
        const std::string entry_name = printable_text(name);
        const std::string invalid = "Invalid mod (" + entry_name + ") in " + container_name + ".";

        if (extension == ".ltz" || extension == ".nzm") {
            found_package = true;
            PendingModInstall item;
            if (!stage_entry(archive, index, staged, entry_name, container_name, result)) {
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
                    result.errors.push_back(with_reason(invalid, plain_open_reason(open_error, {})));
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
            if (stage_entry(archive, index, staged, entry_name, container_name, result)) {
                libraries.push_back(target);
            }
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
                other = file_name_text(earlier.mod_path) + ", given with it,";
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
                other = "the installed " + file_name_text(installed);
            }
        }
        if (other.empty()) {
            kept.push_back(std::move(item));
            continue;
        }
        // assumed: the refusal of a duplicate, in the block list's form with a plain reason.
        result.errors.push_back("Ignoring " + file_name + " for installation: " + other + " has its id \"" +
                                printable_text(item.mod_id) + "\" too, and one id names one mod.");
        remove_quietly(staged_path(item.mod_path));
        for (const fs::path& library : item.additional_files) {
            remove_quietly(staged_path(library));
        }
    }
    result.pending = std::move(kept);
}

// Why a path the player gave cannot be looked into; nothing when it is a
// regular file. A named pipe or a device is never opened: its reading would
// wait on whoever writes it. assumed: these words.
std::optional<std::string> not_a_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) {
        return std::nullopt;
    }
    if (status.type() == fs::file_type::not_found) {
        return "it is not there";
    }
    if (fs::is_directory(status)) {
        return "it is a folder";
    }
    return error ? "it cannot be read (" + printable_text(error.message()) + ")" : "it is not a regular file";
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
        if (const std::optional<std::string> reason = not_a_file(path)) {
            result.errors.push_back(with_reason(not_zip, *reason));
            continue;
        }
#if ZARN_HAS_ZIP
        ModOpenError error = ModOpenError::Good;
        ZipModFileHandle archive(path, error);
        if (error != ModOpenError::Good) {
            result.errors.push_back(with_reason(not_zip, plain_open_reason(error, {})));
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
