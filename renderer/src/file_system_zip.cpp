/*
 * Serves the files of a zip archive that is mapped into memory. create lists the central directory
 * once into a map from name to entry, and getSize, exists and iteration then work from that map
 * alone. load looks the entry up, takes a reader from a pool or opens another one over the same
 * mapped bytes, decodes the entry and puts the reader back. libzip decodes stored and deflated
 * entries, while zstd entries are read raw and decoded here. The map does not change after create,
 * so only the pool needs a mutex.
 */
#include "lanth/file_system_zip.hpp"

#include "lanth/mapped_file.hpp"
#include "zarn/fnv1a.hpp"

#include <zip.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Lanth {

namespace {

// Zip compression methods the packs use.
constexpr zip_uint16_t ZipMethodStored = 0;
constexpr zip_uint16_t ZipMethodDeflate = 8;
constexpr zip_uint16_t ZipMethodZstd = 93;

// The methods load can decode. listEntries leaves entries with another method out of the map, so
// they count as absent.
enum class EntryMethod : std::uint32_t { Stored = 0, Deflate = 1, Zstd = 2 };

struct ZipEntry {
    // The entry's place in the central directory, the same in every reader of the archive.
    zip_uint64_t index = 0;
    // Bounds the raw read in readZstd; the other methods read until uncompressedSize is reached.
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    // Compared here only for zstd entries, because libzip checks the contents itself when it does
    // the decoding.
    std::uint32_t crc32 = 0;
    EntryMethod method = EntryMethod::Stored;
};

using EntryMap = std::unordered_map<std::string, ZipEntry, zarn::Fnv1aHash>;

// One reader of the mapped bytes; the archive library's readers are not shared between threads.
zip_t* openReader(const MappedFile& file) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes, which belong to the mapping. The mapping therefore
    // has to outlive each reader opened over it.
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    zip_t* archive = nullptr;
    if (source != nullptr) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        // zip_open_from_source takes over the source only when it succeeds, so after a failure it
        // still has to be freed here.
        if (archive == nullptr) {
            zip_source_free(source);
        }
    }
    zip_error_fini(&error);
    return archive;
}

// Owns one open entry of a reader and closes it on destruction. Copying is disabled because two
// owners would close the same handle twice. isOpen has to be checked before read, as opening may
// have failed.
class ZipFile {
public:
    ZipFile(zip_t* archive, zip_uint64_t index, zip_flags_t flags) : file(zip_fopen_index(archive, index, flags)) {}
    ~ZipFile() {
        if (file != nullptr) {
            zip_fclose(file);
        }
    }
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    bool isOpen() const { return file != nullptr; }
    zip_int64_t read(void* buffer, std::uint64_t size) { return zip_fread(file, buffer, size); }

private:
    zip_file_t* file;
};

// Exactly the entry's bytes: a shorter entry, a longer one or a failed check of
// its contents fails. Reading on to the end lets the library check the CRC-32.
bool readExactly(ZipFile& file, std::uint8_t* buffer, std::uint64_t size) {
    std::uint64_t done = 0;
    while (done < size) {
        const zip_int64_t count = file.read(buffer + done, size - done);
        // Zero is an early end of the entry and a negative count is an error; in both cases the
        // promised size was not reached.
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::uint64_t>(count);
    }
    std::uint8_t extra;
    return file.read(&extra, 1) == 0;
}

