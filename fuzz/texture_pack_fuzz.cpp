// Texture packs from outside, in two forms.
// - "lanth.json" text, then, after a NUL byte, the names of the pack's files,
//   one a line. Any input either fails to read with the JSON library's error or
//   gives a database that writes back to itself, and every file the build
//   resolves lies inside the pack.
// - A whole pack archive (the input starts as a zip does), whose directory may
//   lie about any entry's size: its database, low-mip cache and every image the
//   database resolves are read as the pack loader and the stream and upload
//   threads read them. Nothing may be allocated past its cap, a file read is
//   whole, and one not read leaves nothing behind.
#include "fuzz_seeds.hpp"
#include "zip_writer.hpp"

#include "lanth/textures/file_system_zip.hpp"
#include "lanth/textures/low_mip_cache.hpp"
#include "lanth/textures/pack_files.hpp"
#include "lanth/textures/replacement_map.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// A pack that lists whatever names it is given, hostile ones included.
class ListedFileSystem final : public Lanth::FileSystem {
public:
    explicit ListedFileSystem(std::vector<std::string> fileNames)
        : names(std::make_shared<std::vector<std::string>>(std::move(fileNames))),
          present(names->begin(), names->end()) {}

    Lanth::FileSystemIterator begin() override { return iteratorAt(0); }
    Lanth::FileSystemIterator end() override { return iteratorAt(names->size()); }
    bool load(const std::string&, std::uint8_t*, std::uint64_t) override { return false; }
    std::uint64_t getSize(const std::string&) override { return 0; }
    bool exists(const std::string& path) override { return present.count(path) != 0; }
    std::string makeCanonical(const std::string& path) override { return path; }

private:
    class Iterator final : public Lanth::FileSystemIteratorImplementation {
    public:
        Iterator(std::shared_ptr<std::vector<std::string>> listed, std::size_t at)
            : names(std::move(listed)), index(at) {}
        std::string current() override { return (*names)[index]; }
        void increment() override { index++; }
        bool equals(const Lanth::FileSystemIteratorImplementation& other) const override {
            return index == static_cast<const Iterator&>(other).index;
        }

    private:
        std::shared_ptr<std::vector<std::string>> names;
        std::size_t index;
    };

    Lanth::FileSystemIterator iteratorAt(std::size_t index) {
        return Lanth::FileSystemIterator(std::make_shared<Iterator>(names, index));
    }

    std::shared_ptr<std::vector<std::string>> names;
    std::set<std::string> present;
};

std::string seed(const char* database, const char* files) {
    return std::string(database) + '\0' + files;
}

std::string archiveSeed(const std::vector<lanth_test::ZipEntry>& entries) {
    lanth_test::ZipWriter writer;
    for (const lanth_test::ZipEntry& entry : entries) {
        writer.add(entry);
    }
    const lanth_test::Bytes bytes = writer.build();
    return {bytes.begin(), bytes.end()};
}

lanth_test::Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Packs whose entries lie in each way a directory can: zip64 and 32-bit sizes
// far past the data, sizes a little past it, a wrong CRC-32.
std::vector<std::string> archiveSeeds() {
    const std::string database =
        R"({"textures": [{"path": "a", "hashes": {"lanth": "a1"}, "operation": "preload"},
                         {"path": "b", "hashes": {"lanth": "b1"}, "operation": "stall"},
                         {"hashes": {"lanth": "00000000000000c1"}}]})";
    lanth_test::ZipEntry lyingDatabase{"lanth.json", bytesOf(database), 8};
    lyingDatabase.declaredZip64Size = 1ull << 40;
    lanth_test::ZipEntry lyingImage{"a.png", lanth_test::patternBytes(10, 1), 0};
    lyingImage.declaredZip64Size = 1ull << 40;
    lanth_test::ZipEntry longImage{"b.png", lanth_test::patternBytes(300, 2), 8};
    longImage.declaredUncompressedSize = 0xFFFFFF00u;
    lanth_test::ZipEntry shortImage{"b.png", lanth_test::patternBytes(300, 3), 8};
    shortImage.declaredUncompressedSize = 400;
    lanth_test::ZipEntry wrongCrc{"00000000000000c1.dds", lanth_test::patternBytes(200, 4), 93};
    wrongCrc.declaredCrc = 0x12345678u;
    lanth_test::ZipEntry lyingLowMips{"lanth-low-mip-cache.bin", lanth_test::patternBytes(64, 5), 0};
    lyingLowMips.declaredUncompressedSize = 1u << 31;
    return {
        archiveSeed({{"lanth.json", bytesOf(database), 8},
                     {"a.png", lanth_test::patternBytes(40, 6), 8},
                     {"b.png", lanth_test::patternBytes(50, 7)}}),
        archiveSeed({lyingDatabase, {"a.png", lanth_test::patternBytes(40, 8)}}),
        archiveSeed({{"lanth.json", bytesOf(database), 8}, lyingImage, longImage, wrongCrc, lyingLowMips}),
        archiveSeed({{"lanth.json", bytesOf(database)}, shortImage, {"a.png", lanth_test::patternBytes(20, 9), 93}}),
    };
}

