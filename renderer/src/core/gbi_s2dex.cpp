// The 2D microcode families' command tables: object texture loads, copied
// backgrounds and scaled one-cycle backgrounds, broken into RDP tile loads and
// texture rectangles the way the microcode breaks them.

#include "lanth/core/gbi.hpp"

#include "gbi_handlers.hpp"
#include "lanth/records/rdram.hpp"
#include "lanth/core/state.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Lanth {

namespace {

using gbi::b;

// A background record as the console lays it out.
struct Background {
    // Positions in the image carry five fraction bits, while image and frame sizes carry two. The
    // scaled path therefore multiplies sizes by 8 to compare them: 320 texels are 1280 as a size
    // and 10240 as a position.
    std::int32_t imageLeft = 0;
    std::int32_t imageWidth = 0;
    std::int32_t frameLeft = 0;
    std::int32_t frameWidth = 0;
    std::int32_t imageTop = 0;
    std::int32_t imageHeight = 0;
    std::int32_t frameTop = 0;
    std::int32_t frameHeight = 0;
    std::uint32_t imageAddress = 0;
    std::uint16_t loadMode = 0;
    std::uint8_t texelFormat = 0;
    std::uint8_t texelSize = 0;
    std::uint16_t palette = 0;
    std::uint16_t flipFlags = 0;
    // tmemWidth and tmemHeight in the copy form.
    std::int32_t scaleX = 0;
    std::int32_t scaleY = 0;
    std::int32_t imageOriginY = 0;
};

// The last field read is the word at offset 32, which ends at byte 36.
constexpr std::uint32_t BackgroundBytes = 36;

// False when the record does not lie in guest memory or its image is empty.
bool readBackground(const State* state, std::uint32_t address, Background& bg) {
    // The range test has to come before the first read, since the accessors below index guest
    // memory directly.
    if (!state->inRDRAM(address, BackgroundBytes)) {
        return false;
    }
    const std::uint8_t* r = state->rdram;
    auto u16 = [r, address](std::uint32_t offset) {
        return static_cast<std::int32_t>(Rdram::halfAt(r, address + offset));
    };
    // A frame may start left of or above the screen, so its position is sign-extended: 0xFFFC
    // becomes -4, one pixel outside.
    auto s16 = [r, address](std::uint32_t offset) {
        return static_cast<std::int32_t>(static_cast<std::int16_t>(Rdram::halfAt(r, address + offset)));
    };
    bg.imageLeft = u16(0);
    bg.imageWidth = u16(2);
    bg.frameLeft = s16(4);
    bg.frameWidth = u16(6);
    bg.imageTop = u16(8);
    bg.imageHeight = u16(10);
    bg.frameTop = s16(12);
    bg.frameHeight = u16(14);
    bg.imageAddress = Rdram::wordAt(r, address + 16);
    bg.loadMode = Rdram::halfAt(r, address + 20);
    bg.texelFormat = Rdram::byteAt(r, address + 22);
    // Two bits are kept because the size later serves as a shift count and must stay within 0 to
    // 3.
    bg.texelSize = static_cast<std::uint8_t>(Rdram::byteAt(r, address + 23) & 3u);
    bg.palette = Rdram::halfAt(r, address + 24);
    bg.flipFlags = Rdram::halfAt(r, address + 26);
    bg.scaleX = u16(28);
    bg.scaleY = u16(30);
    bg.imageOriginY = static_cast<std::int32_t>(Rdram::wordAt(r, address + 32));
    // An empty image draws nothing: the strip count would divide by zero and
    // the wrap loops would never end.
    return bg.imageWidth != 0 && bg.imageHeight != 0;
}

// Division of a possibly negative value, rounded toward minus infinity.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    // C++ division truncates toward zero, so -5 / 4 gives -1 with a remainder and is lowered to
    // -2, while the exact -8 / 4 stays -2. The divisor must not be zero.
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        quotient--;
    }
    return quotient;
}

// Describes a tile with the palette and every later argument zero. Callers compute in 64 bits;
// line and tmem keep their low 16 bits here.
void setTileZeros(RDP& rdp, std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::int64_t line,
                  std::int64_t tmem) {
    rdp.setTile(tile, fmt, siz, static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(tmem), 0, 0, 0, 0, 0, 0,
                0);
}

