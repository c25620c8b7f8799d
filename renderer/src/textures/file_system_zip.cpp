/*
 * Serves the files of a zip archive, or of one folder in it, from a memory-mapped file. create
 * lists the entries into a map once, and after that lookups and iteration use the map without
 * touching the archive. Only load needs a zip reader: it takes an idle one or opens another over
 * the same mapped bytes, then returns it for reuse. The map does not change after create, so the
 * mutex guards just the list of idle readers.
 */
#include "lanth/textures/file_system_zip.hpp"

#include "lanth/textures/mapped_file.hpp"
#include "platform/fnv1a.hpp"
#include "platform/zip_entries.hpp"

#include <zip.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Lanth {

namespace {

using ZipEntry = zarn::zip::EntryInfo;

using EntryMap = std::unordered_map<std::string, ZipEntry, platform::Fnv1aHash>;

// One reader of the mapped bytes; the archive library's readers are not shared between threads.
zip_t* openReader(const MappedFile& file) {
    // Gives null on any failure; the error details are dropped.
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. The reader keeps pointing into the mapping, so
    // the file must stay open as long as any reader exists.
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    zip_t* archive = nullptr;
    if (source != nullptr) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive == nullptr) {
            // An opened archive owns its source, so the source is freed here only when opening
            // failed.
            zip_source_free(source);
        }
    }
    zip_error_fini(&error);
    return archive;
}

} // namespace

// Owns the mapping, the entry map and the readers. It stays at one heap address, so the iterators
// into entries remain valid when the pointer to it moves.
struct FileSystemZip::Implementation {
    EntryMap entries;
    FileSystemIterator endIterator;
    std::filesystem::path archivePath;
    MappedFile file;
    std::string prefix;
    bool valid = false;

    std::mutex readerMutex;
    std::vector<zip_t*> idleReaders;

    // Readers go before the mapping they read from. They were opened read-only, so discarding them
    // loses nothing.
    ~Implementation() {
        for (zip_t* reader : idleReaders) {
            zip_discard(reader);
        }
        file.close();
    }

    // Hands one reader to the caller alone, who must give it back with returnReader. May be null
    // if a new one cannot be opened.
    zip_t* takeReader() {
        {
            std::lock_guard lock(readerMutex);
            if (!idleReaders.empty()) {
                zip_t* reader = idleReaders.back();
                idleReaders.pop_back();
                return reader;
            }
        }
        // Opened outside the lock, so other threads can take or return readers meanwhile. The pool
        // grows to the largest number of loads that ran at once.
        return openReader(file);
    }

    void returnReader(zip_t* reader) {
        std::lock_guard lock(readerMutex);
        idleReaders.push_back(reader);
    }

    // Matches the stored name exactly: forward slashes, case as in the archive, prefix removed.
    // The pointer stays valid because entries is not changed after create.
    const ZipEntry* find(const std::string& path) const {
        const auto found = entries.find(path);
        return found != entries.end() ? &found->second : nullptr;
    }
};

namespace {

// Walks the entry map, so files come in hash order, not archive order.
class FileSystemZipIterator final : public FileSystemIteratorImplementation {
public:
    explicit FileSystemZipIterator(EntryMap::const_iterator start) : position(start) {}

