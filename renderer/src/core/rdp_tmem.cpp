// The RDP's texture side: the texture image, tiles, the three loads with their
// bookkeeping, and the copies of RDRAM texels into TMEM.

#include "lanth/core/rdp.hpp"

#include "lanth/records/draw_attribute.hpp"
#include "lanth/records/rdram.hpp"
#include "lanth/core/state.hpp"
#include "platform/debug_switches.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// The static is set on the first call, so changing the switch while the program runs has no effect
// on these traces.
bool tmemTraceEnabled() {
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::trace);
    return enabled;
}

// Format 0 with size 3 is the 32-bit colour texel. It is kept apart because such texels are split
// between the lower and upper 2048 bytes of TMEM, which changes the wrap, the word mask and the
// bytes written per source word in the tile, block and TLUT copies.
bool isRGBA32(const RDPTile& tile) {
    return tile.fmt == 0 && tile.siz == 3;
}

// Bytes in one row of the image. Shifting the width by siz counts 4-bit units, and halving that
// gives bytes: 320 pixels at siz 2 give 1280 units, so 640 bytes. An odd width at siz 0 rounds
// down.
std::uint32_t stride(const RDPImage& image) {
    return (static_cast<std::uint32_t>(image.width) << image.siz) >> 1;
}

// The guest address a load's first row starts at: the image's address, the
// load's first column in bytes and its first row.
std::uint64_t loadStart(const RDPTile& tile, const RDPImage& image, std::uint32_t rowStride) {
    // The coordinates are 10.2, so the shift by 2 drops the fraction: uls 32 is column 8, which at
    // siz 2 lies (8 << 2) >> 1 = 16 bytes into the row. The sum is 64 bits wide so that a large
    // row offset cannot wrap back to a low address.
    return static_cast<std::uint64_t>(image.address) + ((static_cast<std::uint32_t>(tile.uls >> 2) << image.siz) >> 1) +
           static_cast<std::uint64_t>(rowStride) * (tile.ult >> 2);
}

// Rows of a load from two 10.2 coordinates; none when the end lies before the start.
std::uint32_t rowCount(std::uint16_t ul, std::uint16_t lr) {
    // Both ends are included: ul 0 and lr 124 are rows 0 to 31, so 32 rows. The subtraction is
    // signed so that an end above the start shows up as zero or less instead of as a huge unsigned
    // count.
    const std::int32_t rows = (lr >> 2) - (ul >> 2) + 1;
    return rows > 0 ? static_cast<std::uint32_t>(rows) : 0;
}

// A guest byte, 0 outside guest memory.
std::uint8_t sourceByte(const State& state, std::uint64_t address) {
    return address < state.rdramSize ? Rdram::byteAt(state.rdram, address) : 0;
}

// Used for the trace line alone. Reading through sourceByte lets a start near or past the end of
// guest memory add zeros instead of reading out of bounds.
std::uint32_t sum256(const State& state, std::uint64_t start) {
    std::uint32_t sum = 0;
    for (std::uint64_t i = 0; i < 256; i++) {
        sum += sourceByte(state, start + i);
    }
    return sum;
}

// Formats like printf, so the arguments must match the format. Text beyond 511 characters is cut
// off, as vsnprintf ends it inside the buffer.
void addLoadMessage(State& state, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Workload& workload = state.currentWorkload();
    WorkloadMessage message;
    message.type = WorkloadMessage::Type::LoadWarning;
    message.text = text;
    // Messages are added before their load is appended to loadOperations, so the current size is
    // the index that load is about to get.
    message.indices[0] = static_cast<std::uint32_t>(workload.drawData.loadOperations.size());
    workload.messages.push_back(std::move(message));
}

// Every 500th copy of a load kind ("[qzv][tmemload#n]"), with the sum of the
// first 256 source bytes.
void traceCopy(int& copies, const State& state, std::uint64_t start, std::uint32_t words, std::uint32_t rows) {
    // The counter moves on only while tracing is on, and each of the three copies passes its own,
    // so the numbers printed count copies of one kind.
    if (!tmemTraceEnabled()) {
        return;
    }
    if (copies % 500 == 0) {
        std::fprintf(stderr, "[qzv][tmemload#%d] src=0x%X words=%u rows=%u first256sum=0x%X\n", copies,
                     static_cast<std::uint32_t>(start), words, rows, sum256(state, start));
    }
    copies++;
}

// Where a load's copy into TMEM begins. Rows that wrap round TMEM's half land
// over the first ones, so only the last rows that fit are copied, from past the
// skipped ones; an odd number skipped swaps the words of the rest.
struct CopyRows {
    std::uint32_t dst;
    // XORed into each byte offset within TMEM. It is 0 or 4, and 4 exchanges the two 32-bit halves
    // of a 64-bit word, the layout TMEM has on odd rows.
    std::uint32_t swap;
    std::uint32_t rows;
    std::uint64_t start;
};