// Draws through tile 0, while loadTile below fills TMEM through tile 7. The two descriptors must
// agree on line length and TMEM address for the picture to come out right.
void texRect(RDP& rdp, std::int64_t ulx, std::int64_t uly, std::int64_t lrx, std::int64_t lry, std::int64_t s,
             std::int64_t t, std::int64_t dsdx, std::int64_t dtdy) {
    rdp.texRect(static_cast<std::int32_t>(ulx), static_cast<std::int32_t>(uly), static_cast<std::int32_t>(lrx),
                static_cast<std::int32_t>(lry), 0, static_cast<std::int16_t>(s), static_cast<std::int16_t>(t),
                static_cast<std::int16_t>(dsdx), static_cast<std::int16_t>(dtdy), false);
}

void loadTile(RDP& rdp, std::int64_t uls, std::int64_t ult, std::int64_t lrs, std::int64_t lrt) {
    rdp.loadTile(7, static_cast<std::uint16_t>(uls), static_cast<std::uint16_t>(ult), static_cast<std::uint16_t>(lrs),
                 static_cast<std::uint16_t>(lrt));
}

// The hash of the last whole-background load, the tag of its draw-call group.
std::uint64_t& backgroundHash() {
    // One value per thread that outlives the call, so the address given to the draw-call group and
    // the tile hash override stays valid. The next background on the same thread reuses it.
    static thread_local std::uint64_t hash = 0;
    return hash;
}

// The fast path's test: whether the whole image is a known texture or a
// framebuffer. Opens the draw-call group either way.
bool wholeImageKnown(State* state, const Background& bg, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                     std::uint16_t lrt) {
    // The RDP is asked about a load through tile 7 from the current texture image, so callers set
    // both before calling. As the group is opened on either result, callers must reach
    // endDrawCallGroup on either result too.
    std::uint64_t& ref = backgroundHash();
    if (state->rdp->hashTileLoad(7, uls, ult, lrs, lrt, bg.texelSize, bg.texelFormat, bg.loadMode, bg.palette, ref)) {
        state->beginDrawCallGroup(&ref);
        return true;
    }
    const bool framebuffer = state->rdp->isFramebufferTileLoad(7, uls, ult, lrs, lrt);
    state->beginDrawCallGroup(&ref);
    return framebuffer;
}

void copyBackground(State* state, DisplayList** cursor) {
    Background bg;
    if (!readBackground(state, state->rsp->fromSegmented((*cursor)->w1), bg)) {
        return;
    }
    RSP& rsp = *state->rsp;
    RDP& rdp = *state->rdp;
    rsp.setTextureImage(bg.texelFormat, bg.texelSize, static_cast<std::uint16_t>(bg.imageWidth >> 2),
                        rsp.fromSegmentedUnmasked(bg.imageAddress));
    const std::int32_t line = bg.imageWidth >> (bg.texelSize + 2 - (bg.texelSize == 3 ? 1 : 0));
    const auto palette = static_cast<std::uint8_t>(bg.palette & 0xFFu);
    // Strips are loaded through tile 7 and drawn through tile 0, so both get the same description
    // at TMEM address 0.
    for (std::uint8_t tile : {std::uint8_t{7}, std::uint8_t{0}}) {
        rdp.setTile(tile, bg.texelFormat, bg.texelSize, static_cast<std::uint16_t>(line), 0, palette, 0, 0, 0, 0, 0, 0);
    }
    // Tile edges are inclusive and in quarter texels: a width of 1280 ends at 1276, which is texel
    // 319.
    const std::int32_t lrs = bg.imageWidth - 4;
    if (state->enhancementConfig().framebufferFastPath) {
        const std::int32_t lrt = bg.imageHeight - 4;
        if (wholeImageKnown(state, bg, 0, 0, static_cast<std::uint16_t>(lrs), static_cast<std::uint16_t>(lrt))) {
            // The override holds for this one rectangle only; it is cleared right after, so that
            // later draws with tile 0 are not tied to this background's hash.
            rdp.setTileHashOverride(0, &backgroundHash());
            rdp.setTileSize(0, 0, 0, static_cast<std::uint16_t>(lrs), static_cast<std::uint16_t>(lrt));
            loadTile(rdp, 0, 0, lrs, lrt);
            // Copy mode handles four pixels per cycle, so the horizontal step is 4096, or 4.0 with
            // ten fraction bits, against 1024, or 1.0, vertically. Rectangles in this mode include
            // their last pixel, hence the - 4 on both far edges.
            texRect(rdp, bg.frameLeft, bg.frameTop, bg.frameLeft + bg.frameWidth - 4, bg.frameTop + bg.frameHeight - 4,
                    0, 0, 4096, 1024);
            rdp.clearTileHashOverride(0);
            state->endDrawCallGroup();
            return;
        }
    }
    // In the copy form scaleY holds the height one load may fill, in quarter rows. Format 2 is
    // colour-indexed and its palettes take the upper half of TMEM, so half the height is left: 48
    // becomes 24, six rows.
    const std::int32_t rows = bg.scaleY >> (bg.texelFormat == 2 ? 1 : 0);
    // No rows fit in TMEM at once: nothing can be drawn.
    if (rows > 0) {
        const std::int32_t count = bg.imageHeight / rows;
        // One size serves all strips, because each strip lands at the start of TMEM and is drawn
        // from t = 0.
        rdp.setTileSize(0, 0, 0, static_cast<std::uint16_t>(lrs), static_cast<std::uint16_t>(rows - 4));
        for (std::int32_t i = 0; i < count; i++) {
            // The copy is one to one, so the same offset selects the image row to load and the
            // screen row to draw.
            const std::int32_t y = rows * i;
            loadTile(rdp, 0, y, lrs, y + rows - 4);
            texRect(rdp, bg.frameLeft, bg.frameTop + y, bg.frameLeft + bg.frameWidth - 4, bg.frameTop + y + rows - 4, 0,
                    0, 4096, 1024);
        }
    }
    state->endDrawCallGroup();
}

