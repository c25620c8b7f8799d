// Bytes of a mod package from outside: opened as a zip held in memory, then every
// entry the archive names is read whole through the mod's file handle.
#include "fuzz_seeds.hpp"
#include "zip_writer.hpp"

#include "zarn/mods/mod_file_handle.hpp"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Built from the iterator range, so zero bytes inside the archive do not cut the seed short.
std::string as_text(const lanth_test::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

zarn::fuzz::Seeds seeds() {
    const std::string manifest = R"({"game_id": "vosk", "id": "m"})";
    lanth_test::ZipWriter plain;
    plain.add({"mod.json", {manifest.begin(), manifest.end()}, 0});
    plain.add({"thumb.png", lanth_test::patternBytes(300, 1), 8});
    plain.add({"mod_binary.bin", lanth_test::patternBytes(700, 2), 93});
    plain.add({"empty", {}, 0});
    plain.add({"empty.zst", {}, 93});
    lanth_test::ZipWriter odd;
    lanth_test::ZipEntry lying{"short.bin", lanth_test::patternBytes(200, 3), 8};
    // The entry holds 200 bytes of data but declares 100.
    lying.declaredUncompressedSize = 100;
    odd.add(lying);
    // Differs from the first archive's "mod.json" only in case.
    odd.add({"MOD.JSON", {manifest.begin(), manifest.end()}, 93});
    odd.add({"a\\b", lanth_test::patternBytes(40, 4), 12});
    return {as_text(plain.build()), as_text(odd.build())};
}

// The names the archive's directory holds, read by the library directly.
std::vector<std::string> entry_names(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads it in place, so data must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // A successful open takes ownership of the source, so it is freed here only when the open
    // failed; freeing it after a success would release it twice.
    if (archive == nullptr && source != nullptr) {
        zip_source_free(source);
    }
    if (archive != nullptr) {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; i++) {
            // Raw names come back as stored, with no character set conversion. The string belongs
            // to the archive, so it is copied before the discard below.
            if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) {
                names.emplace_back(name);
            }
        }
        // Closes without writing anything back, and releases the source too.
        zip_discard(archive);
    }
    zip_error_fini(&error);
    return names;
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarn::mods::ModOpenError error;
    zarn::mods::ZipModFileHandle handle(data, size, error);
    if (error != zarn::mods::ModOpenError::Good) {
        return 0;
    }
    for (const std::string& name : entry_names(data, size)) {
        bool exists = false;
        const std::vector<std::uint8_t> bytes = handle.read_file(name, exists);
        // Only this direction is checked: an entry that exists may be empty, as in the first seed,
        // but a missing one must give no bytes.
        if (!exists && !bytes.empty()) {
            __builtin_trap();
        }
        handle.file_exists(name);
    }
    return 0;
}