    std::string current() override { return position->first; }
    void increment() override { ++position; }
    bool equals(const FileSystemIteratorImplementation& other) const override {
        const auto* zip = dynamic_cast<const FileSystemZipIterator*>(&other);
        return zip != nullptr && position == zip->position;
    }

private:
    EntryMap::const_iterator position;
};

// Lists the central directory into the map; false when an entry cannot be read.
bool listEntries(zip_t* archive, const std::string& prefix, EntryMap& entries) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; i++) {
        // Raw names are the archive's bytes without conversion, so lookups must use the same
        // bytes.
        const char* stored = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (stored == nullptr) {
            return false;
        }
        std::string name = stored;
        for (char& c : name) {
            if (c == '\\') {
                c = '/';
            }
        }
        // Names ending in a slash are folders. The empty test comes first because back() needs a
        // character.
        if (name.empty() || name.back() == '/') {
            continue;
        }
        if (!prefix.empty()) {
            // With the prefix "pack/", "pack/a.dds" is listed as "a.dds" and "other/a.dds" is
            // skipped.
            if (name.compare(0, prefix.size(), prefix) != 0) {
                continue;
            }
            name.erase(0, prefix.size());
        }
        // An entry that would name a file outside the pack is left out.
        if (!FileSystem::isInsidePath(name)) {
            continue;
        }
        // So is one of another method.
        ZipEntry entry;
        if (!zarn::zip::read_entry_info(archive, static_cast<zip_uint64_t>(i), entry)) {
            continue;
        }
        // A later entry of the same name replaces the earlier one.
        entries[name] = entry;
    }
    return true;
}

} // namespace

FileSystemZip::FileSystemZip(std::unique_ptr<Implementation> implementation_)
    : implementation(std::move(implementation_)) {}

FileSystemZip::~FileSystemZip() = default;

// Maps the archive and lists it; returns null if the file cannot be mapped, opened or listed.
std::unique_ptr<FileSystemZip> FileSystemZip::create(const std::filesystem::path& archivePath,
                                                     const std::string& folder) {
    auto record = std::make_unique<Implementation>();
    record->archivePath = archivePath;
    if (!record->file.open(archivePath)) {
        return nullptr;
    }
    zip_t* reader = openReader(record->file);
    record->valid = reader != nullptr;
    // The added slash keeps the folder "pack" from also matching "pack2/a.dds".
    record->prefix = folder.empty() ? std::string() : folder + "/";
    if (record->valid) {
        record->valid = listEntries(reader, record->prefix, record->entries);
        // Kept for the first read.
        record->idleReaders.push_back(reader);
    }
    // If listing failed, the reader is already in idleReaders, so the destructor of record
    // discards it.
    if (!record->valid) {
        return nullptr;
    }
    // Taken after listing is complete, because inserting into the map could invalidate it.
    record->endIterator = FileSystemIterator(std::make_shared<FileSystemZipIterator>(record->entries.cend()));
    return std::unique_ptr<FileSystemZip>(new FileSystemZip(std::move(record)));
}

FileSystemIterator FileSystemZip::begin() {
    return FileSystemIterator(std::make_shared<FileSystemZipIterator>(implementation->entries.cbegin()));
}

FileSystemIterator FileSystemZip::end() {
    return implementation->endIterator;
}

// The buffer must hold the whole uncompressed entry; its size is checked before a reader is taken.
bool FileSystemZip::load(const std::string& path, std::uint8_t* buffer, std::uint64_t bufferSize) {
    const ZipEntry* entry = implementation->find(path);
    if (entry == nullptr || bufferSize < entry->size) {
        return false;
    }
    zip_t* reader = implementation->takeReader();
    if (reader == nullptr) {
        return false;
    }
    const bool loaded = zarn::zip::read_entry(reader, *entry, buffer);
    implementation->returnReader(reader);
    return loaded;
}

std::uint64_t FileSystemZip::getSize(const std::string& path) {
    const ZipEntry* entry = implementation->find(path);
    return entry != nullptr ? entry->size : 0;
}

// Judges the recorded sizes without unpacking anything: the packed data cannot be larger than the
// archive that holds it.
bool FileSystemZip::sizeIsPossible(const std::string& path) {
    const ZipEntry* entry = implementation->find(path);
    return entry != nullptr && entry->compressed_size <= implementation->file.size() &&
           zarn::zip::size_is_plausible(*entry);
}

bool FileSystemZip::exists(const std::string& path) {
    return implementation->find(path) != nullptr;
}

// Entry names were already normalised by listEntries, so the path is returned as given, whether or
// not it exists.
std::string FileSystemZip::makeCanonical(const std::string& path) {
    return path;
}

} // namespace Lanth