// Where the scaled background's strip loads read from, and what they need.
struct StripLoader {
    RDP* rdp = nullptr;
    // The address of the next image row to load, already moved right by xBytes; rowsToEnd counts
    // the rows from here through the image's last one. The two must always change together.
    std::int64_t address = 0;
    std::int64_t rowsToEnd = 0;
    // The image's first row at the starting column, where loading resumes after a vertical wrap;
    // base is that same row at column zero.
    std::int64_t rowStart = 0;
    std::int64_t base = 0;
    std::int64_t rowBytes = 0;
    std::int64_t xBytes = 0;
    std::int64_t lineWords = 0;
    std::int64_t imageRows = 0;
    // Rows loaded beyond those a strip consumes, 0 or 1, so that filtering at the strip's lower
    // edge has a neighbour to read.
    std::int64_t extra = 0;
    // 1 when the drawn span runs past the image's right edge, else 0. It is subtracted from row
    // counts, so it must not take other values.
    std::int64_t wraps = 0;
    std::uint8_t texelSize = 0;

    // Texels below 32 bits are moved as 16-bit ones; only the copying is affected, since tile 0
    // keeps the real format for drawing.
    std::uint8_t loadSize() const { return texelSize == 3 ? 3 : 2; }
    std::int64_t lrt(std::int64_t rows) const { return texelSize == 3 ? 0 : rows * 4 - 1; }
    void textureImage(std::int64_t at) const {
        rdp->setTextureImage(0, loadSize(), static_cast<std::uint16_t>(rowBytes / 2), static_cast<std::uint32_t>(at));
    }
    // Steps back one row within the low 24 bits and puts base's top byte back, so a borrow cannot
    // change that byte.
    std::int64_t rowBefore(std::int64_t at) const { return ((at - rowBytes) & 0xFFFFFF) | (base & 0xFF000000); }