CopyRows copyRows(std::uint32_t tmemWord, std::uint32_t wrap, std::uint32_t rowTMEMBytes, std::uint32_t lineBytes,
                  std::uint32_t rows, std::uint64_t start, std::uint32_t rowStride) {
    // The mask keeps the offset inside the region that wraps and on a 64-bit word. With wrap
    // 0x7FF, word 0x100 is byte 0x800 and becomes 0; with wrap 0xFFF it stays 0x800.
    CopyRows copy{(tmemWord * 8u) & (wrap & ~7u), 0, rows, start};
    // Rows are skipped only when each fits within its line. A wider row runs into the next one's
    // space, so there all rows are copied in order. The test for zero also guards the division
    // below.
    if (lineBytes != 0 && rowTMEMBytes <= lineBytes) {
        // Lines needed to go once round the region, rounded up. With 64-byte lines and wrap 4095
        // this is 4159 / 64 = 64. A load of 100 rows then skips 36: dst moves on 36 * 64 = 2304
        // bytes, start moves on 36 row strides, and swap stays 0 because 36 is even.
        const std::uint32_t fit = (lineBytes + wrap) / lineBytes;
        if (fit < rows) {
            const std::uint32_t skipped = rows - fit;
            copy.dst = (tmemWord * 8u + skipped * lineBytes) & (wrap & ~7u);
            copy.start += static_cast<std::uint64_t>(skipped) * rowStride;
            copy.swap = (skipped & 1u) != 0 ? 4u : 0u;
            copy.rows = fit;
        }
    }
    return copy;
}

// In developer mode, a load through a tile whose pixel size is not the texture
// image's is told in the workload's messages.
void checkLoadPixelSize(State& state, const char* command, const RDPImage& image, const RDPTile& tile,
                        std::uint8_t number) {
    if (!state.developerMode() || tile.siz == image.siz) {
        return;
    }
    addLoadMessage(state,
                   "Load Operation #%u: RDP::%s called with texture image siz %u and tile descriptor #%u with siz "
                   "%u. Pixel size mismatch might not work correctly.",
                   static_cast<unsigned>(state.currentWorkload().drawData.loadOperations.size()), command, image.siz,
                   number, tile.siz);
}

} // namespace

// Called at the end of the setters and of each load that is recorded, so that the draw status
// hears about the changed texture state. New code that alters tiles or the texture image here
// needs the same call.
void RDP::markTexture() {
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

// The address arrives with its segment resolved but not yet masked. With extended RDRAM, bit 31
// marks an address that keeps 31 bits; others keep 24. So 0x81000000 becomes 0x01000000 in
// extended mode and 0 otherwise.
void RDP::setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    const std::uint32_t masked =
        state->extendedRDRAM && (address & 0x80000000u) != 0 ? address & 0x7FFFFFFFu : address & 0xFFFFFFu;
    textureImage = RDPImage{masked, fmt, siz, width};
    markTexture();
}

// Fills in how a tile is laid out and sampled but leaves its coordinates alone; those come from
// setTileSize or from a load. The number is taken modulo 8, so it always names one of the eight
// descriptors.
void RDP::setTile(std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmemWord,
                  std::uint8_t palette, std::uint8_t cmt, std::uint8_t cms, std::uint8_t maskt, std::uint8_t masks,
                  std::uint8_t shiftt, std::uint8_t shifts) {
    RDPTile& t = tiles[tile & 7u];
    t.fmt = fmt;
    t.siz = siz;
    // Both line and tmem count 64-bit words; the copies multiply by 8 where they need bytes.
    t.line = line;
    t.tmem = tmemWord;
    t.palette = palette;
    t.cmt = cmt;
    t.cms = cms;
    t.maskt = maskt;
    t.masks = masks;
    t.shiftt = shiftt;
    t.shifts = shifts;
    markTexture();
}

// The loads write these same four fields, and a block load puts its dxt into lrt. After a load
// they describe that load, until this is called with the size wanted for drawing.
void RDP::setTileSize(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    RDPTile& t = tiles[tile & 7u];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    markTexture();
}

// The pointer is stored, not the number behind it, so the hash must stay alive until the override
// is replaced or cleared.
void RDP::setTileHashOverride(std::uint8_t tile, const std::uint64_t* hash) {
    tileHashOverrides[tile & 7u] = hash;
    markTexture();
}

