#pragma once

// Reading single entries of a zip archive opened with libzip: stored and deflate
// entries through the library, zstd entries (method 93) read raw and decoded with
// libzstd. Every read checks the entry's length and CRC-32, so a damaged entry
// fails instead of giving wrong bytes. Shared by the mod packages and the
// renderer's texture packs. Not built where libzip is missing (the Windows cross
// build).

#include <zip.h>

#include <cstdint>

namespace zarn::zip {

inline constexpr zip_uint16_t method_stored = 0;
inline constexpr zip_uint16_t method_deflate = 8;
inline constexpr zip_uint16_t method_zstd = 93;

struct EntryInfo {
    // The entry's place in the central directory, the same in every reader of the archive.
    zip_uint64_t index = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    zip_uint16_t method = method_stored;
};

// The entry's facts from the central directory; false when they cannot be read
// or its method is not one of the three above.
bool read_entry_info(zip_t* archive, zip_uint64_t index, EntryInfo& info);

// True when an entry of this method and compressed size can hold info.size bytes:
// no method expands past its own limit, so a larger claim is a damaged directory
// (checked before anything is allocated for it).
bool size_is_plausible(const EntryInfo& info);

// Exactly info.size bytes of the entry into buffer; false for a short or long
// entry, a failed decode or a wrong CRC-32 (the buffer's contents are then undefined).
bool read_entry(zip_t* archive, const EntryInfo& info, std::uint8_t* buffer);

} // namespace zarn::zip