    // Loads rows + extra image rows into TMEM, wrapping at the image's last row.
    void load(std::int64_t rows) {
        // A TMEM word holds four 16-bit texels, or 16 quarter texels. With 81 words the edge is
        // 1280, texel 320, the first of the last word, and the load fills that word whole.
        const std::int64_t lastS = lineWords * 16 - 16;
        // A row that runs past the right edge continues in the next row of memory. The image's
        // last row has no such successor, so with wraps set it is not counted here and is pieced
        // together separately.
        const std::int64_t available = rowsToEnd - wraps;
        if (available >= rows + extra) {
            textureImage(address);
            loadTile(*rdp, 0, 0, lastS, lrt(rows + extra));
            // The extra row is not consumed: the next strip loads it again as its own first row.
            address += rows * rowBytes;
            rowsToEnd -= rows;
            return;
        }
        // The RDP swaps the halves of each word on odd rows of a tile load, so a part that belongs
        // on an odd TMEM row cannot start a load of its own. It starts one row early instead: with
        // rowsToEnd 3, loading begins at TMEM row 2 with the row before the image's top, and the
        // top itself lands on row 3. The surplus row is overwritten by the loads that follow, so
        // their order matters.
        const std::int64_t odd = rowsToEnd & 1;
        const std::int64_t startAddress = odd != 0 ? rowBefore(rowStart) : rowStart;
        if (rows + extra - rowsToEnd > 0) {
            setTileZeros(*rdp, 7, 0, loadSize(), lineWords, lineWords * (rowsToEnd - odd));
            textureImage(startAddress);
            loadTile(*rdp, 0, 0, lastS, lrt(rows + extra + odd - rowsToEnd));
        }
        if (wraps != 0) {
            // The image's last row is joined from two pieces: words TMEM words up to the right
            // edge, and the rest from the start of the image's first row.
            const std::int64_t words = (rowBytes - xBytes) >> 3;
            // The joined row sits at TMEM row available, whose parity is the opposite of
            // rowsToEnd's. On an odd row both pieces load two rows from the even row above, so the
            // lower edge is 7 instead of 3.
            const std::int64_t odd2 = odd ^ 1;
            const std::int64_t d = lineWords * (available - odd2);
            const std::int64_t edgeRows = texelSize == 3 ? 0 : (odd2 != 0 ? 7 : 3);
            setTileZeros(*rdp, 7, 0, loadSize(), lineWords, words + d);
            textureImage(odd2 != 0 ? rowBefore(base) : base);
            loadTile(*rdp, 0, 0, (lineWords - words) * 16 - 16, edgeRows);
            setTileZeros(*rdp, 7, 0, loadSize(), lineWords, d);
            textureImage(address + rowBytes * available - (odd2 != 0 ? rowBytes : 0));
            loadTile(*rdp, 0, 0, words * 16 - 16, edgeRows);
        }
        // Tile 7 must point at TMEM 0 again, both for the load below and for the next strip, whose
        // unwrapped path does not set the tile.
        setTileZeros(*rdp, 7, 0, loadSize(), lineWords, 0);
        // These rows are loaded last to replace the surplus row left by the loads above. None
        // remain when the joined last row is the first of the strip.
        if (available > 0) {
            textureImage(address);
            loadTile(*rdp, 0, 0, lastS, lrt(available));
        }
        advance(rows);
    }

    // Moves past rows image rows, wrapping to the image's top.
    void advance(std::int64_t rows) {
        const std::int64_t before = rowsToEnd;
        rowsToEnd -= rows;
        // Landing exactly on the end also wraps. In an image of 240 rows with 4 left, moving 6
        // leads to row 2 with 238 left.
        if (rowsToEnd <= 0) {
            rowsToEnd = imageRows + before - rows;
            address = rowStart + rowBytes * (rows - before);
        } else {
            address += rows * rowBytes;
        }
    }
};