void RDP::clearTileHashOverride(std::uint8_t tile) {
    tileHashOverrides[tile & 7u] = nullptr;
    markTexture();
}

namespace {

// Puts the tile, the image and the coordinates into the operation, so the record holds what the
// load was made with even when setTile or setTextureImage runs afterwards. For a block, lrt
// carries the dxt.
LoadOperation makeOperation(LoadOperation::Type type, const RDPTile& tile, const RDPImage& image, std::uint8_t number,
                            std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    LoadOperation operation;
    operation.type = type;
    operation.tile = tile;
    operation.texture = image;
    operation.tileNumber = number;
    operation.uls = uls;
    operation.ult = ult;
    operation.lrs = lrs;
    operation.lrt = lrt;
    return operation;
}

} // namespace

void RDP::loadTile(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    load(LoadOperation::Type::Tile, tile, uls, ult, lrs, lrt);
}

// The dxt takes the place of the fourth coordinate; it is the amount a line counter grows by with
// each 64-bit word, as loadBlockCopy shows.
void RDP::loadBlock(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t dxt) {
    load(LoadOperation::Type::Block, tile, uls, ult, lrs, dxt);
}

// A tile or block load: the tile takes the coordinates (a block's fourth is its
// dxt), and a load with a valid span is copied and recorded.
void RDP::load(LoadOperation::Type type, std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
               std::uint16_t fourth) {
    const bool block = type == LoadOperation::Type::Block;
    const std::uint8_t number = tile & 7u;
    RDPTile& t = tiles[number];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    // loadBlockCopy reads the dxt back out of lrt, so this has to be stored before the copy is
    // called.
    t.lrt = fourth;
    // An end left of the start is refused, as is a block whose last texel number is 2048 or more.
    // Equal ends pass and load at least one word. A refused load has still changed the tile's
    // coordinates, but nothing is recorded for it.
    if (lrs < uls || (block && lrs >= 2048)) {
        return;
    }
    checkLoadPixelSize(*state, block ? "loadBlock" : "loadTile", textureImage, t, number);
    // With recording true the copies do the bookkeeping only: they look for framebuffers behind
    // the source and update the TMEM regions, without writing a byte of tmem.
    if (block) {
        loadBlockCopy(t, textureImage, true);
    } else {
        loadTileCopy(t, textureImage, true);
    }
    // Appended after the copy because its range check may flush and submit the framebuffer pair
    // being drawn. The load belongs behind those draws, and the workload is asked for again
    // instead of being held across the submit.
    state->currentWorkload().drawData.loadOperations.push_back(
        makeOperation(type, t, textureImage, number, uls, ult, lrs, fourth));
    markTexture();
}

// Unlike load, this refuses no coordinates: a TLUT load with no rows skips the bookkeeping in
// loadTLUTCopy but is still recorded as an operation.
void RDP::loadTLUT(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    const std::uint8_t number = tile & 7u;
    RDPTile& t = tiles[number];
    if (tmemTraceEnabled()) {
        static int calls = 0;
        if (calls % 200 == 0) {
            std::fprintf(stderr, "[qzv][loadtlut#%d] tile=%d uls=%d lrs=%d (tmem=0x%X)\n", calls, number, uls >> 2,
                         lrs >> 2, t.tmem * 8u);
        }
        calls++;
    }
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    if (state->developerMode()) {
        // Taken before the operation is appended, so it is the number this load will have. Both
        // warnings can be given for one load and share it.
        const auto index = static_cast<unsigned>(state->currentWorkload().drawData.loadOperations.size());
        if (textureImage.siz != 2) {
            addLoadMessage(*state,
                           "Load Operation #%u: RDP::loadTLUT called with incorrect texture image siz %u. Loading "
                           "TLUTs that don't use 16-bit formats might not work correctly.",
                           index, textureImage.siz);
        }
        if (t.siz != 0) {
            addLoadMessage(*state,
                           "Load Operation #%u: RDP::loadTLUT called with incorrect tile descriptor #%u with siz %u. "
                           "Loading TLUTs that don't use 4-bit formats as their tile size might not work correctly.",
                           index, number, t.siz);
        }
    }
    loadTLUTCopy(t, textureImage, true);
    state->currentWorkload().drawData.loadOperations.push_back(
        makeOperation(LoadOperation::Type::TLUT, t, textureImage, number, uls, ult, lrs, lrt));
    markTexture();
}

