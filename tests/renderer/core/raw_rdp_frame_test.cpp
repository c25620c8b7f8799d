// Raw RDP command lists, each the console's own command words, run through
// the renderer application as a raw stream; the frame must be the picture the
// console's rules give, bit for bit, in guest memory after render to RAM and
// in the colour image's render target.

#include "../shaders/combiner_cycles.hpp"
#include "raw_rdp_frame.hpp"
#include "../shaders/shader_program_model.hpp"
#include "texture_filter_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace raw_rdp_frame_cases {
namespace {

using namespace Lanth::test;
using Words = rdp::Words;

constexpr int Width = RawRDPApplication::Width;
constexpr int Height = RawRDPApplication::Height;
constexpr std::uint32_t TextureAddress = 0x2000;
constexpr std::uint32_t PaletteAddress = 0x3000;
constexpr std::uint16_t Black = 0x0001;
constexpr std::uint16_t Red = 0xF801;
constexpr std::uint16_t Blue = 0x003F;
constexpr std::uint16_t Green = 0x07C1;

// Other-mode H: cycle type, texture filter, palette type and the RGB dither.
constexpr std::uint32_t OneCycle = 0u << 20;
constexpr std::uint32_t TwoCycle = 1u << 20;
constexpr std::uint32_t CopyMode = 2u << 20;
constexpr std::uint32_t Bilerp = 2u << 12;
constexpr std::uint32_t Average = 3u << 12;
constexpr std::uint32_t PaletteRGBA16 = 2u << 14;
constexpr std::uint32_t MagicSquare = 0u << 6;
constexpr std::uint32_t Bayer = 1u << 6;
constexpr std::uint32_t NoDither = 3u << 6 | 3u << 4;
// Other-mode H bits 4-5: the alpha dither.
constexpr std::uint32_t AlphaPattern = 0u << 4;
constexpr std::uint32_t AlphaNotPattern = 1u << 4;
constexpr std::uint32_t NoAlphaDither = 3u << 4;
// Other-mode L: force blend, and pixel over memory by the pixel's alpha in
// both cycles, or in the first only (the second passes it on).
constexpr std::uint32_t ForceBlend = 1u << 14;
constexpr std::uint32_t PixelOverMemory = 1u << 22 | 1u << 20;
constexpr std::uint32_t PixelOverMemoryFirstCycle = 1u << 22;

using Picture = std::vector<Pixel>;

Picture filled(Pixel pixel) {
    return Picture(static_cast<std::size_t>(Width * Height), pixel);
}
Picture filled(std::uint16_t word) {
    return filled(Pixel::fromWord(word));
}

Pixel& at(Picture& picture, int x, int y) {
    return picture[static_cast<std::size_t>(y * Width + x)];
}

// Pixels (x, y) of [left, left + w) x [top, top + h) set by pixel(x, y).
void paint(Picture& picture, int left, int top, int w, int h, const std::function<Pixel(int, int)>& pixel) {
    for (int y = top; y < top + h; y++) {
        for (int x = left; x < left + w; x++) {
            at(picture, x, y) = pixel(x, y);
        }
    }
}

// A picture of one colour with a square from (16, 16) whose pixel (i, j) is given.
Picture squareOver(std::uint16_t background, int size, const std::function<Pixel(int, int)>& pixel) {
    Picture picture = filled(background);
    paint(picture, 16, 16, size, size, [&](int x, int y) { return pixel(x - 16, y - 16); });
    return picture;
}

// A 4 x 4 RGBA16 image of 0x2000 loaded into TMEM 0 and tile 0 set over it
// with the given second set-tile word.
Words load4x4(std::uint32_t tileWord) {
    return {0x3D100003u, 0x00002000u, 0x35100200u, 0x07000000u, 0x26000000u, 0x00000000u, 0x34000000u,
            0x0700C00Cu, 0x28000000u, 0x00000000u, 0x35100200u, tileWord,    0x32000000u, 0x0000C00Cu};
}

using Cycle = CombinerCycle;

Words combine(const Cycle& first, const Cycle& second) {
    const CombinerWords words = combinerWords(first, second);
    return rdp::combine(words.low, words.high);
}

// PRIM with PRIM's alpha; TEXEL0 with full alpha; TEXEL0 with its alpha.
constexpr Cycle Primitive{15, 8, 31, 3, 7, 7, 7, 3};
constexpr Cycle Texel{15, 8, 31, 1, 7, 7, 7, 6};
constexpr Cycle TexelWithAlpha{15, 8, 31, 1, 7, 7, 7, 1};

// A rectangle of pixels [x, x + w) x [y, y + h) in one- or two-cycle mode.
Words rectangle(int x, int y, int w, int h) {
    return rdp::fillRect(static_cast<std::uint32_t>(x * 4), static_cast<std::uint32_t>(y * 4),
                         static_cast<std::uint32_t>((x + w) * 4), static_cast<std::uint32_t>((y + h) * 4));
}

// A textured rectangle of pixels [x, x + w) x [y, y + h), tile 0 from (s, t)
// in s10.5 at steps in s5.10; in copy mode the last pixel is included.
Words textured(int x, int y, int w, int h, std::int32_t s, std::int32_t t, std::int32_t dsdx, std::int32_t dtdy,
               bool copy = false) {
    const int end = copy ? 1 : 0;
    return rdp::textureRect(static_cast<std::uint32_t>(x * 4), static_cast<std::uint32_t>(y * 4),
                            static_cast<std::uint32_t>((x + w - end) * 4),
                            static_cast<std::uint32_t>((y + h - end) * 4), s, t, dsdx, dtdy);
}

// The console's dither of an 8-bit channel into five bits at pixel (x, y):
// one step more where the three low bits exceed the matrix's value.
std::uint32_t dithered(std::uint32_t channel, std::uint32_t pattern, int x, int y) {
    const std::uint32_t matrix =
        Lanth::model::dither(pattern, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0);
    return std::min((channel >> 3) + ((channel & 7) > matrix ? 1u : 0u), 31u);
}

Pixel dithered(const filter::Texel& c, std::uint32_t pattern, int x, int y, std::uint32_t alphaBit) {
    return {dithered(static_cast<std::uint32_t>(c[0]), pattern, x, y),
            dithered(static_cast<std::uint32_t>(c[1]), pattern, x, y),
            dithered(static_cast<std::uint32_t>(c[2]), pattern, x, y), alphaBit};
}

struct Row {
    const char* name = "";
    // Halfwords written to guest memory (address, value) before the list runs.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> memory;
    Words words;
    std::function<Picture()> expected;
    // The colour image's pixel size, and the bilinear rather than the three-point filter.
    std::uint32_t siz = 2;
    bool bilinear = false;
    // Which pixels are held to the picture; all when empty.
    std::function<bool(int, int)> checked;
    // The row samples a copy of an image the frame drew: it runs at two and
    // three times the original resolution too, and each time also without
    // render to RAM, when only the GPU's copy holds the image.
    bool sampledCopy = false;
};

Row named(const char* name) {
    Row row;
    row.name = name;
    return row;
}

// The pixels a row with a raw triangle over the lower-left half of the square
// at (left, top) holds to the picture: inside the triangle by a pixel's margin
// from its slanted edge, and all outside the square.
std::function<bool(int, int)> clearOfTheSlantedEdge(int left, int top, int size) {
    return [=](int x, int y) {
        const bool square = x >= left && x < left + size && y >= top && y < top + size;
        return !square || x - left + 1 < y - top;
    };
}

// The same for two triangles.
std::function<bool(int, int)> clearOfTheSlantedEdges(int left0, int left1, int top, int size) {
    return [first = clearOfTheSlantedEdge(left0, top, size),
            second = clearOfTheSlantedEdge(left1, top, size)](int x, int y) { return first(x, y) && second(x, y); };
}

Words list(std::initializer_list<Words> parts) {
    Words all;
    for (const Words& part : parts) {
        rdp::append(all, part);
    }
    rdp::append(all, rdp::fullSync());
    return all;
}

// Halfwords from `address` on, one after another.
std::vector<std::pair<std::uint32_t, std::uint16_t>> halves(std::uint32_t address,
                                                            const std::vector<std::uint16_t>& values) {
    std::vector<std::pair<std::uint32_t, std::uint16_t>> all;
    for (std::size_t i = 0; i < values.size(); i++) {
        all.emplace_back(address + 2 * static_cast<std::uint32_t>(i), values[i]);
    }
    return all;
}

// Texel (i, j) of the 4 x 4 checkers.
std::uint16_t checker(int i, int j) {
    return (i + j) % 2 == 0 ? Red : Blue;
}
std::uint16_t redGreen(int i, int j) {
    return (i + j) % 2 == 0 ? Red : Green;
}

std::vector<std::uint16_t> image4x4(std::uint16_t (*texel)(int, int)) {
    std::vector<std::uint16_t> all;
    for (int j = 0; j < 4; j++) {
        for (int i = 0; i < 4; i++) {
            all.push_back(texel(i, j));
        }
    }
    return all;
}

// The red and green checker as the filter model's tile, wrapped every four texels.
filter::Tile redGreenTile() {
    filter::Tile tile;
    tile.texels = image4x4(redGreen);
    tile.width = 4;
    tile.s = {0, 2, 3};
    tile.t = {0, 2, 3};
    return tile;
}

// Tile 0 over the 4 x 4 image, wrapping every four texels on both axes.
constexpr std::uint32_t WrapFour = 2u << 14 | 2u << 4;

// `entries` 16-bit palette entries from PaletteAddress to TMEM 0x800.
Words loadPalette(std::uint32_t entries) {
    return {0x3D100000u, PaletteAddress,
            0x35000100u, 0x07000000u,
            0x30000000u, 0x07000000u | (entries - 1) << 14,
            0x27000000u, 0};
}

// A 4 x 4 CI8 image at TextureAddress to TMEM 0, one word a row, and tile 0
// over it wrapping every four texels.
Words loadCI8() {
    Words words = rdp::loadTexture(TextureAddress, 4, 4, 1, rdp::CI8);
    rdp::append(words, rdp::renderTile(1, WrapFour, 4, 4, rdp::CI8));
    return words;
}

// Texel (i, j) of a 16 x 4 colour-indexed image: an index of its own in
// each column of a row, the rows turned by different amounts, so that a
// texel taken from the wrong row or column shows.
std::uint32_t indexAt(int i, int j) {
    return static_cast<std::uint32_t>((i + 5 * j) % 16);
}

// The 16 x 4 image in guest memory from TextureAddress: 4-bit indices two a
// byte (the first in the high nibble), or 8-bit ones.
std::vector<std::pair<std::uint32_t, std::uint16_t>> indexedImage(std::uint32_t siz) {
    std::vector<std::uint8_t> bytes;
    for (int j = 0; j < 4; j++) {
        for (int i = 0; i < 16; i += siz == 0 ? 2 : 1) {
            bytes.push_back(
                static_cast<std::uint8_t>(siz == 0 ? indexAt(i, j) << 4 | indexAt(i + 1, j) : indexAt(i, j)));
        }
    }
    std::vector<std::uint16_t> values;
    for (std::size_t k = 0; k < bytes.size(); k += 2) {
        values.push_back(static_cast<std::uint16_t>(bytes[k] << 8 | bytes[k + 1]));
    }
    return halves(TextureAddress, values);
}

// The 16 x 4 image loaded as bytes (a 4-bit image is loaded as 8-bit, two
// texels a byte, as games load one) and tile 0 over it as CI4 or CI8,
// wrapping every 16 texels and 4 rows.
Words loadIndexed(std::uint32_t siz) {
    const std::uint32_t rowBytes = siz == 0 ? 8 : 16;
    Words words = rdp::loadTexture(TextureAddress, rowBytes, 4, rowBytes / 8, rdp::CI8);
    rdp::append(words, rdp::renderTile(rowBytes / 8, 2u << 14 | 4u << 4, 16, 4, siz == 0 ? rdp::CI4 : rdp::CI8));
    return words;
}

// The same image loaded by one block of 16-bit texels (dxt 2048 / words a
// row), as the standard library's macros load 4- and 8-bit images.
Words loadIndexedBlock(std::uint32_t siz) {
    const std::uint32_t line = siz == 0 ? 1 : 2;
    const std::uint32_t texels16 = 4 * line * 4;
    const std::uint32_t dxt = (2048 + line - 1) / line;
    Words words = {0x3D500000u, TextureAddress,
                   0x35500000u, 0x07000000u,
                   0x26000000u, 0,
                   0x33000000u, 0x07000000u | (texels16 - 1) << 12 | dxt,
                   0x28000000u, 0};
    rdp::append(words, rdp::renderTile(line, 2u << 14 | 4u << 4, 16, 4, siz == 0 ? rdp::CI4 : rdp::CI8));
    return words;
}

// Sixteen RGBA16 palette entries, each its own colour, all with the alpha bit.
std::uint16_t paletteEntry(std::uint32_t index) {
    return static_cast<std::uint16_t>((2 * index) << 11 | (31 - 2 * index) << 6 | (index * 7 % 32) << 1 | 1u);
}

// The sixteen entries that follow them, 4-bit palette 1: odd reds where
// palette 0's are even, so that a read of the wrong palette shows.
std::uint16_t secondPaletteEntry(std::uint32_t index) {
    return static_cast<std::uint16_t>((31 - 2 * index) << 11 | (index * 3 % 32) << 6 | (2 * index + 1) << 1 | 1u);
}

// An image the frame draws itself at FrameImage before it draws into the
// shown one: the 16 x 4 image of 4-bit indices as a 16-bit image 4 pixels
// wide (four indices a pixel) or an 8-bit one 8 pixels wide (two a pixel),
// the first index in the high nibble, each pixel a fill of its own; or of
// 8-bit indices, a 16-bit image 8 pixels wide (two a pixel, the first in the
// high byte).
constexpr std::uint32_t FrameImage = 0x140000;

Words drawnIndexedImage(std::uint32_t siz, std::uint32_t indexBits = 4) {
    const std::uint32_t perPixel = (siz == 2 ? 16 : 8) / indexBits;
    const std::uint32_t width = 16 / perPixel;
    const std::uint32_t fmt = siz == 2 ? 0 : 2;
    Words words = {0x3F000000u | fmt << 21 | siz << 19 | (width - 1), FrameImage};
    for (std::uint32_t y = 0; y < 4; y++) {
        for (std::uint32_t x = 0; x < width; x++) {
            std::uint32_t value = 0;
            for (std::uint32_t k = 0; k < perPixel; k++) {
                value = value << indexBits | indexAt(static_cast<int>(x * perPixel + k), static_cast<int>(y));
            }
            const std::uint32_t word = siz == 2 ? value << 16 | value : value * 0x01010101u;
            rdp::append(words, {rdp::fillColor(word), rdp::fillRect(x * 4, y * 4, x * 4, y * 4), rdp::pipeSync()});
        }
    }
    rdp::append(words, {0x3F100000u | (RawRDPApplication::Width - 1), RawRDPApplication::ColorImage});
    return words;
}

// Guest memory before such a row: nothing of the image until the frame
// draws it, and palettes 0 and 1 to load.
std::vector<std::pair<std::uint32_t, std::uint16_t>> drawnImageMemory() {
    std::vector<std::pair<std::uint32_t, std::uint16_t>> memory = halves(FrameImage, std::vector<std::uint16_t>(32, 0));
    for (std::uint32_t i = 0; i < 32; i++) {
        memory.emplace_back(PaletteAddress + 2 * i, i < 16 ? paletteEntry(i) : secondPaletteEntry(i - 16));
    }
    return memory;
}

// How a game loads that image's 32 bytes: a tile of bytes (as the standard
// library loads a 4-bit tile), a tile of 16-bit texels, or one block of
// 16-bit texels; then tile 0 over it as CI4 of the given palette, wrapping
// every 16 texels and 4 rows.
enum class ImageLoad { Bytes, Halves, Block };

Words loadDrawnImage(ImageLoad load, std::uint32_t palette, std::uint32_t format = rdp::CI4) {
    Words words;
    switch (load) {
    case ImageLoad::Bytes: words = rdp::loadTexture(FrameImage, 8, 4, 1, rdp::CI8); break;
    case ImageLoad::Halves: words = rdp::loadTexture(FrameImage, 4, 4, 1, rdp::RGBA16); break;
    case ImageLoad::Block:
        words = {0x3D500000u, FrameImage, 0x35500000u, 0x07000000u,
                 0x26000000u, 0,          0x33000000u, 0x07000000u | 15u << 12 | 2048u,
                 0x28000000u, 0};
        break;
    }
    rdp::append(words, rdp::renderTile(1, palette << 20 | 2u << 14 | 4u << 4, 16, 4, format));
    return words;
}

// The reads of such an image through tile 0 and an RGBA16 palette, at one
// texel a pixel: a copy-mode rectangle and raw triangle, then a one-cycle
// rectangle and triangle.
Words drawnImageReads() {
    Words words;
    rdp::append(words, {rdp::otherMode(CopyMode | PaletteRGBA16, 0), textured(16, 16, 16, 4, 0, 0, 4096, 1024, true),
                        rdp::texturedTriangle(16, 32, 16, 0.0, 0.0, 1.0), rdp::pipeSync(),
                        rdp::otherMode(OneCycle | PaletteRGBA16 | NoDither, 0), combine(Texel, Texel),
                        textured(48, 16, 16, 4, 0, 0, 1024, 1024), rdp::texturedTriangle(48, 32, 16, 0.0, 0.0, 1.0)});
    return words;
}

// Their picture: every pixel the palette word `entry` gives its texel's index.
Picture drawnImageReadsPicture(std::uint16_t (*entry)(std::uint32_t)) {
    Picture picture = filled(Black);
    const auto texel = [entry](int i, int j) { return Pixel::fromWord(entry(indexAt(i % 16, j % 4))); };
    for (const int left : {16, 48}) {
        paint(picture, left, 16, 16, 4, [&](int x, int y) { return texel(x - left, y - 16); });
        paint(picture, left, 32, 16, 16, [&](int x, int y) { return texel(x - left, y - 32); });
    }
    return picture;
}

// The console's three-point filter of the clamped 2 x 2 image at texel
// coordinate (s, t), each channel's top five bits.
Pixel threePoint(double s, double t) {
    filter::Tile tile;
    tile.texels = {0x0000, Red, Blue, Green};
    tile.width = 2;
    tile.s = {2, 0, 1};
    tile.t = {2, 0, 1};
    const filter::Texel color = filter::sample(tile, filter::Filter::ThreePoint, s, t);
    return {filter::fiveBits(color[0]), filter::fiveBits(color[1]), filter::fiveBits(color[2]), 1};
}

// The filters at fractions 4/32, 8/32 and 16/32 on both axes, each over an
// 8 x 8 square at one texel per pixel.
Row filterFractions(const char* name, filter::Filter filter, std::uint32_t mode, bool bilinear,
                    std::vector<std::int32_t> fractions) {
    Row row = named(name);
    row.memory = halves(TextureAddress, image4x4(redGreen));
    row.bilinear = bilinear;
    Words words = rdp::blackImage();
    rdp::append(words, load4x4(WrapFour));
    rdp::append(words, rdp::otherMode(OneCycle | mode | NoDither, 0));
    rdp::append(words, combine(Texel, Texel));
    for (std::size_t k = 0; k < fractions.size(); k++) {
        rdp::append(words, textured(16 + 16 * static_cast<int>(k), 16, 8, 8, fractions[k], fractions[k], 1024, 1024));
    }
    rdp::append(words, rdp::fullSync());
    row.words = words;
    row.expected = [filter, fractions] {
        Picture picture = filled(Black);
        const filter::Tile tile = redGreenTile();
        for (std::size_t k = 0; k < fractions.size(); k++) {
            const int left = 16 + 16 * static_cast<int>(k);
            paint(picture, left, 16, 8, 8, [&](int x, int y) {
                const double f = fractions[k] / 32.0;
                const filter::Texel c = filter::sample(tile, filter, x - left + f, y - 16 + f);
                return Pixel{filter::fiveBits(c[0]), filter::fiveBits(c[1]), filter::fiveBits(c[2]), 1};
            });
        }
        return picture;
    };
    return row;
}

// Pixel over memory by alpha 0, 8, 128, 248 and 255, white and black pixels,
// over a black left half and a white right half: 8 x 8 squares, a row of four
// per alpha (white, black over black; white, black over white).
constexpr std::uint32_t BlendAlphas[] = {0, 8, 128, 248, 255};

int blendLeft(int column) {
    return column < 2 ? 16 + 16 * column : 176 + 16 * (column - 2);
}
int blendTop(int alpha) {
    return 16 + 16 * alpha;
}

// The console's blender of one channel in one cycle of pixel over memory:
// (P x (A >> 3) + M x ((~A >> 3) + 1)) >> 5, and at alpha 255 the pixel whole.
std::uint32_t blended(std::uint32_t pixel, std::uint32_t memory, std::uint32_t alpha) {
    if (alpha == 255) {
        return pixel;
    }
    return (pixel * (alpha >> 3) + memory * (((~alpha & 0xFFu) >> 3) + 1)) >> 5;
}

// The same blend in the first of two cycles, which blends at alpha 255 too.
std::uint32_t blendedFirstOfTwo(std::uint32_t pixel, std::uint32_t memory, std::uint32_t alpha) {
    return (pixel * (alpha >> 3) + memory * (((~alpha & 0xFFu) >> 3) + 1)) >> 5;
}

Row blender(const char* name, std::uint32_t siz, std::uint32_t dither) {
    const bool wide = siz == 3;
    const std::uint32_t black = wide ? 0x000000FFu : 0x00010001u;
    const std::uint32_t white = 0xFFFFFFFFu;
    Row row = named(name);
    row.siz = siz;
    Words words = rdp::clearedImage(0, siz, black);
    rdp::append(words, {rdp::fillColor(white), {0x364FC3BCu, 0x002C0000u}, rdp::pipeSync()});
    rdp::append(words, rdp::otherMode(OneCycle | dither | 3u << 4, ForceBlend | PixelOverMemory));
    rdp::append(words, combine(Primitive, Primitive));
    for (int k = 0; k < 5; k++) {
        for (int column = 0; column < 4; column++) {
            const std::uint32_t rgb = column % 2 == 0 ? 0xFFFFFF00u : 0u;
            rdp::append(words, rdp::primColor(rgb | BlendAlphas[k]));
            rdp::append(words, rectangle(blendLeft(column), blendTop(k), 8, 8));
        }
    }
    rdp::append(words, rdp::fullSync());
    row.words = words;
    row.expected = [wide, dither] {
        Picture picture(static_cast<std::size_t>(Width * Height));
        for (int y = 0; y < Height; y++) {
            for (int x = 0; x < Width; x++) {
                at(picture, x, y) = wide ? (x < 176 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255})
                                         : Pixel::fromWord(x < 176 ? 0x0001 : 0xFFFF);
            }
        }
        for (int k = 0; k < 5; k++) {
            const std::uint32_t alpha = BlendAlphas[k];
            for (int column = 0; column < 4; column++) {
                const std::uint32_t p = column % 2 == 0 ? 255 : 0;
                // White memory of a 16-bit image enters as 31 << 3.
                const std::uint32_t m = column < 2 ? 0 : wide ? 255 : Pixel::asMemory(31);
                const std::uint32_t c = blended(p, m, alpha);
                paint(picture, blendLeft(column), blendTop(k), 8, 8, [&](int x, int y) {
                    if (wide) {
                        return Pixel{c, c, c, alpha};
                    }
                    const std::uint32_t five = dithered(c, dither >> 6, x, y);
                    // The alpha bit as the read-back keeps it: bit 2 of the alpha's three low bits.
                    return Pixel{five, five, five, (alpha & 7) >> 2};
                });
            }
        }
        return picture;
    };
    return row;
}