void scaledBackground(State* state, DisplayList** cursor) {
    Background bg;
    if (!readBackground(state, state->rsp->fromSegmented((*cursor)->w1), bg)) {
        return;
    }
    RSP& rsp = *state->rsp;
    RDP& rdp = *state->rdp;
    const bool flipped = (bg.flipFlags & 1u) != 0;
    // A scale of 0 draws at 1.0.
    const std::int64_t sw = bg.scaleX != 0 ? bg.scaleX : 1024;
    const std::int64_t sh = bg.scaleY != 0 ? bg.scaleY : 1024;
    const std::int64_t imageWidth = bg.imageWidth;
    const std::int64_t imageHeight = bg.imageHeight;
    const std::int64_t frameWidth = bg.frameWidth;
    const std::int64_t frameHeight = bg.frameHeight;
    // The frame length the image can fill at this scale, rounded down to whole pixels: 1280 at
    // scale 512 gives 2560, then 2556.
    const std::int64_t coverW = ((imageWidth * 1024 / sw) - 1) & ~std::int64_t{3};
    const std::int64_t coverH = ((imageHeight * 1024 / sh) - 1) & ~std::int64_t{3};

    const FixedRect& scissor = rdp.currentScissor();
    // The part of the frame that the image cannot fill is dropped on the right, or on the left
    // when flipped, which is why x0 moves only then.
    const std::int64_t excess = std::max<std::int64_t>(0, frameWidth - coverW);
    const std::int64_t x0 = bg.frameLeft + (flipped ? excess : 0);
    const std::int64_t clipR = std::max<std::int64_t>(0, (frameWidth - excess) + x0 - scissor.lrx);
    const std::int64_t clipL = std::max<std::int64_t>(0, scissor.ulx - x0);
    const std::int64_t visW = frameWidth - excess - clipL - clipR;
    // This and the two other early returns below come before any RDP state is changed or a
    // draw-call group is opened.
    if (visW < 1) {
        return;
    }
    const std::int64_t hC = frameHeight - std::max<std::int64_t>(0, frameHeight - coverH);
    const std::int64_t clipT = std::max<std::int64_t>(0, scissor.uly - bg.frameTop);
    const std::int64_t clipB = std::max<std::int64_t>(0, bg.frameTop + hC - scissor.lry);
    const std::int64_t visH = hC - clipT - clipB;
    if (visH < 1) {
        return;
    }

    std::int64_t extra = 0;
    if ((rsp.extraDrawValue & 8u) != 0) {
        // Bits 12 and 13 of the high mode word select the texture filter, and 2 is bilinear.
        // Without it the extra row is left out when the enhancement is on.
        const bool bilinear = ((rdp.otherModeH >> 12) & 3u) == 2;
        extra = state->enhancementConfig().fixBilerpMismatch && !bilinear ? 0 : 1;
    }

    // Ten fraction bits times two gives twelve, and the shift by 7 leaves five: 40 quarter pixels
    // clipped at scale 1024 make 320, ten texels. When flipped, the screen's right side shows the
    // image's left, so the right clip counts.
    std::int64_t s0 = bg.imageLeft + ((sw * (flipped ? clipR : clipL)) >> 7);
    std::int64_t t0 = bg.imageTop + ((clipT * sh) >> 7);
    std::int64_t yo = bg.imageOriginY;
    // Passing the right edge continues one row lower, as the rows lie in memory. The origin moves
    // with t0 here and in the next loop, so their distance, which fixes where strips begin, is
    // unchanged.
    while (s0 >= imageWidth * 8) {
        s0 -= imageWidth * 8;
        t0 += 32;
        yo += 32;
    }
    while (t0 >= imageHeight * 8) {
        t0 -= imageHeight * 8;
        yo -= imageHeight * 8;
    }

    const std::int64_t left = x0 + clipL;
    const std::int64_t top = bg.frameTop + clipT;
    const std::int64_t right = left + visW;
    const std::int64_t spanS = (sw * visW) >> 7;
    const bool wraps = s0 + spanS + 32 * extra >= imageWidth * 8;

    // Texels in one TMEM word, with five fraction bits: 128 for 16-bit texels, which is four of
    // them.
    const std::int64_t texelsPerWord = 512 >> bg.texelSize;
    std::int64_t loadW;
    std::int64_t budget;
    if (bg.texelSize == 3) {
        loadW = 10240;
        budget = 480;
    } else {
        loadW = std::min(frameWidth * sw / 128 + 32 * extra, imageWidth * 8);
        // Colour-indexed images have only the lower 256 words of TMEM, as palettes fill the rest.
        budget = bg.texelFormat == 2 ? 256 : 512;
    }
    // Rounded up, plus one word because the first texel may lie inside a word. A 16-bit image of
    // 320 texels needs 80 + 1 = 81 words, so 512 words hold 6 rows, or 5 once the extra row is set
    // aside.
    const std::int64_t lineWords = (loadW + texelsPerWord - 1) / texelsPerWord + 1;
    const std::int64_t rowsPerLoad = budget / lineWords - extra;
    // No image row fits in TMEM: nothing can be drawn.
    if (rowsPerLoad < 1) {
        return;
    }

    const std::int64_t product = (t0 - yo) * 32;
    // Output rows between the image origin and the first visible one, rounded down even when
    // negative, then given ten fraction bits. Ten texel rows at scale 512 give 20 output rows, so
    // 20480.
    const std::int64_t q = ((product - (product < 0 ? sh - 1 : 0)) / sh) * 1024;
    // Output rows that one full load covers, with ten fraction bits: 5 image rows at scale 512
    // cover 10, so 10240.
    const std::int64_t step = rowsPerLoad * (std::int64_t{1} << 20) / sh;
    // Strips are counted from the image origin and not from the first visible row, so clipping the
    // top does not move the seams between them. The index is negative above the origin.
    const std::int64_t k = floorDiv(q, step);
    const std::int64_t qRem = q - ((step * k) & ~std::int64_t{0x3FF});
    // Splits the distance into strip k between tFrac, the part of a texel, and skip, the whole
    // rows. Three output rows in at scale 512 are 1.5 texels: skip is 1 and tFrac is 16.
    const std::int64_t tFrac = ((sh * (qRem >> 10)) / 32) & 0x1F;
    const std::int64_t skip = (sh * (qRem >> 10)) >> 10;

    StripLoader strip;
    strip.rdp = &rdp;
    strip.rowBytes = ((imageWidth * 8) / texelsPerWord) * 8;
    strip.xBytes = (s0 / texelsPerWord) * 8;
    strip.base = rsp.fromSegmentedUnmasked(bg.imageAddress);
    strip.rowStart = strip.base + strip.xBytes;
    strip.imageRows = imageHeight >> 2;
    strip.lineWords = lineWords;
    strip.extra = extra;
    strip.wraps = wraps ? 1 : 0;
    strip.texelSize = bg.texelSize;
    auto firstRow = static_cast<std::int16_t>(rowsPerLoad * k + yo / 32 + skip);
    std::int64_t row = firstRow;
    // Brings the row into the image with at most one wrap in each direction.
    if (row < 0) {
        row = static_cast<std::int16_t>(row + strip.imageRows);
    }
    if (row >= strip.imageRows) {
        row -= strip.imageRows;
    }
    const std::int64_t firstAddress = row * strip.rowBytes + strip.rowStart;
    strip.address = firstAddress;

    const auto palette = static_cast<std::uint8_t>(bg.palette & 0xFFu);
    setTileZeros(rdp, 7, 0, strip.loadSize(), lineWords, 0);
    rdp.setTile(0, bg.texelFormat, bg.texelSize, static_cast<std::uint16_t>(lineWords), 0, palette, 1, 1, 15, 15, 0, 0);
    // Loads begin on a whole word, so only the offset inside that word remains: 320 with 128 per
    // word leaves 64, two texels. When flipped, s starts at the negated far end and rises, and the
    // mirrored tile 0 reads the span backwards.
    const std::int64_t sStart = flipped ? -(s0 & (texelsPerWord - 1)) - spanS : (s0 & (texelsPerWord - 1));

    if (state->enhancementConfig().framebufferFastPath) {
        const auto uls = static_cast<std::uint16_t>(sStart);
        const auto ult = static_cast<std::uint16_t>(tFrac);
        const auto lrs = static_cast<std::uint16_t>(imageWidth + sStart);
        const auto lrt = static_cast<std::uint16_t>(imageHeight + tFrac);
        // The image and tile size are set before the test, since the RDP judges the load from its
        // current state.
        rdp.setTextureImage(0, strip.loadSize(), static_cast<std::uint16_t>(strip.rowBytes / 2),
                            static_cast<std::uint32_t>(strip.address));
        rdp.setTileSize(0, uls, ult, lrs, lrt);
        if (wholeImageKnown(state, bg, uls, ult, lrs, lrt)) {
            rdp.setTileHashOverride(0, &backgroundHash());
            loadTile(rdp, uls, ult, lrs, lrt);
            texRect(rdp, left, top & ~std::int64_t{3}, right, (top & ~std::int64_t{3}) + visH, sStart, tFrac, sw, sh);
            rdp.clearTileHashOverride(0);
            state->endDrawCallGroup();
            return;
        }
    }

    // Strips measure s and t from the start of TMEM, so the origin set for the fast path is put
    // back to zero.
    rdp.setTileSize(0, 0, 0, 0, 0);
    strip.rowsToEnd = strip.imageRows - row;
    if (visH > 3) {
        std::int64_t rowsLeft = visH >> 2;
        std::int64_t y = top >> 2;
        // Where strip k ends, measured from the whole output row it starts in. Taking off qRem
        // gives what is left of it below the first visible row.
        std::int64_t frac = ((step * k) & 0x3FF) + step;
        const std::int64_t phase = frac - qRem;
        std::int64_t covered = static_cast<std::int16_t>(phase >> 10);
        std::int64_t firstRows = rowsPerLoad - skip;
        bool done = false;
        if (covered > 0) {
            const std::int64_t leftOver = rowsLeft - covered;
            if (leftOver < 0) {
                // The strip reaches below the visible part, so fewer image rows are needed. With
                // leftOver -4 at scale 512 the term is -2 + 1, one row fewer.
                firstRows = std::min(rowsPerLoad, firstRows + floorDiv(leftOver * sh, 1024) + 1);
                covered = rowsLeft;
            }
            strip.load(firstRows);
            texRect(rdp, left, y * 4, right, (y + covered) * 4, sStart, tFrac, sw, sh);
            if (leftOver < 1) {
                done = true;
            } else {
                y += covered;
                rowsLeft -= covered;
                // The fraction of an output row is carried into the next strip, so rounding does
                // not build up down the image.
                frac &= 0x3FF;
            }
        } else {
            // What is left of strip k fills no whole output row, so its rows are passed over
            // without a load, wrapping to the top as advance does.
            frac = phase;
            strip.rowsToEnd -= firstRows;
            if (strip.rowsToEnd < 1) {
                strip.address = strip.rowStart - strip.rowsToEnd * strip.rowBytes;
                strip.rowsToEnd += strip.imageRows;
            } else {
                strip.address = firstRows * strip.rowBytes + firstAddress;
            }
        }
        while (!done && rowsLeft > 0) {
            frac += step;
            covered = frac >> 10;
            if (covered > 0) {
                std::int64_t rows = rowsPerLoad;
                const std::int64_t leftOver = rowsLeft - covered;
                if (leftOver < 0) {
                    rows = std::min(rowsPerLoad, floorDiv(leftOver * sh, 1024) + rowsPerLoad + 1);
                    covered = rowsLeft;
                }
                strip.load(rows);
                // Only the first strip can begin partway into a texel; later ones start at t = 0.
                texRect(rdp, left, y * 4, right, (y + covered) * 4, sStart, 0, sw, sh);
                y += covered;
                rowsLeft -= covered;
                frac &= 0x3FF;
            } else {
                // When shrunk far enough, a strip covers less than one output row. Its rows are
                // skipped, and frac keeps adding up until a whole row is due.
                strip.advance(rowsPerLoad);
            }
        }
    }
    state->endDrawCallGroup();
}