zarn::fuzz::Seeds seeds() {
    zarn::fuzz::Seeds archives = archiveSeeds();
    zarn::fuzz::Seeds texts = {
        seed("{}", ""),
        seed(R"({"textures": [{"path": "Textures\\ABC.PNG", "hashes": {"lanth": "a1"}, "operation": "preload"}]})",
             "Textures/ABC.dds\nTextures/ABC.png"),
        seed(R"({"configuration": {"autoPath": "rice"}, "textures": [{"hashes": {"rice": "1a2b#0"}}]})",
             "G#1A2B#0_all.png\na#_b.png\n../G#1a2b#0_x.png"),
        seed(R"({"textures": [{"hashes": {"lanthv1": "0123456789ABCDEF"}}, {"path": "../x"}]})",
             "../x.png\n0123456789abcdef.alt.DDS\n/abs/0123456789abcdef.png"),
        seed(R"({"operationFilters": [{"wildcard": "*a?b*", "operation": "stall"}],
                 "shiftFilters": [{"wildcard": "ui\\*"}], "extraFiles": ["x"], "textures": [{"path": "uia/b"}]})",
             "uia/b.png"),
        seed(R"({"configuration": {"configurationVersion": 2, "hashVersion": 4.5}, "textures": {}})", ""),
        seed(R"({"configuration": {"configurationVersion": 2.1e19, "hashVersion": -1}, "textures": {}})", ""),
    };
    texts.insert(texts.end(), archives.begin(), archives.end());
    return texts;
}

// One read as the pack loader or a stream thread makes it.
void readChecked(Lanth::FileSystem& fileSystem, const std::string& path, std::uint64_t limit,
                 std::vector<std::uint8_t>& bytes) {
    const Lanth::PackFileResult result = Lanth::readPackFile(fileSystem, path, limit, bytes);
    const bool read = result.status == Lanth::PackFileStatus::Read;
    if (read != !bytes.empty() || (read && (bytes.size() != result.size || result.size > limit)) ||
        (result.status == Lanth::PackFileStatus::Absent && result.size != 0)) {
        std::abort();
    }
}

// The pack archive read as a load reads it. Packs open by path: the input goes
// into a file in memory, opened by its descriptor's name.
void readArchive(const std::uint8_t* data, std::size_t size) {
    static const int descriptor = memfd_create("texture_pack_fuzz", 0);
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
        pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    const std::unique_ptr<Lanth::FileSystemZip> pack = Lanth::FileSystemZip::create(path, "");
    if (pack == nullptr) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    readChecked(*pack, "lanth-low-mip-cache.bin", Lanth::PackFileLimits::LowMipCache, bytes);
    std::vector<Lanth::LowMipCacheRecord> records;
    Lanth::LowMipCache::parse(bytes.data(), bytes.size(), records);
    readChecked(*pack, "lanth.json", Lanth::PackFileLimits::Database, bytes);
    const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (document.is_discarded()) {
        return;
    }
    Lanth::ReplacementDatabase database;
    try {
        database = Lanth::ReplacementDatabase::fromJson(document);
    } catch (const json::exception&) {
        return;
    }
    Lanth::ReplacementResolvedMap resolved;
    Lanth::ReplacementPreloadSet preload;
    Lanth::ReplacementMap::build(database, *pack, 0, resolved, &preload);
    for (const auto& [hash, replacement] : resolved) {
        readChecked(*pack, replacement.relativePath, Lanth::PackFileLimits::Image, bytes);
    }
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0) {
        readArchive(data, size);
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    std::vector<std::string> files;
    if (split != std::string::npos) {
        std::istringstream lines(input.substr(split + 1));
        for (std::string line; std::getline(lines, line);) {
            files.push_back(line);
        }
    }

    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return 0;
    }
    Lanth::ReplacementDatabase database;
    try {
        database = Lanth::ReplacementDatabase::fromJson(document);
    } catch (const json::exception&) {
        return 0;
    }

    std::ostringstream written;
    if (database.writeJson(written)) {
        const json again = json::parse(written.str(), nullptr, false);
        if (again.is_discarded() || Lanth::ReplacementDatabase::fromJson(again).toJson() != again) {
            std::abort();
        }
    }

    ListedFileSystem fileSystem(files);
    Lanth::ReplacementResolvedMap resolved;
    Lanth::ReplacementPreloadSet preload;
    Lanth::ReplacementMap::build(database, fileSystem, 1, resolved, &preload);
    for (const auto& [hash, replacement] : resolved) {
        if (replacement.hash != hash || replacement.fsIndex != 1 ||
            !Lanth::FileSystem::isInsidePath(replacement.relativePath) ||
            (replacement.operation == Lanth::ReplacementOperation::Preload &&
             preload.count(replacement.relativePath) == 0)) {
            std::abort();
        }
    }
    database.resolveOperations(resolved);
    database.resolveShifts(resolved);
    return 0;
}