// A white, a grey and a red pixel by alpha 8, 13, 128 and 248 over grey
// memory of 0, 57, 128, 200 and 255: a band 64 pixels wide per memory value,
// in it an 8 x 8 square per colour (columns) and alpha (rows). A 16-bit image
// keeps the memory in five bits, which the blender reads shifted left by three.
constexpr std::uint32_t MemoryValues[] = {0, 57, 128, 200, 255};
constexpr std::uint32_t MemoryAlphas[] = {8, 13, 128, 248};
constexpr std::uint32_t MemoryColors[] = {0xFFFFFF00u, 0x80808000u, 0xFF000000u};

int memoryLeft(int band, int color) {
    return 64 * band + 4 + 20 * color;
}
int memoryTop(int alpha) {
    return 16 + 16 * alpha;
}

Row blenderOverMemory(const char* name, std::uint32_t siz, std::uint32_t dither) {
    const bool wide = siz == 3;
    Row row = named(name);
    row.siz = siz;
    Words words = rdp::clearedImage(0, siz, wide ? 0x000000FFu : 0x00010001u);
    for (int band = 0; band < 5; band++) {
        const std::uint32_t m = MemoryValues[band];
        const std::uint32_t five = m >> 3;
        const std::uint32_t half = five << 11 | five << 6 | five << 1 | 1u;
        const std::uint32_t fill = wide ? (m << 24 | m << 16 | m << 8 | 0xFFu) : (half << 16 | half);
        rdp::append(words, {rdp::fillColor(fill),
                            rdp::fillRect(static_cast<std::uint32_t>(64 * band * 4), 0,
                                          static_cast<std::uint32_t>((64 * band + 63) * 4), (Height - 1) * 4),
                            rdp::pipeSync()});
    }
    rdp::append(words, rdp::otherMode(OneCycle | dither | 3u << 4, ForceBlend | PixelOverMemory));
    rdp::append(words, combine(Primitive, Primitive));
    for (int band = 0; band < 5; band++) {
        for (int k = 0; k < 4; k++) {
            for (int color = 0; color < 3; color++) {
                rdp::append(words, rdp::primColor(MemoryColors[color] | MemoryAlphas[k]));
                rdp::append(words, rectangle(memoryLeft(band, color), memoryTop(k), 8, 8));
            }
        }
    }
    rdp::append(words, rdp::fullSync());
    row.words = words;
    row.expected = [wide, dither] {
        Picture picture(static_cast<std::size_t>(Width * Height));
        // The memory as the blender reads it.
        const auto memory = [wide](int band) {
            const std::uint32_t m = MemoryValues[band];
            return wide ? m : Pixel::asMemory(m >> 3);
        };
        for (int y = 0; y < Height; y++) {
            for (int x = 0; x < Width; x++) {
                const std::uint32_t m = MemoryValues[x / 64];
                at(picture, x, y) = wide ? Pixel{m, m, m, 255} : Pixel{m >> 3, m >> 3, m >> 3, 1};
            }
        }
        for (int band = 0; band < 5; band++) {
            for (int k = 0; k < 4; k++) {
                const std::uint32_t alpha = MemoryAlphas[k];
                for (int color = 0; color < 3; color++) {
                    const std::uint32_t rgb = MemoryColors[color];
                    const std::uint32_t r = blended(rgb >> 24, memory(band), alpha);
                    const std::uint32_t g = blended((rgb >> 16) & 0xFFu, memory(band), alpha);
                    const std::uint32_t b = blended((rgb >> 8) & 0xFFu, memory(band), alpha);
                    paint(picture, memoryLeft(band, color), memoryTop(k), 8, 8, [&](int x, int y) {
                        if (wide) {
                            return Pixel{r, g, b, alpha};
                        }
                        const std::uint32_t pattern = dither >> 6;
                        return Pixel{dithered(r, pattern, x, y), dithered(g, pattern, x, y), dithered(b, pattern, x, y),
                                     (alpha & 7) >> 2};
                    });
                }
            }
        }
        return picture;
    };
    return row;
}