// The four object commands: copy the record and perform its texture load.
void objectLoad(State* state, DisplayList** cursor) {
    // The command holds the length minus one: 0x17 gives 24 bytes, exactly what loadObjectTexture
    // reads. A shorter copy leaves earlier scratch bytes behind it.
    const std::uint32_t bytes = ((*cursor)->w0 + 1) & 0xFFu;
    const std::uint32_t address = state->rsp->fromSegmented((*cursor)->w1) & 0xFFFFF8u;
    if (!state->inRDRAM(address, bytes)) {
        return;
    }
    std::memcpy(state->rsp->objectScratch, state->fromRDRAM(address), bytes);
    GBI::loadObjectTexture(state, state->rsp->objectScratch);
}

// The 2D tables' texture rectangle needs the RDP-half command that carries
// its coordinates right after it.
template <std::uint8_t Half>
void textureRectangleWithHalf(State* state, DisplayList** cursor) {
    // The next command is checked to lie in guest memory before its opcode is read. If either test
    // fails, nothing is drawn.
    if (state->inRDRAM(static_cast<std::uint64_t>(reinterpret_cast<std::uint8_t*>(*cursor + 1) - state->rdram),
                       sizeof(DisplayList)) &&
        (*cursor)[1].w0Bits(24, 8) == Half) {
        gbi::textureRectangle(state, cursor);
    }
}