// The raw zstd bytes of the entry, decoded into exactly uncompressedSize bytes.
bool readZstd(ZipFile& file, const ZipEntry& entry, std::uint8_t* buffer) {
    // One decoder per thread is kept between calls. The reset drops the state a previous entry may
    // have left when its decoding stopped halfway.
    thread_local std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (context == nullptr || ZSTD_isError(ZSTD_DCtx_reset(context.get(), ZSTD_reset_session_only)) != 0) {
        return false;
    }
    std::uint8_t chunk[16384];
    ZSTD_outBuffer output{buffer, static_cast<std::size_t>(entry.uncompressedSize), 0};
    std::uint64_t remaining = entry.compressedSize;
    // Starts nonzero so that an entry without any compressed bytes is not taken for a finished
    // frame.
    std::size_t pending = 1;
    while (remaining > 0) {
        // With full reads, 40000 compressed bytes arrive as 16384, 16384 and 7232.
        const std::uint64_t wanted = remaining < sizeof chunk ? remaining : sizeof chunk;
        const zip_int64_t count = file.read(chunk, wanted);
        if (count <= 0) {
            return false;
        }
        remaining -= static_cast<std::uint64_t>(count);
        ZSTD_inBuffer input{chunk, static_cast<std::size_t>(count), 0};
        // One chunk can take several calls, since the decoder may stop before using all of its
        // input. It returns 0 once a frame is fully decoded and flushed, so the last value of
        // pending tells whether the data ended on a complete frame.
        while (input.pos < input.size) {
            const std::size_t before = output.pos;
            const std::size_t consumed = input.pos;
            pending = ZSTD_decompressStream(context.get(), &output, &input);
            if (ZSTD_isError(pending) != 0) {
                return false;
            }
            // The output is full while input is left: the entry is larger than it says.
            if (output.pos == before && input.pos == consumed) {
                return false;
            }
        }
    }
    // What the decoder still holds, while there is room for it.
    while (pending != 0 && output.pos < output.size) {
        ZSTD_inBuffer empty{nullptr, 0, 0};
        const std::size_t before = output.pos;
        pending = ZSTD_decompressStream(context.get(), &output, &empty);
        if (ZSTD_isError(pending) != 0 || output.pos == before) {
            return false;
        }
    }
    // A finished frame that filled the buffer exactly with the bytes the entry's CRC-32 names,
    // as the library checks its own methods.
    return pending == 0 && output.pos == output.size &&
           crc32_z(0, buffer, static_cast<std::size_t>(entry.uncompressedSize)) == entry.crc32;
}

} // namespace

// State behind FileSystemZip. The iterators point into entries and the readers into file, so the
// object stays at one heap address while only its unique_ptr moves.
struct FileSystemZip::Implementation {
    EntryMap entries;
    FileSystemIterator endIterator;
    std::filesystem::path archivePath;
    MappedFile file;
    std::string prefix;
    bool valid = false;

    std::mutex readerMutex;
    // Readers not in use at the moment. Each load returns the one it took, so the pool grows to
    // the largest number of loads that ran at once.
    std::vector<zip_t*> idleReaders;

    ~Implementation() {
        // Readers go before the mapping is closed, because they read from it. Only idle ones are
        // known here, so no load may still be running.
        for (zip_t* reader : idleReaders) {
            zip_discard(reader);
        }
        file.close();
    }

    zip_t* takeReader() {
        {
            std::lock_guard lock(readerMutex);
            if (!idleReaders.empty()) {
                zip_t* reader = idleReaders.back();
                idleReaders.pop_back();
                return reader;
            }
        }
        // Opened after the lock is released, so that parsing the central directory does not hold
        // up other threads. The result can be null.
        return openReader(file);
    }

    void returnReader(zip_t* reader) {
        std::lock_guard lock(readerMutex);
        idleReaders.push_back(reader);
    }

    // The pointer leads into the map and stays valid because entries are no longer added once
    // create has returned.
    const ZipEntry* find(const std::string& path) const {
        const auto found = entries.find(path);
        return found != entries.end() ? &found->second : nullptr;
    }
};

namespace {

// Walks the map, so the order of the files is unspecified and need not match the archive.
class FileSystemZipIterator final : public FileSystemIteratorImplementation {
public:
    explicit FileSystemZipIterator(EntryMap::const_iterator start) : position(start) {}

    std::string current() override { return position->first; }
    void increment() override { ++position; }
    bool equals(const FileSystemIteratorImplementation& other) const override {
        // An iterator of another implementation fails the cast and compares unequal.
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
        zip_stat_t stat;
        zip_stat_init(&stat);
        // ZIP_FL_ENC_RAW asks for the name's bytes as stored, without conversion to UTF-8.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0) {
            return false;
        }
        std::string name = stat.name;
        // Done before the tests below, so that these and later lookups deal with forward slashes
        // only.
        for (char& c : name) {
            if (c == '\\') {
                c = '/';
            }
        }
        // A trailing slash marks a directory, which has no contents to load. This also drops the
        // prefix folder's own entry, so the cut below cannot leave an empty name.
        if (name.empty() || name.back() == '/') {
            continue;
        }
        if (!prefix.empty()) {
            // The prefix ends in a slash: for the folder "data", "data/a.bin" is listed as
            // "a.bin", while "database/a.bin" does not match.
            if (name.compare(0, prefix.size(), prefix) != 0) {
                continue;
            }
            name.erase(0, prefix.size());
        }
        // An entry that would name a file outside the pack is left out.
        if (!FileSystem::isInsidePath(name)) {
            continue;
        }
        ZipEntry entry;
        switch (stat.comp_method) {
        case ZipMethodStored:
            entry.method = EntryMethod::Stored;
            break;
        case ZipMethodDeflate:
            entry.method = EntryMethod::Deflate;
            break;
        case ZipMethodZstd:
            entry.method = EntryMethod::Zstd;
            break;
        default:
            // Goes on with the next entry of the for loop, so one unsupported method does not fail
            // the whole listing.
            continue;
        }
        entry.index = static_cast<zip_uint64_t>(i);
        entry.compressedSize = stat.comp_size;
        entry.uncompressedSize = stat.size;
        entry.crc32 = stat.crc;
        // A later entry of the same name replaces the earlier one.
        entries[name] = entry;
    }
    return true;
}

} // namespace