std::vector<Row> rows() {
    std::vector<Row> all;
    {
        // Bilinear at one texel per pixel from whole s and t: every pixel is its texel.
        Row row = named("BilinearAtThePixelCorner");
        row.memory = halves(TextureAddress, image4x4(checker));
        row.words = list({rdp::blackImage(),
                          load4x4(0x00008020u),
                          {0x2F002CF0u, 0x00000000u},
                          {0x3CFFFFFFu, 0xFFFCFC7Eu},
                          {0x24080080u, 0x00040040u, 0x00000000u, 0x04000400u}});
        row.expected = [] {
            return squareOver(Black, 16, [](int i, int j) { return Pixel::fromWord(checker(i & 3, j & 3)); });
        };
        all.push_back(row);
    }
    {
        // Bilinear of a clamped 2 x 2 image at a quarter texel per pixel, which
        // a hardware sampler addresses: the three-point filter.
        Row row = named("ThreePointFilterOfASamplerTile");
        row.memory = halves(TextureAddress, {0x0000, Red, Blue, Green});
        row.words = list({rdp::blackImage(),
                          {0x3D100001u, 0x00002000u, 0x35100200u, 0x07000000u, 0x26000000u, 0x00000000u, 0x34000000u,
                           0x07004004u, 0x28000000u, 0x00000000u, 0x35100200u, 0x00080200u, 0x32000000u, 0x00004004u},
                          {0x2F002CF0u, 0x00000000u},
                          {0x3CFFFFFFu, 0xFFFCFC7Eu},
                          {0x24050050u, 0x00040040u, 0x00000000u, 0x01000100u}});
        row.expected = [] { return squareOver(Black, 4, [](int i, int j) { return threePoint(i / 4.0, j / 4.0); }); };
        all.push_back(row);
    }
    // The filters' weighted sums round to the nearest step.
    all.push_back(
        filterFractions("ThreePointFilterRoundsItsWeights", filter::Filter::ThreePoint, Bilerp, false, {4, 8, 16}));
    all.push_back(
        filterFractions("BilinearFilterRoundsItsWeights", filter::Filter::Bilinear, Bilerp, true, {4, 8, 16}));
    // The average filter: three-point, and the four texels' mean at the texel's middle.
    all.push_back(filterFractions("AverageFilterIsThreePointWithTheMeanAtTheMiddle", filter::Filter::Average, Average,
                                  false, {8, 16, 24}));
    {
        // Copy mode with alpha compare: texels without the alpha bit leave the blue fill.
        Row row = named("CopyModeWritesOnlyTexelsWithAlpha");
        std::vector<std::uint16_t> texels;
        for (int j = 0; j < 4; j++) {
            texels.insert(texels.end(), {Red, 0x0000, Red, 0x0000});
        }
        row.memory = halves(TextureAddress, texels);
        row.words = list({rdp::blackImage(0x003F003Fu),
                          load4x4(0x00000000u),
                          {0x2F200C00u, 0x00000001u},
                          {0x2404C04Cu, 0x00040040u, 0x00000000u, 0x10000400u}});
        row.expected = [] {
            return squareOver(Blue, 4, [](int i, int) { return Pixel::fromWord(i % 2 == 0 ? Red : Blue); });
        };
        all.push_back(row);
    }
    {
        // 1 x PRIM + ENV: red 400 and green 300 in the combiner's nine bits, blue 100.
        Row row = named("CombinerWrapsInNineBits");
        row.words = list({rdp::blackImage(),
                          {0x2F000CF0u, 0x00000000u},
                          {0x3C61FEC3u, 0xFFFEFD7Eu},
                          rdp::primColor(0xC89600FFu),
                          rdp::envColor(0xC89664FFu),
                          {0x36080080u, 0x00040040u}});
        row.expected = [] { return squareOver(Black, 16, [](int, int) { return Pixel{0, 31, 100 >> 3, 1}; }); };
        all.push_back(row);
    }
    {
        // Cycle 0's nine-bit result reaches cycle 1 unclamped. C is PRIM's
        // alpha, 255, which scales by 255/256 ((v x 255 + 0x80) >> 8 is v - 1
        // for v from 129 to 255 and v for -127 to 128):
        // PRIM x 1 + ENV is (299, 60, 0), minus ENV (199, 40, 0), times 1
        // (198, 40, 0); PRIM - ENV is (-50, 159, 0), times 1 plus ENV (50, 198, 0).
        Row row = named("TwoCycleCombinerCarriesTheNineBitValue");
        const Cycle sum{3, 8, 10, 5, 7, 7, 7, 6};
        const Cycle difference{3, 5, 10, 7, 7, 7, 7, 6};
        const Cycle lessEnv{0, 5, 10, 7, 7, 7, 7, 0};
        const Cycle plusEnv{0, 8, 10, 5, 7, 7, 7, 0};
        row.words = list({rdp::blackImage(), rdp::otherMode(TwoCycle | NoDither, 0), combine(sum, lessEnv),
                          rdp::primColor(0xC82800FFu), rdp::envColor(0x641400FFu), rectangle(16, 16, 16, 16),
                          combine(difference, plusEnv), rdp::primColor(0x32C800FFu), rectangle(48, 16, 16, 16)});
        row.expected = [] {
            Picture picture = filled(Black);
            paint(picture, 16, 16, 16, 16, [](int, int) { return Pixel{198 >> 3, 40 >> 3, 0, 1}; });
            paint(picture, 48, 16, 16, 16, [](int, int) { return Pixel{50 >> 3, 198 >> 3, 0, 1}; });
            return picture;
        };
        all.push_back(row);
    }
    {
        // Alpha = TEXEL0 x LOD_FRACTION in one-cycle mode, blended over memory
        // by that alpha: full, so 1/32 of the black memory shows (255 x 31 / 32 = 247).
        Row row = named("OneCycleLODFractionIsFull");
        row.memory = halves(TextureAddress, std::vector<std::uint16_t>(16, Red));
        row.words = list({rdp::blackImage(),
                          load4x4(0x00000000u),
                          {0x2F000CF0u, 0x00404040u},
                          {0x3CFF91FFu, 0xFF20FE7Fu},
                          {0x24080080u, 0x00040040u, 0x00000000u, 0x04000400u}});
        row.expected = [] { return squareOver(Black, 16, [](int, int) { return Pixel{247 >> 3, 0, 0, 1}; }); };
        all.push_back(row);
    }
    // The blender's 5-bit factors, in a 32-bit image and in a dithered 16-bit one.
    all.push_back(blender("BlenderWeighsByFiveBitFactors", 3, NoDither));
    all.push_back(blender("BlenderInFiveBitFactorsThenTheDither", 2, MagicSquare));
    // The blender over memory colours between black and white.
    all.push_back(blenderOverMemory("BlenderOverAnyMemory", 3, NoDither));
    all.push_back(blenderOverMemory("BlenderOverAnyMemoryThenTheDither", 2, MagicSquare));
    {
        // White at alpha 64 over 16-bit memory of five bits 4 and 16, which
        // the blender reads as 32 and 128: (255 x 8 + 32 x 24) >> 5 = 87,
        // five bits 10 (the console's picture), and 159, five bits 19.
        Row row = named("SixteenBitMemoryEntersTheBlenderAsItsFiveBitsShifted");
        const std::uint32_t fives[] = {4, 16};
        Words words = rdp::blackImage();
        for (int band = 0; band < 2; band++) {
            const std::uint32_t c = fives[band];
            const std::uint32_t half = c << 11 | c << 6 | c << 1 | 1u;
            rdp::append(words, {rdp::fillColor(half << 16 | half),
                                rdp::fillRect(static_cast<std::uint32_t>(160 * band * 4), 0,
                                              static_cast<std::uint32_t>((160 * band + 159) * 4), (Height - 1) * 4),
                                rdp::pipeSync()});
        }
        rdp::append(words, {rdp::otherMode(OneCycle | NoDither, ForceBlend | PixelOverMemory),
                            combine(Primitive, Primitive), rdp::primColor(0xFFFFFF40u), rectangle(16, 16, 16, 16),
                            rectangle(176, 16, 16, 16), rdp::fullSync()});
        row.words = words;
        row.expected = [fives] {
            Picture picture(static_cast<std::size_t>(Width * Height));
            for (int y = 0; y < Height; y++) {
                for (int x = 0; x < Width; x++) {
                    const std::uint32_t c = fives[x / 160];
                    at(picture, x, y) = Pixel{c, c, c, 1};
                }
            }
            EXPECT_EQ(blended(255, Pixel::asMemory(4), 64) >> 3, 10u) << "the console's value";
            for (int band = 0; band < 2; band++) {
                const std::uint32_t five = blended(255, Pixel::asMemory(fives[band]), 64) >> 3;
                paint(picture, 16 + 160 * band, 16, 16, 16, [five](int, int) { return Pixel{five, five, five, 0}; });
            }
            return picture;
        };
        all.push_back(row);
    }
    {
        // White by alpha 255 over black in a 32-bit image: one cycle writes it
        // whole (255, the console's picture); the first of two cycles blends
        // it at 31/32 (247), the second passing that on.
        Row row = named("AnOpaquePixelOverMemoryIsWrittenWholeInOneCycle");
        row.siz = 3;
        row.words =
            list({rdp::clearedImage(0, 3, 0x000000FFu), combine(Primitive, Primitive), rdp::primColor(0xFFFFFFFFu),
                  rdp::otherMode(OneCycle | NoDither, ForceBlend | PixelOverMemory), rectangle(16, 16, 16, 16),
                  rdp::pipeSync(), rdp::otherMode(TwoCycle | NoDither, PixelOverMemoryFirstCycle),
                  rectangle(48, 16, 16, 16)});
        row.expected = [] {
            Picture picture = filled(Pixel{0, 0, 0, 255});
            paint(picture, 16, 16, 16, 16, [](int, int) { return Pixel{255, 255, 255, 255}; });
            const std::uint32_t twoCycles = blendedFirstOfTwo(255, 0, 255);
            EXPECT_EQ(twoCycles, 247u);
            paint(picture, 48, 16, 16, 16, [&](int, int) { return Pixel{twoCycles, twoCycles, twoCycles, 255}; });
            return picture;
        };
        all.push_back(row);
    }
    {
        // Grey 128 by alpha 255 over black in a 16-bit image: five bits 16 in
        // one cycle (the console's picture), 124 >> 3 = 15 in the first of two.
        Row row = named("AnOpaqueGreyOverMemoryIsWrittenWholeInASixteenBitImage");
        row.words = list({rdp::blackImage(), combine(Primitive, Primitive), rdp::primColor(0x808080FFu),
                          rdp::otherMode(OneCycle | NoDither, ForceBlend | PixelOverMemory), rectangle(16, 16, 16, 16),
                          rdp::pipeSync(), rdp::otherMode(TwoCycle | NoDither, PixelOverMemoryFirstCycle),
                          rectangle(48, 16, 16, 16)});
        row.expected = [] {
            Picture picture = filled(Black);
            paint(picture, 16, 16, 16, 16, [](int, int) { return Pixel{16, 16, 16, 1}; });
            const std::uint32_t five = blendedFirstOfTwo(128, 0, 255) >> 3;
            EXPECT_EQ(five, 15u);
            paint(picture, 48, 16, 16, 16, [five](int, int) { return Pixel{five, five, five, 1}; });
            return picture;
        };
        all.push_back(row);
    }
    {
        // White by alpha 129 over black in a 32-bit image, in 32 x 32
        // rectangles: the alpha dither's value at the pixel enters the
        // blender's factor, (129 + d) >> 3, 17 where d is 7, else 16 (255 x 16
        // >> 5 = 127, 255 x 17 >> 5 = 135). The pattern (magic square, then
        // Bayer) adds the matrix's value M, not pattern 7 - M, and no dither
        // nothing: 128 of the 1,024 pixels of a dithered rectangle differ.
        Row row = named("TheAlphaDitherEntersTheBlendersFactor");
        row.siz = 3;
        const std::uint32_t modes[] = {MagicSquare | AlphaPattern, Bayer | AlphaPattern, MagicSquare | AlphaNotPattern,
                                       MagicSquare | NoAlphaDither};
        Words words = rdp::clearedImage(0, 3, 0x000000FFu);
        rdp::append(words, {combine(Primitive, Primitive), rdp::primColor(0xFFFFFF81u)});
        for (int k = 0; k < 4; k++) {
            rdp::append(words, {rdp::pipeSync(), rdp::otherMode(OneCycle | modes[k], ForceBlend | PixelOverMemory),
                                rectangle(16 + 48 * k, 16, 32, 32)});
        }
        rdp::append(words, rdp::fullSync());
        row.words = words;
        row.expected = [modes] {
            Picture picture = filled(Pixel{0, 0, 0, 255});
            for (int k = 0; k < 4; k++) {
                const std::uint32_t pattern = (modes[k] >> 6) & 3u;
                const std::uint32_t select = (modes[k] >> 4) & 3u;
                int changed = 0;
                paint(picture, 16 + 48 * k, 16, 32, 32, [&](int x, int y) {
                    const std::uint32_t m =
                        Lanth::model::dither(pattern, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0);
                    const std::uint32_t d = select == 0 ? m : select == 1 ? 7 - m : 0;
                    const std::uint32_t c = 255 * ((129 + d) >> 3) >> 5;
                    changed += c != 127 ? 1 : 0;
                    return Pixel{c, c, c, 129};
                });
                EXPECT_EQ(changed, select == 3 ? 0 : 128) << "the console's count, rectangle " << k;
            }
            return picture;
        };
        all.push_back(row);
    }
    {
        // A flat colour 100 dithered by the magic square, by the Bayer matrix, and undithered.
        Row row = named("FlatColourIsDitheredByTheMatrix");
        Words words = rdp::blackImage();
        rdp::append(words, {combine(Primitive, Primitive), rdp::primColor(0x646464FFu)});
        const std::uint32_t modes[] = {MagicSquare, Bayer, NoDither};
        for (int k = 0; k < 3; k++) {
            rdp::append(words, {rdp::pipeSync(), rdp::otherMode(OneCycle | (modes[k] & 0xC0u) | 3u << 4, 0),
                                rectangle(16 + 16 * k, 16, 8, 8)});
        }
        rdp::append(words, rdp::fullSync());
        row.words = words;
        row.expected = [modes] {
            Picture picture = filled(Black);
            for (int k = 0; k < 3; k++) {
                paint(picture, 16 + 16 * k, 16, 8, 8, [&](int x, int y) {
                    const std::uint32_t five = dithered(100, (modes[k] >> 6) & 3u, x, y);
                    return Pixel{five, five, five, 1};
                });
            }
            return picture;
        };
        all.push_back(row);
    }
    {
        // A CI8 texture of palette entry 1, 66 in every channel (five bits 8),
        // drawn 1:1 with the magic square: 74 where the matrix holds 0 or 1.
        Row row = named("PaletteColourDrawnOneToOneIsDithered");
        row.memory = halves(TextureAddress, std::vector<std::uint16_t>(8, 0x0101));
        row.memory.emplace_back(PaletteAddress, 0x0000);
        row.memory.emplace_back(PaletteAddress + 2, 0x4211);
        row.words = list({rdp::blackImage(), loadPalette(2), loadCI8(),
                          rdp::otherMode(OneCycle | PaletteRGBA16 | MagicSquare | 3u << 4, 0),
                          combine(TexelWithAlpha, TexelWithAlpha), textured(16, 16, 8, 8, 0, 0, 1024, 1024)});
        row.expected = [] {
            Picture picture = filled(Black);
            paint(picture, 16, 16, 8, 8, [](int x, int y) {
                const std::uint32_t five = dithered(66, 0, x, y);
                return Pixel{five, five, five, 1};
            });
            return picture;
        };
        all.push_back(row);
    }
    {
        // One fill, eight copy sprites and five filtered draws with the magic
        // square: the fill (0x4211 at even x, 0x421F at odd x) and the copies
        // keep their words, the filtered pixels their dither.
        Row row = named("FillAndCopyPixelsKeepTheirWordsAndTheOthersTheirDither");
        row.memory = halves(TextureAddress, image4x4(redGreen));
        const std::uint16_t sprite = 9u << 11 | 17u << 6 | 25u << 1 | 1u;
        for (std::uint32_t i = 0; i < 16; i++) {
            row.memory.emplace_back(0x2800 + 2 * i, sprite);
        }
        Words words = rdp::blackImage(0x4211421Fu);
        rdp::append(words, {{0x3D100003u, 0x2800u, 0x35100200u | 0x40u, 0x07000000u, 0x26000000u, 0, 0x34000000u,
                             0x0700C00Cu, 0x28000000u, 0, 0x35100200u | 0x40u, 0x00000000u, 0x32000000u, 0x0000C00Cu},
                            rdp::otherMode(CopyMode, 0)});
        // The sprite's tile 0 sits at TMEM word 0x40, the filtered draws' image then at 0.
        for (int k = 0; k < 8; k++) {
            rdp::append(words, textured(16 + 8 * k, 16, 4, 4, 0, 0, 4096, 1024, true));
        }
        rdp::append(words, {rdp::pipeSync(), load4x4(WrapFour), rdp::otherMode(OneCycle | Bilerp | MagicSquare, 0),
                            combine(Texel, Texel)});
        for (int k = 0; k < 5; k++) {
            rdp::append(words, textured(16 + 16 * k, 32, 8, 8, 4, 4, 1024, 1024));
        }
        rdp::append(words, rdp::fullSync());
        row.words = words;
        row.expected = [sprite] {
            Picture picture = filled(0x421F);
            for (int y = 0; y < Height; y++) {
                for (int x = 0; x < Width; x += 2) {
                    at(picture, x, y) = Pixel::fromWord(0x4211);
                }
            }
            for (int k = 0; k < 8; k++) {
                paint(picture, 16 + 8 * k, 16, 4, 4, [sprite](int, int) { return Pixel::fromWord(sprite); });
            }
            const filter::Tile tile = redGreenTile();
            for (int k = 0; k < 5; k++) {
                const int left = 16 + 16 * k;
                paint(picture, left, 32, 8, 8, [&](int x, int y) {
                    const double f = 4 / 32.0;
                    return dithered(filter::sample(tile, filter::Filter::ThreePoint, x - left + f, y - 32 + f), 0, x, y,
                                    1);
                });
            }
            return picture;
        };
        all.push_back(row);
    }
    {
        // A raw textured triangle at DsDx 16 (half a texel a pixel): 8 texels
        // of the 16 x 1 image over its 16 pixel columns, point sampled.
        Row row = named("RawTexturedTriangleTakesThirtyTwoUnitsATexel");
        std::vector<std::uint16_t> texels;
        for (std::uint32_t i = 0; i < 16; i++) {
            texels.push_back(static_cast<std::uint16_t>((2 * i) << 11 | (31 - 2 * i) << 6 | i << 1 | 1));
        }
        row.memory = halves(TextureAddress, texels);
        row.words = list({rdp::blackImage(), rdp::loadTexture16(TextureAddress, 16, 1, 4),
                          rdp::renderTile(4, 2u << 18 | 2u << 8, 16, 1), rdp::otherMode(OneCycle | NoDither, 0),
                          combine(Texel, Texel), rdp::texturedTriangle(16, 16, 16, 0.0, 0.0, 0.5)});
        row.expected = [texels] {
            Picture picture = filled(Black);
            paint(picture, 16, 16, 16, 16,
                  [&](int x, int) { return Pixel::fromWord(texels[static_cast<std::size_t>((x - 16) / 2)]); });
            return picture;
        };
        row.checked = clearOfTheSlantedEdge(16, 16, 16);
        all.push_back(row);
    }
    {
        // An 8-bit intensity image: the fill word's bytes go to the pixels in
        // turn, then a copy-mode rectangle of a CI8 texture through an IA16
        // palette writes each texel's intensity, the entry's high byte.
        Row row = named("EightBitImageTakesFillBytesAndCopiedIntensities");
        row.siz = 1;
        std::vector<std::uint16_t> indices;
        for (int j = 0; j < 4; j++) {
            // Texel (i, j) is entry (i + j) % 4: two CI8 texels a halfword.
            const int a = j % 4, b = (j + 1) % 4, c = (j + 2) % 4, d = (j + 3) % 4;
            indices.push_back(static_cast<std::uint16_t>(a << 8 | b));
            indices.push_back(static_cast<std::uint16_t>(c << 8 | d));
        }
        row.memory = halves(TextureAddress, indices);
        const std::uint16_t palette[] = {0x10FF, 0x20FF, 0x30FF, 0xC0FF};
        for (std::uint32_t i = 0; i < 4; i++) {
            row.memory.emplace_back(PaletteAddress + 2 * i, palette[i]);
        }
        constexpr std::uint32_t PaletteIA16 = 3u << 14;
        row.words = list({rdp::clearedImage(4, 1, 0x3CC33CC3u), loadPalette(4), loadCI8(),
                          rdp::otherMode(CopyMode | PaletteIA16, 0), textured(16, 16, 8, 4, 0, 0, 4096, 1024, true)});
        row.expected = [palette] {
            Picture picture(static_cast<std::size_t>(Width * Height));
            for (int y = 0; y < Height; y++) {
                for (int x = 0; x < Width; x++) {
                    at(picture, x, y) = Pixel::fromByte(x % 2 == 0 ? 0x3C : 0xC3);
                }
            }
            paint(picture, 16, 16, 8, 4,
                  [&](int x, int y) { return Pixel::fromByte(palette[((x - 16) + (y - 16)) % 4] >> 8); });
            return picture;
        };
        all.push_back(row);
    }
    // A colour-indexed image through an RGBA16 palette in copy mode, by a
    // rectangle at one texel a pixel and by a raw triangle at one texel a
    // pixel: every pixel is its texel's palette word, for 4-bit indices as for 8-bit.
    const char* copyRows[2][2] = {
        {"CopyModeDrawsFourBitIndicesThroughThePalette", "CopyModeDrawsFourBitIndicesLoadedAsABlock"},
        {"CopyModeDrawsEightBitIndicesThroughThePalette", "CopyModeDrawsEightBitIndicesLoadedAsABlock"}};
    for (const std::uint32_t siz : {0u, 1u}) {
        for (const bool block : {false, true}) {
            Row row = named(copyRows[siz][block ? 1 : 0]);
            row.memory = indexedImage(siz);
            for (std::uint32_t i = 0; i < 16; i++) {
                row.memory.emplace_back(PaletteAddress + 2 * i, paletteEntry(i));
            }
            row.words =
                list({rdp::blackImage(), loadPalette(16), block ? loadIndexedBlock(siz) : loadIndexed(siz),
                      rdp::otherMode(CopyMode | PaletteRGBA16, 0), textured(16, 16, 32, 4, 0, 0, 4096, 1024, true),
                      rdp::texturedTriangle(16, 32, 16, 0.0, 0.0, 1.0)});
            row.expected = [] {
                Picture picture = filled(Black);
                const auto texel = [](int i, int j) { return Pixel::fromWord(paletteEntry(indexAt(i % 16, j % 4))); };
                paint(picture, 16, 16, 32, 4, [&](int x, int y) { return texel(x - 16, y - 16); });
                paint(picture, 16, 32, 16, 16, [&](int x, int y) { return texel(x - 16, y - 32); });
                return picture;
            };
            row.checked = clearOfTheSlantedEdge(16, 32, 16);
            all.push_back(row);
        }
    }
    {
        // The same through a palette whose odd entries lack the alpha bit, with
        // the copy mode's alpha compare: only the texels of even entries are written.
        Row row = named("CopyModeAlphaCompareTakesThePaletteEntrysAlphaBit");
        row.memory = indexedImage(1);
        for (std::uint32_t i = 0; i < 16; i++) {
            row.memory.emplace_back(PaletteAddress + 2 * i, static_cast<std::uint16_t>(paletteEntry(i) & ~(i & 1u)));
        }
        row.words =
            list({rdp::blackImage(), loadPalette(16), loadIndexed(1), rdp::otherMode(CopyMode | PaletteRGBA16, 1),
                  textured(16, 16, 32, 4, 0, 0, 4096, 1024, true)});
        row.expected = [] {
            Picture picture = filled(Black);
            paint(picture, 16, 16, 32, 4, [](int x, int y) {
                const std::uint32_t index = indexAt((x - 16) % 16, y - 16);
                return (index & 1u) != 0 ? Pixel::fromWord(Black) : Pixel::fromWord(paletteEntry(index));
            });
            return picture;
        };
        all.push_back(row);
    }
    {
        // An 8-bit colour-indexed image the frame drew itself (a fill of 3 at
        // even columns and 6 at odd ones, at 0x140000), loaded as a CI8 texture
        // and copied through the RGBA16 palette with the alpha compare: entry
        // 3 has the alpha bit and is written, entry 6 has not.
        Row row = named("CopyModeTakesAnIndexedImageTheFrameDrewThroughThePalette");
        constexpr std::uint32_t IndexImage = 0x140000;
        for (std::uint32_t i = 0; i < 16; i++) {
            row.memory.emplace_back(PaletteAddress + 2 * i,
                                    static_cast<std::uint16_t>(paletteEntry(i) & ~(i == 6 ? 1u : 0u)));
        }
        Words load = loadIndexed(1);
        load[1] = IndexImage;
        row.words = list({rdp::blackImage(),
                          {0x3F480000u | 15u, IndexImage},
                          rdp::fillColor(0x03060306u),
                          rdp::fillRect(0, 0, 15 * 4, 3 * 4),
                          rdp::pipeSync(),
                          {0x3F100000u | 319u, RawRDPApplication::ColorImage},
                          loadPalette(16),
                          load,
                          rdp::otherMode(CopyMode | PaletteRGBA16, 1),
                          textured(16, 16, 16, 4, 0, 0, 4096, 1024, true)});
        row.expected = [] {
            Picture picture = filled(Black);
            paint(picture, 16, 16, 16, 4,
                  [](int x, int) { return x % 2 == 0 ? Pixel::fromWord(paletteEntry(3)) : Pixel::fromWord(Black); });
            return picture;
        };
        row.sampledCopy = true;
        all.push_back(row);
    }
    {
        // A 4-bit colour-indexed tile over an image the frame drew itself, a
        // 16-bit one or an 8-bit one, loaded as bytes, as 16-bit texels or as
        // one block, through palette 1 of an RGBA16 palette: a copy-mode
        // rectangle and raw triangle, then a one-cycle rectangle and triangle,
        // at one texel a pixel. Every pixel is its texel's entry of palette 1.
        // A tile load in texels of another size than the image's pixels
        // covers the same bytes, a line of 64-bit words, and finds the same
        // copy of the image.
        struct Source {
            const char* name;
            std::uint32_t siz;
            ImageLoad load;
        };
        const Source sources[] = {
            {"FourBitIndicesOfASixteenBitImageTheFrameDrewLoadedAsBytes", 2, ImageLoad::Bytes},
            {"FourBitIndicesOfASixteenBitImageTheFrameDrewLoadedAsSixteenBitTexels", 2, ImageLoad::Halves},
            {"FourBitIndicesOfASixteenBitImageTheFrameDrewLoadedAsABlock", 2, ImageLoad::Block},
            {"FourBitIndicesOfAnEightBitImageTheFrameDrewLoadedAsBytes", 1, ImageLoad::Bytes},
            {"FourBitIndicesOfAnEightBitImageTheFrameDrewLoadedAsSixteenBitTexels", 1, ImageLoad::Halves},
            {"FourBitIndicesOfAnEightBitImageTheFrameDrewLoadedAsABlock", 1, ImageLoad::Block},
        };
        for (const Source& source : sources) {
            Row row = named(source.name);
            row.memory = drawnImageMemory();
            row.words = list({rdp::blackImage(), drawnIndexedImage(source.siz), loadPalette(32),
                              loadDrawnImage(source.load, 1), drawnImageReads()});
            row.expected = [] { return drawnImageReadsPicture(secondPaletteEntry); };
            row.checked = clearOfTheSlantedEdges(16, 48, 32, 16);
            row.sampledCopy = true;
            all.push_back(row);
        }
    }
    {
        // An 8-bit colour-indexed tile over a 16-bit image the frame drew (two
        // indices a pixel, the first in the high byte), loaded as 16-bit
        // texels or as bytes, through palette 0 of an RGBA16 palette, drawn as
        // the 4-bit rows are: every pixel is its texel's entry.
        struct Source {
            const char* name;
            std::uint32_t format;
        };
        const Source sources[] = {
            {"EightBitIndicesOfASixteenBitImageTheFrameDrewLoadedAsSixteenBitTexels", rdp::RGBA16},
            {"EightBitIndicesOfASixteenBitImageTheFrameDrewLoadedAsBytes", rdp::CI8},
        };
        for (const Source& source : sources) {
            Row row = named(source.name);
            row.memory = drawnImageMemory();
            const std::uint32_t width = source.format == rdp::CI8 ? 16 : 8;
            row.words = list({rdp::blackImage(), drawnIndexedImage(2, 8), loadPalette(32),
                              rdp::loadTexture(FrameImage, width, 4, 2, source.format),
                              rdp::renderTile(2, 2u << 14 | 4u << 4, 16, 4, rdp::CI8), drawnImageReads()});
            row.expected = [] { return drawnImageReadsPicture(paletteEntry); };
            row.checked = clearOfTheSlantedEdges(16, 48, 32, 16);
            row.sampledCopy = true;
            all.push_back(row);
        }
    }
    {
        // One 16-bit image the frame drew, read in one frame by 4-bit tiles
        // of six kinds in one cycle: CI4 of palette 1 through RGBA16 entries
        // and through IA16 ones (the intensity, the entry's high byte), I4
        // (n << 4 | n), IA4 (three intensity bits widened, i << 4 | i << 1 |
        // i >> 2 of i = n & 0xE), CI4 of palette 1 without a palette type
        // (16 + n), and CI4 of palette 0 through RGBA16 entries. Each takes
        // its own reading of the image.
        Row row = named("EachFourBitReadOfAnImageTheFrameDrewTakesItsOwnFormat");
        row.memory = drawnImageMemory();
        constexpr std::uint32_t PaletteIA16 = 3u << 14;
        constexpr std::uint32_t I4 = 4u << 21;
        constexpr std::uint32_t IA4 = 3u << 21;
        struct Read {
            std::uint32_t palette, tlut, format;
        };
        const Read reads[] = {
            {1, PaletteRGBA16, rdp::CI4}, {1, PaletteIA16, rdp::CI4}, {1, 0, I4}, {1, 0, IA4}, {1, 0, rdp::CI4},
            {0, PaletteRGBA16, rdp::CI4}};
        Words words = rdp::blackImage();
        rdp::append(
            words, {drawnIndexedImage(2), loadPalette(32), loadDrawnImage(ImageLoad::Block, 1), combine(Texel, Texel)});
        for (int k = 0; k < 6; k++) {
            const Read& read = reads[k];
            rdp::append(words, {rdp::pipeSync(),
                                rdp::otherMode(OneCycle | read.tlut | NoDither, 0),
                                {0x28000000u, 0},
                                rdp::renderTile(1, read.palette << 20 | 2u << 14 | 4u << 4, 16, 4, read.format),
                                textured(16 + 24 * k, 16, 16, 4, 0, 0, 1024, 1024)});
        }
        rdp::append(words, rdp::fullSync());
        row.words = words;
        row.expected = [] {
            Picture picture = filled(Black);
            const auto grey = [](std::uint32_t v) { return Pixel{v >> 3, v >> 3, v >> 3, 1}; };
            const std::function<Pixel(std::uint32_t)> texels[] = {
                [](std::uint32_t n) { return Pixel::fromWord(secondPaletteEntry(n)); },
                [&](std::uint32_t n) { return grey(secondPaletteEntry(n) >> 8); },
                [&](std::uint32_t n) { return grey(n << 4 | n); },
                [&](std::uint32_t n) {
                    const std::uint32_t i = n & 0xEu;
                    return grey(i << 4 | i << 1 | i >> 2);
                },
                [&](std::uint32_t n) { return grey(1u << 4 | n); },
                [](std::uint32_t n) { return Pixel::fromWord(paletteEntry(n)); },
            };
            for (int k = 0; k < 6; k++) {
                paint(picture, 16 + 24 * k, 16, 16, 4,
                      [&](int x, int y) { return texels[k](indexAt(x - 16 - 24 * k, y - 16)); });
            }
            return picture;
        };
        row.sampledCopy = true;
        all.push_back(row);
    }
    {
        // A fill word reads back as it was written, whatever the dither pattern.
        Row row = named("FillWordsReadBackUndithered");
        row.words = list({rdp::blackImage(0x39CF39CFu)});
        row.expected = [] { return filled(0x39CF); };
        all.push_back(row);
    }
    {
        // A fill-mode triangle: rows 10 to 19, from x 10 to x 10 + (y - 10).
        Row row = named("FillModeTriangleCoversItsSpans");
        row.words = list(
            {rdp::blackImage(),
             rdp::fillColor(0xF801F801u),
             {0x08800050u, 0x00500028u, 0x00140000u, 0x00000000u, 0x000A0000u, 0x00000000u, 0x000A0000u, 0x00010000u}});
        row.expected = [] {
            Picture picture = filled(Black);
            for (int y = 10; y < 20; y++) {
                for (int x = 10; x <= 10 + (y - 10); x++) {
                    at(picture, x, y) = Pixel::fromWord(Red);
                }
            }
            return picture;
        };
        all.push_back(row);
    }
    {
        // A factor of 255 scales by 255/256: PRIM (136 in every channel and
        // alpha) times the LOD fraction in one cycle, and times the primitive
        // LOD fraction (255) in either cycle of two: (136 x 255 + 0x80) >> 8 = 135.
        Row row = named("CombinerMultipliesByANineBitFactor");
        row.siz = 3;
        const Cycle byLOD{3, 8, 13, 7, 3, 7, 0, 7};
        const Cycle byPrimLOD{3, 8, 14, 7, 3, 7, 6, 7};
        const Cycle combinedByPrimLOD{0, 8, 14, 7, 0, 7, 6, 7};
        const Cycle passCombined{15, 8, 31, 0, 7, 7, 7, 0};
        const Words prim = {0x3A0000FFu, 0x88888888u};
        row.words = list({rdp::clearedImage(0, 3, 0x000000FFu), prim, rdp::otherMode(OneCycle | NoDither, 0),
                          combine(byLOD, byLOD), rectangle(16, 16, 8, 8), rdp::pipeSync(),
                          rdp::otherMode(TwoCycle | NoDither, 0), combine(byPrimLOD, passCombined),
                          rectangle(32, 16, 8, 8), combine(Primitive, combinedByPrimLOD), rectangle(48, 16, 8, 8)});
        row.expected = [] {
            Picture picture = filled(Pixel{0, 0, 0, 255});
            for (int k = 0; k < 3; k++) {
                paint(picture, 16 + 16 * k, 16, 8, 8, [](int, int) { return Pixel{135, 135, 135, 135}; });
            }
            return picture;
        };
        all.push_back(row);
    }
    {
        // TEXEL0 x SHADE in colour and alpha, a white and a grey (132) texel
        // under a shade of 255 and of 128: (t x s + 0x80) >> 8, so 255 x 255 is 254.
        Row row = named("TexelTimesShadeRoundsAsTheConsole");
        row.siz = 3;
        row.memory = {{TextureAddress, 0xFFFF}, {TextureAddress + 8, 0x8421}};
        const Cycle texelByShade{1, 8, 4, 7, 1, 7, 4, 7};
        const std::uint32_t texels[] = {255, 132};
        const std::uint32_t shades[] = {255, 128};
        Words words = rdp::clearedImage(0, 3, 0x000000FFu);
        rdp::append(words, {rdp::otherMode(OneCycle | NoDither, 0), combine(texelByShade, texelByShade)});
        for (int k = 0; k < 4; k++) {
            const std::uint32_t shade = shades[k % 2] * 0x01010101u;
            rdp::append(words, {rdp::pipeSync(), rdp::loadTexture16(TextureAddress + 8 * (k / 2), 4, 1, 1),
                                rdp::renderTile(1, 0, 4, 1),
                                rdp::shadedTexturedTriangle(16 + 24 * k, 16, 16, 0.0, 0.0, 0.0, shade)});
        }
        rdp::append(words, rdp::fullSync());
        row.words = words;
        row.expected = [texels, shades] {
            Picture picture = filled(Pixel{0, 0, 0, 255});
            for (int k = 0; k < 4; k++) {
                const std::uint32_t s = shades[k % 2];
                const std::uint32_t c = (texels[k / 2] * s + 0x80) >> 8;
                const std::uint32_t a = (255 * s + 0x80) >> 8;
                paint(picture, 16 + 24 * k, 16, 16, 16, [&](int, int) { return Pixel{c, c, c, a}; });
            }
            return picture;
        };
        // Inside each triangle by a pixel's margin from its slanted edge, and everything outside the squares.
        row.checked = [](int x, int y) {
            for (int k = 0; k < 4; k++) {
                const int left = 16 + 24 * k;
                if (x >= left && x < left + 16 && y >= 16 && y < 32) {
                    return x - left + 1 < y - 16;
                }
            }
            return true;
        };
        all.push_back(row);
    }
    {
        // A 16-bit image takes a fill word's high half at even x and its low
        // half at odd x: over the whole image (0x0001, 0xFFFF), then a fill
        // rectangle of [64, 96) x [16, 32) and the fill triangle of rows 10 to 19 (0xFFFC, 0xFF00).
        Row row = named("FillWordHalvesAlternateByColumn");
        row.words = list(
            {rdp::clearedImage(0, 2, 0x0001FFFFu),
             rdp::fillColor(0xFFFCFF00u),
             rdp::fillRect(64 * 4, 16 * 4, 95 * 4, 31 * 4),
             {0x08800050u, 0x00500028u, 0x00140000u, 0x00000000u, 0x000A0000u, 0x00000000u, 0x000A0000u, 0x00010000u}});
        row.expected = [] {
            Picture picture(static_cast<std::size_t>(Width * Height));
            const auto half = [](int x, std::uint16_t even, std::uint16_t odd) {
                return Pixel::fromWord(x % 2 == 0 ? even : odd);
            };
            for (int y = 0; y < Height; y++) {
                for (int x = 0; x < Width; x++) {
                    const bool rect = x >= 64 && x < 96 && y >= 16 && y < 32;
                    const bool triangle = y >= 10 && y < 20 && x >= 10 && x <= 10 + (y - 10);
                    at(picture, x, y) = rect || triangle ? half(x, 0xFFFC, 0xFF00) : half(x, 0x0001, 0xFFFF);
                }
            }
            return picture;
        };
        all.push_back(row);
    }
    return all;
}