void resetObjects(State* state) {
    state->rsp->extraDrawValue = 0;
    std::fill(std::begin(state->rsp->objectStatus), std::end(state->rsp->objectStatus), 0u);
}

} // namespace

void GBI::loadObjectTexture(State* state, const std::uint8_t* record) {
    const std::uint32_t type = Rdram::wordAt(record, 0);
    const std::uint32_t image = Rdram::wordAt(record, 4);
    const std::uint32_t tmem = Rdram::halfAt(record, 8);
    const std::uint32_t n = Rdram::halfAt(record, 10);
    const std::uint32_t m = Rdram::halfAt(record, 12);
    const std::uint32_t statusId = Rdram::halfAt(record, 14);
    const std::uint32_t flag = Rdram::wordAt(record, 16);
    const std::uint32_t mask = Rdram::wordAt(record, 20);
    // Four status words exist; the index keeps to them.
    std::uint32_t& status = state->rsp->objectStatus[(statusId >> 2) & 3u];
    // Matching bits under the mask mean the texture was already loaded, and the load is skipped.
    // With mask 0xFF and flag 0x12, status 0x3400 becomes 0x3412, and the same record then does
    // nothing. A flag with bits outside the mask never matches.
    if (flag == (mask & status)) {
        return;
    }
    status = (flag & mask) | (status & ~mask);
    RSP& rsp = *state->rsp;
    RDP& rdp = *state->rdp;
    rdp.setTextureImage(0, 2, static_cast<std::uint16_t>(n + 1), rsp.fromSegmentedUnmasked(image));
    const auto s =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>((type >> 16) & 0xFFu)));
    // The signed byte acts as a mask: -1 keeps n + 1, 0 clears it. Shifted by 7 and read from bit
    // 9, n + 1 = 16 gives a line of 4 words. It should be a multiple of 4, or its low bits mix
    // into the TMEM address.
    const std::uint32_t f = (((n + 1) & s) << 7) | tmem;
    const std::uint32_t e = ((type << 8) & 0xFF0000u) | f;
    rdp.setTile(7, static_cast<std::uint8_t>((e >> 21) & 7u), static_cast<std::uint8_t>((e >> 19) & 3u),
                static_cast<std::uint16_t>((e >> 9) & 0x1FFu), static_cast<std::uint16_t>(f & 0x1FFu), 0, 0, 0, 0, 0, 0,
                0);
    const auto h = static_cast<std::uint16_t>(((n * 4) & 0xFFFu) | (m >> 12));
    const auto last = static_cast<std::uint16_t>(m & 0xFFFu);
    // Any other type loads nothing, though the status word and tile 7 have been changed by then.
    switch (type & 0x3Fu) {
    case 0x30: rdp.loadTLUT(7, 0, 0, h, 0); break;
    case 0x34: rdp.loadTile(7, 0, 0, h, last); break;
    case 0x33: rdp.loadBlock(7, 0, 0, h, last); break;
    default: break;
    }
}