// Works out the bytes a load reads as a half-open range, and submits the current framebuffer pair
// if that range touches what the pair drew. At least one row is required, since rows - 1 is
// unsigned; the callers return early on zero or pass 1. Start 0x100000 with stride 640, 32 rows
// and a last row of 640 bytes ends at 0x105000.
RDP::LoadRange RDP::checkLoadRange(std::uint64_t start, std::uint32_t rowStride, std::uint32_t rows,
                                   std::uint64_t lastRowBytes) {
    const std::uint64_t end = start + static_cast<std::uint64_t>(rowStride) * (rows - 1) + lastRowBytes;
    // The end is held at the 32-bit maximum, so a huge load cannot wrap round and appear to end
    // before it starts.
    const LoadRange range{static_cast<std::uint32_t>(start),
                          static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu))};
    checkFramebufferOverlap(range.start, range.end);
    return range;
}

// Has two modes. Recording notes which TMEM words the load replaces and whether a framebuffer lies
// behind its source. Otherwise the texels are really copied from RDRAM, row by row, into tmem.
// Both work from the coordinates in the tile, so these must already be those of the load.
void RDP::loadTileCopy(const RDPTile& tile, const RDPImage& image, bool recording) {
    const std::uint32_t rowStride = stride(image);
    std::uint64_t start = loadStart(tile, image, rowStride);
    // 64-bit words per row, from the tile's pixel size and not the image's. The shift turns texels
    // into words: at siz 2 four texels fill one, so columns 0 to 31 give (31 >> 2) + 1 = 8. A
    // started word is copied whole.
    const std::uint32_t words = ((static_cast<std::uint32_t>(tile.lrs >> 2) - (tile.uls >> 2)) >> (4 - tile.siz)) + 1;
    std::uint32_t rows = rowCount(tile.ult, tile.lrt);
    const std::uint32_t lineBytes = static_cast<std::uint32_t>(tile.line) * 8u;
    const bool rgba32 = isRGBA32(tile);
    if (recording) {
        if (rows == 0) {
            return;
        }
        const auto [start32, end32] = checkLoadRange(start, rowStride, rows, 8ull * words);
        // TMEM bytes from the first row to the end of the last. A 32-bit load puts half of each
        // source word into either half of TMEM, so it is measured in one half only: 4 bytes per
        // word, and a mask of 256 words instead of 512.
        const std::uint64_t tmemBytes = rgba32 ? static_cast<std::uint64_t>(lineBytes) * (rows - 1) + words * 4ull
                                               : static_cast<std::uint64_t>(lineBytes) * (rows - 1) + words * 8ull;
        const std::uint32_t mask = rgba32 ? 255u : 511u;
        const auto tmemWords = static_cast<std::uint32_t>(std::min<std::uint64_t>(tmemBytes / 8, 0xFFFFFFFFu));
        // Cleared before the new copy is recorded: what earlier loads noted for these words no
        // longer holds, and clearing afterwards would hit the entries made by the next call.
        state->framebufferManager.clearTMEMRegion(tile.tmem, tmemWords, mask);
        recordFramebufferTileCopy(tile.tmem, tmemWords, mask, start32, end32, tile.line, rows, rgba32, true);
        return;
    }

    static int copies = 0;
    traceCopy(copies, *state, start, words, rows);
    // A 32-bit load wraps inside 2048 bytes because each write is mirrored into the upper half;
    // other loads have all 4096 bytes to themselves.
    const std::uint32_t half = rgba32 ? 2048u : 4096u;
    const std::uint32_t wrap = half - 1;
    const std::uint32_t rowTMEMBytes = rgba32 ? words * 4u : words * 8u;
    // From here on dst, swap, rows and start are those of the first row really copied, which need
    // not be the load's first row.
    const CopyRows copy = copyRows(tile.tmem, wrap, rowTMEMBytes, lineBytes, rows, start, rowStride);
    std::uint32_t dst = copy.dst;
    std::uint32_t swap = copy.swap;
    rows = copy.rows;
    start = copy.start;
    for (std::uint32_t row = 0; row < rows; row++) {
        const std::uint32_t rowDst = dst;
        std::uint32_t d = dst;
        for (std::uint32_t w = 0; w < words; w++) {
            const std::uint64_t source = start + 8ull * w;
            if (rgba32) {
                for (std::uint32_t i = 0; i < 4; i++) {
                    // Red and green of both texels below, blue and alpha above.
                    const std::uint32_t texel = i >> 1;
                    tmem[((d + i) ^ swap) & wrap] = sourceByte(*state, source + 4 * texel + (i & 1u));
                    // Offsets stay below 0x800 here, so setting that bit picks the same place in
                    // the upper half. For i = 2 the lower half gets byte 4 of the source word, the
                    // second texel's red, and the upper half gets byte 6, its blue.
                    tmem[(((d + i) ^ swap) & wrap) | 0x800u] = sourceByte(*state, source + 4 * texel + 2 + (i & 1u));
                }
                d = (d + 4) & wrap;
            } else {
                for (std::uint32_t i = 0; i < 8; i++) {
                    // On an odd row swap is 4, so source byte 1 of a word lands at offset 5 and
                    // byte 5 at offset 1.
                    tmem[((d + i) ^ swap) & wrap] = sourceByte(*state, source + i);
                }
                d = (d + 8) & wrap;
            }
        }
        // The next row starts one line after the start of this one, however many words were
        // written. A line longer than the row leaves a gap in TMEM, and a shorter one lets the
        // next row overwrite this row's tail.
        dst = (rowDst + lineBytes) & wrap;
        start += rowStride;
        swap ^= 4u;
    }
}