// A row at a resolution scale, with or without render to RAM.
struct Case {
    Row row;
    std::uint32_t scale = 1;
    bool renderToRAM = true;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.row.name << " at " << c.scale << "x" << (c.renderToRAM ? "" : " without render to RAM");
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Row& row : rows()) {
        all.push_back({row, 1, true});
        if (!row.sampledCopy) {
            continue;
        }
        for (const std::uint32_t scale : {1u, 2u, 3u}) {
            if (scale > 1) {
                all.push_back({row, scale, true});
            }
            all.push_back({row, scale, false});
        }
    }
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    const Case& c = param.param;
    std::string name = c.row.name;
    if (c.scale > 1) {
        name += "AtScale" + std::to_string(c.scale);
    }
    if (!c.renderToRAM) {
        name += "WithoutRenderToRAM";
    }
    return name;
}

using RawRDPFrameTest = RawRDPSuite<Case>;

// The picture of a frame at `scale` against the console's, each of whose
// pixels it holds as a block of scale x scale.
void expectPicture(const Picture& got, const Picture& want, const std::function<bool(int, int)>& checked,
                   const char* where, std::uint32_t scale = 1) {
    const int s = static_cast<int>(scale);
    ASSERT_EQ(got.size(), want.size() * scale * scale) << where;
    int wrong = 0;
    for (int y = 0; y < Height * s; y++) {
        for (int x = 0; x < Width * s; x++) {
            if (checked && !checked(x / s, y / s)) {
                continue;
            }
            const Pixel& pixel = got[static_cast<std::size_t>(y * Width * s + x)];
            const Pixel& console = want[static_cast<std::size_t>((y / s) * Width + x / s)];
            if (!(pixel == console) && wrong++ < 8) {
                ADD_FAILURE() << where << " (" << x << ", " << y << ") is " << describe(pixel) << ", not "
                              << describe(console);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << where;
}

TEST_P(RawRDPFrameTest, TheFrameIsTheConsolesPicture) {
    const Case& c = GetParam();
    RawRDPApplication& frame = *shared(c.scale);
    ASSERT_TRUE(frame.ready()) << frame.setupLog();
    ASSERT_EQ(frame.scale, c.scale);
    const Row& row = c.row;
    for (const auto& [address, value] : row.memory) {
        frame.half(address, value);
    }
    frame.application->userConfig.threePointFiltering = !row.bilinear;
    frame.application->emulatorConfig.renderToRAM = c.renderToRAM;
    frame.run(row.words, row.siz);
    frame.application->userConfig.threePointFiltering = true;
    frame.application->emulatorConfig.renderToRAM = true;
    const Picture want = row.expected();
    // Without render to RAM nothing reaches guest memory.
    if (c.renderToRAM) {
        expectPicture(frame.guestPicture(row.siz), want, row.checked, "guest memory");
    }
    expectPicture(frame.targetPicture(row.siz), want, row.checked, "render target", c.scale);
}

INSTANTIATE_TEST_SUITE_P(Faults, RawRDPFrameTest, ::testing::ValuesIn(cases()), caseName);

// The pixels the console's filter rules give by hand: the three-point filter
// of the black, red, blue and green corners, and the red and green pair at
// 4/32, 8/32 and 16/32 (31.875, 63.75 and 127.5 round up).
TEST(FilterReference, GivesTheConsolesPixels) {
    EXPECT_EQ(threePoint(0.25, 0.25), (Pixel{64 >> 3, 0, 64 >> 3, 1}));
    EXPECT_EQ(threePoint(0.5, 0.5), (Pixel{128 >> 3, 0, 128 >> 3, 1}));
    EXPECT_EQ(threePoint(0.75, 0.75), (Pixel{64 >> 3, 128 >> 3, 64 >> 3, 1}));
    filter::Tile pair;
    pair.texels = {Red, Green};
    pair.width = 2;
    pair.s = {2, 0, 1};
    pair.t = {2, 0, 0};
    const std::pair<double, std::int32_t> fractions[] = {{4 / 32.0, 32}, {8 / 32.0, 64}, {16 / 32.0, 128}};
    for (const auto& [f, green] : fractions) {
        for (const filter::Filter kind : {filter::Filter::ThreePoint, filter::Filter::Bilinear}) {
            const filter::Texel c = filter::sample(pair, kind, f, 0.0);
            EXPECT_EQ(c[1], green) << f;
            EXPECT_EQ(c[0], 255 - green + (green == 128 ? 1 : 0)) << f;
        }
    }
    // The average mode's middle: the four texels' mean.
    EXPECT_EQ(filter::sample(redGreenTile(), filter::Filter::Average, 0.5, 0.5), (filter::Texel{128, 128, 0, 255}));
}

} // namespace
} // namespace raw_rdp_frame_cases