FileSystemZip::FileSystemZip(std::unique_ptr<Implementation> implementation_)
    : implementation(std::move(implementation_)) {}

FileSystemZip::~FileSystemZip() = default;

// Returns null when the file cannot be mapped, the archive cannot be opened or an entry cannot be
// listed. An archive without matching entries still succeeds.
std::unique_ptr<FileSystemZip> FileSystemZip::create(const std::filesystem::path& archivePath,
                                                     const std::string& folder) {
    auto record = std::make_unique<Implementation>();
    record->archivePath = archivePath;
    if (!record->file.open(archivePath)) {
        return nullptr;
    }
    zip_t* reader = openReader(record->file);
    record->valid = reader != nullptr;
    record->prefix = folder.empty() ? std::string() : folder + "/";
    if (record->valid) {
        // The reader joins the pool even when listing fails, so the record's destructor discards
        // it on the null return.
        record->valid = listEntries(reader, record->prefix, record->entries);
        // Kept for the first read.
        record->idleReaders.push_back(reader);
    }
    if (!record->valid) {
        return nullptr;
    }
    // Made only after the map is complete, because inserting can rehash it and invalidate
    // iterators.
    record->endIterator = FileSystemIterator(std::make_shared<FileSystemZipIterator>(record->entries.cend()));
    return std::unique_ptr<FileSystemZip>(new FileSystemZip(std::move(record)));
}

FileSystemIterator FileSystemZip::begin() {
    return FileSystemIterator(std::make_shared<FileSystemZipIterator>(implementation->entries.cbegin()));
}

FileSystemIterator FileSystemZip::end() {
    return implementation->endIterator;
}

// The buffer may be larger than the entry but not smaller; bytes past uncompressedSize are left
// alone. After a failure partway through, the buffer can already hold part of the data.
bool FileSystemZip::load(const std::string& path, std::uint8_t* buffer, std::uint64_t bufferSize) {
    const ZipEntry* entry = implementation->find(path);
    if (entry == nullptr || bufferSize < entry->uncompressedSize) {
        return false;
    }
    zip_t* reader = implementation->takeReader();
    if (reader == nullptr) {
        return false;
    }
    bool loaded = false;
    {
        // ZIP_FL_COMPRESSED delivers the stored bytes undecoded, as readZstd expects them.
        const zip_flags_t flags = entry->method == EntryMethod::Zstd ? ZIP_FL_COMPRESSED : 0;
        // The inner scope closes the entry before its reader returns to the pool, where another
        // thread could take it at once.
        ZipFile file(reader, entry->index, flags);
        if (file.isOpen()) {
            loaded = entry->method == EntryMethod::Zstd ? readZstd(file, *entry, buffer)
                                                        : readExactly(file, buffer, entry->uncompressedSize);
        }
    }
    implementation->returnReader(reader);
    return loaded;
}

// Gives 0 for an unknown path as well as for an empty file; exists tells the two apart.
std::uint64_t FileSystemZip::getSize(const std::string& path) {
    const ZipEntry* entry = implementation->find(path);
    return entry != nullptr ? entry->uncompressedSize : 0;
}

bool FileSystemZip::exists(const std::string& path) {
    return implementation->find(path) != nullptr;
}

// Lookups match the map's keys exactly, so a path has to be relative to the folder, with forward
// slashes and the archive's own upper and lower case.
std::string FileSystemZip::makeCanonical(const std::string& path) {
    return path;
}

} // namespace Lanth