// Copies one unbroken run of words, with dxt telling where a new line begins. Here uls, ult and
// lrs are whole texels and rows, not 10.2 values, so they are used without the shift by 2 seen in
// the tile copy.
void RDP::loadBlockCopy(const RDPTile& tile, const RDPImage& image, bool recording) {
    const std::uint32_t uls = tile.uls;
    const std::uint32_t ult = tile.ult;
    const std::uint32_t lrs = tile.lrs;
    const std::uint32_t dxt = tile.lrt;
    const std::uint64_t start = static_cast<std::uint64_t>(image.address) + ((uls << image.siz) >> 1) +
                                static_cast<std::uint64_t>(stride(image)) * ult;
    // Texels to 64-bit words as in the tile copy: uls 0 and lrs 1023 at siz 2 give (1023 >> 2) + 1
    // = 256 words, which is 2048 bytes.
    const std::uint32_t words = lrs < uls ? 0 : ((lrs - uls) >> (4 - tile.siz)) + 1;
    const bool rgba32 = isRGBA32(tile);
    if (recording) {
        // The source has no gaps, so it is checked as a single row with no stride.
        const auto [start32, end32] = checkLoadRange(start, 0, 1, 8ull * words);
        const std::uint32_t mask = rgba32 ? 255u : 511u;
        // Each source word of a 32-bit load gives 4 bytes to either half, so a half receives half
        // as many words.
        const std::uint32_t tmemWords = rgba32 ? words / 2 : words;
        state->framebufferManager.clearTMEMRegion(tile.tmem, tmemWords, mask);
        recordFramebufferTileCopy(tile.tmem, tmemWords, mask, start32, end32, 0, 0, rgba32, true);
        return;
    }

    static int copies = 0;
    traceCopy(copies, *state, start, words, 1u);
    const std::uint32_t lineBytes = static_cast<std::uint32_t>(tile.line) * 8u;
    const std::uint32_t wrap = rgba32 ? 0x7FFu : 0xFFFu;
    std::uint32_t dst = (static_cast<std::uint32_t>(tile.tmem) * 8u) & (wrap & ~7u);
    std::uint32_t swap = 0;
    // Counts lines in steps of 1/2048. With a dxt of 256 the eighth word brings it to 2048, so the
    // ninth word is the first of the next line and is written with its halves swapped.
    std::uint32_t accumulator = 0;
    for (std::uint32_t w = 0; w < words; w++) {
        const std::uint64_t source = start + 8ull * w;
        if (rgba32) {
            for (std::uint32_t i = 0; i < 4; i++) {
                const std::uint32_t texel = i >> 1;
                tmem[((dst + i) ^ swap) & wrap] = sourceByte(*state, source + 4 * texel + (i & 1u));
                tmem[(((dst + i) ^ swap) & wrap) | 0x800u] = sourceByte(*state, source + 4 * texel + 2 + (i & 1u));
            }
        } else {
            for (std::uint32_t i = 0; i < 8; i++) {
                tmem[((dst + i) ^ swap) & wrap] = sourceByte(*state, source + i);
            }
        }
        accumulator += dxt;
        // A loop, because a dxt of 4096 or more crosses several lines in one word. Each crossing
        // flips the swap and adds a line, so two of them leave the swap as it was. A tile line of
        // 0 keeps the words packed and changes only the swap.
        while (accumulator >= 2048) {
            accumulator -= 2048;
            swap ^= 4u;
            dst += lineBytes;
        }
        // This mask also brings back an offset that the line steps above pushed past the end of
        // the region.
        dst = (dst + (rgba32 ? 4u : 8u)) & wrap;
    }
}

