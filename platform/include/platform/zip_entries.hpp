#pragma once

// Reading single entries of a zip archive opened with libzip: stored and deflate
// entries through the library, zstd entries (method 93) read raw and decoded with
// libzstd. Every read checks the entry's length and CRC-32, so a damaged entry
// fails instead of giving wrong bytes. Shared by the mod packages and the
// renderer's texture packs. Not built where libzip is missing (the Windows cross
// build).

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <functional>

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

// Takes the next size bytes of an entry, which start offset bytes into it; false
// stops the read.
using EntrySink = std::function<bool(std::uint64_t offset, const std::uint8_t* data, std::size_t size)>;

// The entry's bytes in order through the sink, without holding the entry in
// memory, with the checks of read_entry; false when one fails or the sink
// refused (what it took by then is not the whole entry).
bool stream_entry(zip_t* archive, const EntryInfo& info, const EntrySink& sink);

} // namespace zarn::zip