void GBI::setupS2DEX(GBI& gbi) {
    gbi::setF3DConstants(gbi);
    auto& h = gbi.handlers;
    h[0x00] = &GBI::spNoOp;
    h[0x01] = &scaledBackground;
    h[0x02] = &copyBackground;
    h[0x06] = [](State* s, DisplayList** c) { gbi::displayList(s, c, b(**c, 16, 1) != 0); };
    h[0xAF] = &gbi::loadUCode;
    h[0xB1] = [](State* s, DisplayList** c) { s->rsp->setExtraDrawValue((*c)->w1); };
    h[0xB3] = &gbi::rdpHalf2;
    h[0xB4] = &gbi::rdpHalf1;
    h[0xB8] = &gbi::endDisplayList;
    h[0xB9] = [](State* s, DisplayList** c) { s->rsp->setOtherModeLow(b(**c, 0, 8), b(**c, 8, 8), (*c)->w1); };
    h[0xBA] = [](State* s, DisplayList** c) { s->rsp->setOtherModeHigh(b(**c, 0, 8), b(**c, 8, 8), (*c)->w1); };
    // Move-word index 8 is ignored in this table; the other indices go to the shared handler.
    h[0xBC] = [](State* s, DisplayList** c) {
        if (b(**c, 0, 8) != 8) {
            gbi::f3dMoveWord(s, c);
        }
    };
    for (std::uint32_t opcode = 0xC1; opcode <= 0xC4; opcode++) {
        h[opcode] = &objectLoad;
    }
    h[0xE4] = &textureRectangleWithHalf<0xB4>;
    gbi::installImages(gbi);
    // Only the extra draw value is cleared per task, so object status words carry over, unlike in
    // the second table below.
    gbi.taskReset = [](State* s) { s->rsp->extraDrawValue = 0; };
    gbi.listReset = nullptr;
}

void GBI::setupS2DEX2(GBI& gbi) {
    gbi::setF3DEX2Constants(gbi);
    auto& h = gbi.handlers;
    for (std::uint32_t opcode = 0x05; opcode <= 0x08; opcode++) {
        h[opcode] = &objectLoad;
    }
    h[0x09] = &scaledBackground;
    h[0x0A] = &copyBackground;
    h[0x0B] = [](State* s, DisplayList** c) { s->rsp->setExtraDrawValue((*c)->w1); };
    h[0xDB] = [](State* s, DisplayList** c) {
        // The same index is ignored as in the first table, but here it sits in bits 16 to 23.
        if (b(**c, 16, 8) != 8) {
            gbi::f3dex2MoveWord(s, c);
        }
    };
    h[0xDD] = &gbi::loadUCode;
    h[0xDE] = [](State* s, DisplayList** c) { gbi::displayList(s, c, b(**c, 16, 1) != 0); };
    h[0xDF] = &gbi::endDisplayList;
    h[0xE0] = &GBI::spNoOp;
    h[0xE1] = &gbi::rdpHalf1;
    h[0xF1] = &gbi::rdpHalf2;
    h[0xE2] = [](State* s, DisplayList** c) {
        std::uint32_t length, shift;
        gbi::otherModeFields(**c, length, shift);
        s->rsp->setOtherModeLow(length, shift, (*c)->w1);
    };
    h[0xE3] = [](State* s, DisplayList** c) {
        std::uint32_t length, shift;
        gbi::otherModeFields(**c, length, shift);
        s->rsp->setOtherModeHigh(length, shift, (*c)->w1);
    };
    h[0xE4] = &textureRectangleWithHalf<0xE1>;
    h[0xEF] = [](State* s, DisplayList** c) { s->rsp->setOtherMode(b(**c, 0, 24), (*c)->w1); };
    gbi::installImages(gbi);
    // Clearing the status words at every task and list makes objects with a nonzero flag load
    // again.
    gbi.taskReset = &resetObjects;
    gbi.listReset = &resetObjects;
}

} // namespace Lanth
