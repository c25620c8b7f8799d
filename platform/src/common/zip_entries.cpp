#include "platform/zip_entries.hpp"

#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <memory>

namespace zarn::zip {

namespace {

// Longest output one input byte can stand for: a deflate length code of two bits
// gives 258 bytes; a zstd block of at least four bytes gives at most 128 KiB.
constexpr std::uint64_t deflate_max_ratio = 1032;
constexpr std::uint64_t zstd_max_ratio = 32768;
constexpr std::uint64_t zstd_max_block = 128 * 1024;

class EntryFile {
public:
    EntryFile(zip_t* archive, zip_uint64_t index, zip_flags_t flags) : file(zip_fopen_index(archive, index, flags)) {}
    ~EntryFile() {
        if (file != nullptr) {
            zip_fclose(file);
        }
    }
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    bool is_open() const { return file != nullptr; }
    zip_int64_t read(void* buffer, std::uint64_t size) { return zip_fread(file, buffer, size); }

private:
    zip_file_t* file;
};

// The entry's bytes in order, chunk by chunk: a longer entry than its directory
// says, a shorter one or a failed check of its contents fails. Reading on to the
// end lets the library check the CRC-32.
bool stream_plain(EntryFile& file, const EntryInfo& info, const EntrySink& sink) {
    std::uint8_t chunk[65536];
    std::uint64_t done = 0;
    for (;;) {
        const zip_int64_t count = file.read(chunk, sizeof chunk);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return done == info.size;
        }
        const auto length = static_cast<std::size_t>(count);
        if (length > info.size - done || !sink(done, chunk, length)) {
            return false;
        }
        done += length;
    }
}

// The raw zstd bytes of the entry, decoded chunk by chunk into exactly info.size bytes.
bool stream_zstd(EntryFile& file, const EntryInfo& info, const EntrySink& sink) {
    thread_local std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (context == nullptr || ZSTD_isError(ZSTD_DCtx_reset(context.get(), ZSTD_reset_session_only)) != 0) {
        return false;
    }
    std::uint8_t chunk[16384];
    std::uint8_t decoded[65536];
    std::uint64_t done = 0;
    uLong crc = crc32_z(0, nullptr, 0);
    // Hands on what the decoder wrote; false once the entry outgrows its size.
    // A step that wrote nothing (an empty frame, a header) hands on nothing.
    auto deliver = [&](const ZSTD_outBuffer& output) {
        if (output.pos == 0) {
            return true;
        }
        if (output.pos > info.size - done || !sink(done, decoded, output.pos)) {
            return false;
        }
        crc = crc32_z(crc, decoded, output.pos);
        done += output.pos;
        return true;
    };
    std::uint64_t remaining = info.compressed_size;
    std::size_t pending = 1;
    while (remaining > 0) {
        const std::uint64_t wanted = remaining < sizeof chunk ? remaining : sizeof chunk;
        const zip_int64_t count = file.read(chunk, wanted);
        if (count <= 0) {
            return false;
        }
        remaining -= static_cast<std::uint64_t>(count);
        ZSTD_inBuffer input{chunk, static_cast<std::size_t>(count), 0};
        while (input.pos < input.size) {
            ZSTD_outBuffer output{decoded, sizeof decoded, 0};
            pending = ZSTD_decompressStream(context.get(), &output, &input);
            if (ZSTD_isError(pending) != 0 || !deliver(output)) {
                return false;
            }
        }
    }
    // What the decoder still holds.
    while (pending != 0) {
        ZSTD_inBuffer empty{nullptr, 0, 0};
        ZSTD_outBuffer output{decoded, sizeof decoded, 0};
        pending = ZSTD_decompressStream(context.get(), &output, &empty);
        if (ZSTD_isError(pending) != 0 || output.pos == 0 || !deliver(output)) {
            return false;
        }
    }
    // A finished frame of exactly the bytes the entry's CRC-32 names, as the
    // library checks its own methods.
    return done == info.size && crc == info.crc32;
}

} // namespace

bool read_entry_info(zip_t* archive, zip_uint64_t index, EntryInfo& info) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & needed) != needed) {
        return false;
    }
    if (stat.comp_method != method_stored && stat.comp_method != method_deflate && stat.comp_method != method_zstd) {
        return false;
    }
    info.index = index;
    info.compressed_size = stat.comp_size;
    info.size = stat.size;
    info.crc32 = stat.crc;
    info.method = stat.comp_method;
    return true;
}

bool size_is_plausible(const EntryInfo& info) {
    const std::uint64_t compressed = info.compressed_size;
    switch (info.method) {
    case method_stored: return info.size == compressed;
    case method_deflate:
        return compressed <= UINT64_MAX / deflate_max_ratio && info.size <= compressed * deflate_max_ratio + 258;
    case method_zstd:
        return compressed <= UINT64_MAX / zstd_max_ratio - zstd_max_block &&
               info.size <= compressed * zstd_max_ratio + zstd_max_block;
    default: return false;
    }
}

bool stream_entry(zip_t* archive, const EntryInfo& info, const EntrySink& sink) {
    const bool zstd = info.method == method_zstd;
    EntryFile file(archive, info.index, zstd ? ZIP_FL_COMPRESSED : 0);
    if (!file.is_open()) {
        return false;
    }
    return zstd ? stream_zstd(file, info, sink) : stream_plain(file, info, sink);
}

bool read_entry(zip_t* archive, const EntryInfo& info, std::uint8_t* buffer) {
    return stream_entry(archive, info, [buffer](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
        std::memcpy(buffer + offset, data, size);
        return true;
    });
}

} // namespace zarn::zip