// Loads a palette: each 16-bit entry is repeated until it fills a 64-bit word of TMEM, four copies
// side by side, or two in each half for a 32-bit tile. 16 entries thus take 128 bytes. The two
// modes are those of loadTileCopy.
void RDP::loadTLUTCopy(const RDPTile& tile, const RDPImage& image, bool recording) {
    const std::uint32_t rowStride = stride(image);
    std::uint64_t start = loadStart(tile, image, rowStride);
    // Entries are counted across the row from the 10.2 columns, with both ends included: uls 0 and
    // lrs 60 are 16 entries.
    const std::uint32_t entries = rowCount(tile.uls, tile.lrs);
    std::uint32_t rows = rowCount(tile.ult, tile.lrt);
    // A line counts 32 bytes here, against 8 in the tile and block copies.
    const std::uint32_t lineBytes = static_cast<std::uint32_t>(tile.line) * 32u;
    const bool rgba32 = isRGBA32(tile);
    if (recording) {
        if (rows == 0) {
            return;
        }
        const auto [start32, end32] = checkLoadRange(start, rowStride, rows, 8ull * entries);
        const std::uint64_t tmemBytes =
            static_cast<std::uint64_t>(lineBytes) * (rows - 1) + (rgba32 ? entries * 1ull : entries * 2ull);
        const std::uint32_t mask = rgba32 ? 255u : 511u;
        const auto tmemWords = static_cast<std::uint32_t>(std::min<std::uint64_t>(tmemBytes / 8, 0xFFFFFFFFu));
        state->framebufferManager.clearTMEMRegion(tile.tmem, tmemWords, mask);
        if (state->emulatorConfig().copyWithGPU) {
            if (Framebuffer* framebuffer = state->framebufferManager.findMostRecentContaining(start32, end32)) {
                const std::uint64_t framebufferEnd =
                    static_cast<std::uint64_t>(framebuffer->addressStart) +
                    static_cast<std::uint64_t>(framebuffer->imageRowBytes()) * framebuffer->height;
                const bool overlap = start32 < framebufferEnd && framebuffer->addressStart < end32;
                // No list of TMEM regions is asked for, so a palette's copy carries neither a
                // descriptor nor a tile copy id, unlike the one recordFramebufferTileCopy makes
                // for a region it can describe. The count is held to 512 words, the whole of TMEM.
                state->framebufferManager.createTileCopy(framebuffer->addressStart, tile.tmem,
                                                         std::min(tmemWords, 512u), mask, rgba32, overlap, nullptr);
            }
        }
        return;
    }

    static int copies = 0;
    traceCopy(copies, *state, start, entries, rows);
    const std::uint32_t wrap = rgba32 ? 0x7FFu : 0xFFFu;
    const std::uint32_t rowTMEMBytes = rgba32 ? entries * 4u : entries * 8u;
    const CopyRows copy = copyRows(tile.tmem, wrap, rowTMEMBytes, lineBytes, rows, start, rowStride);
    std::uint32_t dst = copy.dst;
    std::uint32_t swap = copy.swap;
    rows = copy.rows;
    start = copy.start;
    for (std::uint32_t row = 0; row < rows; row++) {
        const std::uint32_t rowDst = dst;
        std::uint32_t d = dst;
        std::uint64_t source = start;
        for (std::uint32_t e = 0; e < entries; e++) {
            // Entries are big-endian in guest memory, and sourceByte goes by guest address, so the
            // high byte comes first whatever the host's order.
            const std::uint8_t high = sourceByte(*state, source);
            const std::uint8_t low = sourceByte(*state, source + 1);
            if (rgba32) {
                for (std::uint32_t i = 0; i < 4; i += 2) {
                    tmem[((d + i) ^ swap) & wrap] = high;
                    tmem[((d + i + 1) ^ swap) & wrap] = low;
                    tmem[(((d + i) ^ swap) & wrap) | 0x800u] = high;
                    tmem[(((d + i + 1) ^ swap) & wrap) | 0x800u] = low;
                }
                d = (d + 4) & wrap;
            } else {
                for (std::uint32_t i = 0; i < 8; i += 2) {
                    tmem[((d + i) ^ swap) & wrap] = high;
                    tmem[((d + i + 1) ^ swap) & wrap] = low;
                }
                d = (d + 8) & wrap;
            }
            // The source moves on 2 bytes per entry while the destination moves 8, or 4 in each
            // half.
            source += 2;
        }
        dst = (rowDst + lineBytes) & wrap;
        start += rowStride;
        swap ^= 4u;
    }
}

// A load that reads what the current pair has drawn needs those draws finished first, so the pair
// is ended here. Colour is tested before depth, so a load touching both is reported as ColorLoad.
void RDP::checkFramebufferOverlap(std::uint32_t start, std::uint32_t end) {
    Workload& workload = state->currentWorkload();
    FramebufferPair& pair = workload.currentFramebufferPair();
    if (pair.drawnRect.isEmpty()) {
        return;
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(pair.colorImage.width) << pair.colorImage.siz) >> 1;
    // Both ranges are half-open: a load that ends exactly where the drawn rows begin does not
    // overlap.
    auto overlaps = [&](std::uint64_t first, std::uint64_t last) { return start < last && first < end; };
    FramebufferPair::EndReason reason;
    // Only the drawn rows count, not the whole image. Negative edges are raised to 0 first, since
    // turning them into an unsigned 64-bit number would give an enormous offset.
    const std::uint64_t colorTop =
        pair.colorImage.address + static_cast<std::uint64_t>(std::max(pair.drawnRect.top(0), 0)) * rowBytes;
    const std::uint64_t colorBottom =
        pair.colorImage.address + static_cast<std::uint64_t>(std::max(pair.drawnRect.bottom(1), 0)) * rowBytes;
    if (overlaps(colorTop, colorBottom)) {
        colorImageChanged = 1;
        reason = FramebufferPair::EndReason::ColorLoad;
    } else {
        if (pair.depthAddress == 0 || pair.thirdRect.isEmpty()) {
            return;
        }
        // Depth takes 2 bytes per pixel and has the colour image's width, whatever the colour's
        // pixel size.
        const std::uint64_t depthRow = static_cast<std::uint64_t>(pair.colorImage.width) * 2;
        const std::uint64_t depthTop =
            pair.depthAddress + static_cast<std::uint64_t>(std::max(pair.thirdRect.top(0), 0)) * depthRow;
        const std::uint64_t depthBottom =
            pair.depthAddress + static_cast<std::uint64_t>(std::max(pair.thirdRect.bottom(1), 0)) * depthRow;
        if (!overlaps(depthTop, depthBottom)) {
            return;
        }
        depthImageChanged = 1;
        reason = FramebufferPair::EndReason::DepthLoad;
    }
    // Flushed first, so that draws still waiting go into the pair before it is closed.
    state->flush();
    state->submitFramebufferPair(reason);
}

namespace {

// A load's line of TMEM words as pixels of the framebuffer it reads: a word
// holds eight bytes of the image whatever the load's texel size, sixteen for
// a 32-bit load, which splits its texels over both halves.
std::uint32_t lineInPixels(std::uint32_t line, bool rgba32, std::uint8_t siz) {
    // A line of 80 words is 640 bytes, which is 320 pixels in a 16-bit framebuffer (siz 2). A
    // 32-bit load with the same line covers 1280 bytes, again 320 pixels at siz 3.
    return ((line * (rgba32 ? 16u : 8u)) << 1) >> siz;
}

} // namespace

// Links the TMEM words of a load to the framebuffer its source lies in, if there is one and
// copying on the GPU is enabled. When the source can be described as a region of that framebuffer,
// the copy also gets a descriptor and an id; otherwise it is recorded without them.
void RDP::recordFramebufferTileCopy(std::uint32_t tmemStart, std::uint32_t tmemWords, std::uint32_t mask,
                                    std::uint32_t start, std::uint32_t end, std::uint32_t line, std::uint32_t rows,
                                    bool rgba32, bool region) {
    FramebufferManager& manager = state->framebufferManager;
    Framebuffer* framebuffer = manager.findMostRecentContaining(start, end);
    if (framebuffer == nullptr || !state->emulatorConfig().copyWithGPU) {
        return;
    }
    TileDescriptor descriptor;
    const std::uint32_t loadWidth = lineInPixels(line, rgba32, framebuffer->siz);
    // The descriptor is used only when this holds; the other path passes none on.
    const bool regionOk = region && manager.computeTileRegion(*framebuffer, start, end, loadWidth, rows, descriptor);
    const std::uint64_t framebufferEnd = static_cast<std::uint64_t>(framebuffer->addressStart) +
                                         static_cast<std::uint64_t>(framebuffer->imageRowBytes()) * framebuffer->height;
    const bool overlap = start < framebufferEnd && framebuffer->addressStart < end;
    const std::uint32_t count = std::min(tmemWords, 512u);
    if (!regionOk) {
        manager.createTileCopy(framebuffer->addressStart, tmemStart, count, mask, rgba32, overlap, nullptr);
        return;
    }
    manager.createTileCopy(framebuffer->addressStart, tmemStart, count, mask, rgba32, overlap, &tileCopyEntries);
    const std::uint64_t id = manager.assignTileCopy(*framebuffer, descriptor, state->pendingFramebufferOperations);
    // One load may be spread over several TMEM regions. All get the same descriptor and id, so
    // each leads back to the one copy.
    for (TMEMRegion* entry : tileCopyEntries) {
        entry->descriptor = descriptor;
        entry->tileCopyId = id;
    }
}

namespace {

// What a tile load with these coordinates reads: its first byte, row stride,
// 64-bit words per row and rows.
struct LoadSpan {
    std::uint64_t start;
    std::uint32_t rowStride;
    std::uint32_t words;
    std::uint32_t rows;
};

// Takes the coordinates as arguments because the load has not been made and the tile does not hold
// them yet. The arithmetic has to match loadTileCopy, or the questions asked below would be about
// other bytes than the load reads.
LoadSpan tileLoadSpan(const RDPTile& tile, const RDPImage& image, std::uint16_t uls, std::uint16_t ult,
                      std::uint16_t lrs, std::uint16_t lrt) {
    LoadSpan span;
    span.rowStride = stride(image);
    span.start = static_cast<std::uint64_t>(image.address) +
                 ((static_cast<std::uint32_t>(uls >> 2) << image.siz) >> 1) +
                 static_cast<std::uint64_t>(span.rowStride) * (ult >> 2);
    span.words = ((static_cast<std::uint32_t>(lrs >> 2) - (uls >> 2)) >> (4 - tile.siz)) + 1;
    span.rows = rowCount(ult, lrt);
    return span;
}

} // namespace

// Hashes the bytes a tile load would read, followed by the extra values, and tells whether that
// texture is known. The tile and TMEM stay as they are. The hash is written even when the answer
// is false, except when lrs lies before uls.
bool RDP::hashTileLoad(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt,
                       std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d, std::uint64_t& hash) {
    if (lrs < uls) {
        return false;
    }
    const RDPTile& t = tiles[tile & 7u];
    const LoadSpan span = tileLoadSpan(t, textureImage, uls, ult, lrs, lrt);
    const std::uint64_t start = span.start;
    const std::uint32_t rowStride = span.rowStride;
    const std::uint32_t words = span.words;
    const std::uint32_t rows = span.rows;
    // Runs from the first byte to the end of the last row, so bytes between the rows are hashed
    // too. 8 words, stride 640 and 32 rows give 64 + 640 * 31 = 19904 bytes. With no rows, one
    // row's bytes are still counted.
    const std::uint64_t length = 8ull * words + (rows > 0 ? static_cast<std::uint64_t>(rowStride) * (rows - 1) : 0);
    XXH3_state_t* stream = XXH3_createState();
    XXH3_64bits_reset(stream);
    // Bytes past the end of guest memory are not read.
    if (start < state->rdramSize) {
        XXH3_64bits_update(stream, state->rdram + start, std::min<std::uint64_t>(length, state->rdramSize - start));
    }
    // The 16-bit values are split by hand, low byte first, so 0x1234 enters as 0x34, 0x12 on any
    // host.
    const std::uint8_t values[6] = {a,
                                    b,
                                    static_cast<std::uint8_t>(c & 0xFFu),
                                    static_cast<std::uint8_t>(c >> 8),
                                    static_cast<std::uint8_t>(d & 0xFFu),
                                    static_cast<std::uint8_t>(d >> 8)};
    XXH3_64bits_update(stream, values, sizeof values);
    hash = XXH3_64bits_digest(stream);
    XXH3_freeState(stream);
    // textureKnown may be unset, in which case no texture counts as known.
    return state->context.textureKnown && state->context.textureKnown(hash);
}

// Tells whether a tile load would read a region of a framebuffer that the manager can describe. It
// is more than a question: the range check may flush and submit the current pair, just as the load
// itself would.
bool RDP::isFramebufferTileLoad(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                                std::uint16_t lrt) {
    if (lrs < uls || !state->emulatorConfig().copyWithGPU) {
        return false;
    }
    const RDPTile& t = tiles[tile & 7u];
    const LoadSpan span = tileLoadSpan(t, textureImage, uls, ult, lrs, lrt);
    const std::uint64_t start = span.start;
    const std::uint32_t rowStride = span.rowStride;
    const std::uint32_t words = span.words;
    const std::uint32_t rows = span.rows;
    if (rows == 0) {
        return false;
    }
    const auto [start32, end32] = checkLoadRange(start, rowStride, rows, 8ull * words);
    Framebuffer* framebuffer = state->framebufferManager.findMostRecentContaining(start32, end32);
    if (framebuffer == nullptr) {
        return false;
    }
    const std::uint32_t loadWidth = lineInPixels(t.line, isRGBA32(t), framebuffer->siz);
    TileDescriptor descriptor;
    // Only the yes or no matters here; the descriptor is thrown away, and the load builds its own
    // when it is made.
    return state->framebufferManager.computeTileRegion(*framebuffer, start32, end32, loadWidth, rows, descriptor);
}

} // namespace Lanth
