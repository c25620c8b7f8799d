#pragma once

// The renderer's model of the console's RDP: TMEM with its texture image, tiles
// and loads, the colour and depth images, modes, colours, scissor and the
// rectangle and triangle draws, written by the command handlers and read by the
// State when it closes draw calls.

#include "lanth/records/rdp_records.hpp"
#include "lanth/fixed_rect.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/math.hpp"

#include <cstdint>
#include <vector>

namespace Lanth {

class State;
struct GBI;

class RDP {
public:
    static constexpr std::int32_t StackSize = 16;
    static constexpr std::uint32_t TMEMBytes = 4096;
    static constexpr std::uint32_t CommandBufferBytes = 256;

    explicit RDP(State* state);

    void reset();
    void resetExtended();
    // Takes the raw command table from the interpreter's microcode manager.
    void setGBI();

    // Texture image, tiles and loads. Tile numbers are 0 to 7.
    void setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setTile(std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem,
                 std::uint8_t palette, std::uint8_t cmt, std::uint8_t cms, std::uint8_t maskt, std::uint8_t masks,
                 std::uint8_t shiftt, std::uint8_t shifts);
    void setTileSize(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void loadTile(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void loadBlock(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t dxt);
    void loadTLUT(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void setTileHashOverride(std::uint8_t tile, const std::uint64_t* hash);
    void clearTileHashOverride(std::uint8_t tile);
    // Recording does the bookkeeping of a load; replay copies its texels into TMEM.
    void loadTileCopy(const RDPTile& tile, const RDPImage& image, bool recording);
    void loadBlockCopy(const RDPTile& tile, const RDPImage& image, bool recording);
    void loadTLUTCopy(const RDPTile& tile, const RDPImage& image, bool recording);
    void checkFramebufferOverlap(std::uint32_t start, std::uint32_t end);
    // The guest bytes [start, end) a load of rows rows reads (clipped to 32
    // bits; lastRowBytes in its last row), checked for a framebuffer overlap.
    struct LoadRange {
        std::uint32_t start;
        std::uint32_t end;
    };
    LoadRange checkLoadRange(std::uint64_t start, std::uint32_t rowStride, std::uint32_t rows,
                             std::uint64_t lastRowBytes);
    // Hashes what a tile load with these coordinates would read, followed by
    // four values of the caller (1, 1, 2 and 2 bytes); true when the texture
    // cache knows the hash.
    bool hashTileLoad(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt,
                      std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d, std::uint64_t& hash);
    bool isFramebufferTileLoad(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                               std::uint16_t lrt);
    // `line` is the load's line in TMEM words (0 for a block, which has none).
    void recordFramebufferTileCopy(std::uint32_t tmemStart, std::uint32_t tmemWords, std::uint32_t mask,
                                   std::uint32_t start, std::uint32_t end, std::uint32_t line, std::uint32_t rows,
                                   bool rgba32, bool region);

    // Images, modes and colours.
    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setDepthImage(std::uint32_t address);
    void setOtherMode(std::uint32_t high, std::uint32_t low);
    void setCombine(std::uint64_t combine);
    void setEnvColor(std::uint32_t rgba);
    void setPrimColor(std::uint8_t lodFraction, std::uint8_t minLevel, std::uint32_t rgba);
    void setBlendColor(std::uint32_t rgba);
    void setFogColor(std::uint32_t rgba);
    void setFillColor(std::uint32_t color);
    void setPrimDepth(std::uint16_t z, std::uint16_t deltaZ);
    void setConvert(std::int32_t k0, std::int32_t k1, std::int32_t k2, std::int32_t k3, std::int32_t k4,
                    std::int32_t k5);
    void setKeyR(std::uint32_t center, std::uint32_t scale, std::uint32_t width);
    void setKeyGB(std::uint32_t centerG, std::uint32_t scaleG, std::uint32_t widthG, std::uint32_t centerB,
                  std::uint32_t scaleB);
    void setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);
    void setScissorAligned(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                           const RectAlignment& alignment);
    void setRectAlignment(const RectAlignment& alignment) { rectAlignment = alignment; }
    void setScissorAlignment(const RectAlignment& alignment) { scissorAlignment = alignment; }
    void setRectExtendedMode(std::uint8_t value) { extendedRectMode = static_cast<std::uint8_t>(value & 3u); }
    void setExtendedFlagBit0(bool value);
    void setExtendedFlagBits1To2(std::uint32_t value);
    void setExtendedFlagBit3(bool value);

    void pushCombine();
    void popCombine();
    void pushEnvColor();
    void popEnvColor();
    void pushPrimColor();
    void popPrimColor();
    void pushBlendColor();
    void popBlendColor();
    void pushFogColor();
    void popFogColor();
    void pushFillColor();
    void popFillColor();
    void pushScissor();
    void popScissor();

    // Draws.
    void checkFramebufferPair();
    void fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);
    void fillRectAligned(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                         const RectAlignment& alignment);
    void texRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                 std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip);
    void texRectAligned(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                        std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip,
                        const RectAlignment& alignment);
    void drawRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::int16_t s,
                  std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip, const RectAlignment& alignment);
    // Per vertex: four position floats (screen pixels, z, w), two texture
    // coordinates and four colour floats.
    void drawTriangles(std::uint32_t triangleCount, const float4* positions, const float2* texcoords,
                       const float4* colors, std::uint8_t baseTile, std::uint8_t lastTileOffset);
    void extendTexcoordBounds(float s, float t);

    // An x in 10.2 moved by an origin (a fraction of the colour image's width in
    // 1/1024 units); 2048 or more leaves it.
    std::int32_t movedFromOrigin(std::int32_t x, std::uint16_t origin) const;
    const FixedRect& currentScissor() const { return scissorStack[scissorDepth - 1]; }
    std::uint64_t currentCombine() const { return combineStack[combineDepth - 1]; }
    const float4& currentPrimColor() const { return primColorStack[primColorDepth - 1]; }

    // TMEM in the console's byte order; odd rows have their two 32-bit halves exchanged.
    alignas(8) std::uint8_t tmem[TMEMBytes] = {};
    RDPImage textureImage;
    RDPTile tiles[8];
    const std::uint64_t* tileHashOverrides[8] = {};
    RDPImage colorImage;
    std::uint8_t colorImageChanged = 0;
    std::uint32_t depthImageAddress = 0;
    std::uint8_t depthImageChanged = 0;
    RectAlignment rectAlignment;
    RectAlignment scissorAlignment;
    std::uint8_t extendedRectMode = 0;
    std::uint16_t scissorLeftOrigins[StackSize] = {};
    std::uint16_t scissorRightOrigins[StackSize] = {};
    std::uint32_t extendedFlags = 0;
    // The last load replayed at each TMEM word address.
    LoadOperation tmemLoads[512];
    GBI* rdpGBI = nullptr;
    // Length of each raw command in 64-bit words.
    std::uint8_t commandLengths[256] = {};
    State* state = nullptr;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint64_t combineStack[StackSize] = {};
    float4 envColorStack[StackSize];
    float4 primColorStack[StackSize];
    float4 primLODStack[StackSize];
    float4 primDepth;
    float4 blendColorStack[StackSize];
    float4 fogColorStack[StackSize];
    std::uint32_t fillColorStack[StackSize] = {};
    FixedRect scissorStack[StackSize];
    std::uint8_t scissorModes[StackSize] = {};
    std::int32_t combineDepth = 1;
    std::int32_t envColorDepth = 1;
    std::int32_t primColorDepth = 1;
    std::int32_t primDepthDepth = 1;
    std::int32_t blendColorDepth = 1;
    std::int32_t fogColorDepth = 1;
    std::int32_t fillColorDepth = 1;
    std::int32_t scissorDepth = 1;
    std::int32_t convertK[6] = {};
    float4 keyCenter;
    float4 keyScale;
    // A raw command split across calls of the raw stream.
    alignas(8) std::uint8_t commandBuffer[CommandBufferBytes] = {};
    std::uint32_t bufferedBytes = 0;
    std::uint32_t remainingBytes = 0;
    // Scratch arrays of the raw triangle command; they only grow.
    std::vector<float4> trianglePositions;
    std::vector<float2> triangleTexcoords;
    std::vector<float4> triangleColors;
    // TMEM regions the last load recorded as holding framebuffer data.
    std::vector<TMEMRegion*> tileCopyEntries;

private:
    void load(LoadOperation::Type type, std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
              std::uint16_t fourth);
    void markTexture();
    std::uint32_t shiftFor(std::uint16_t origin) const;
    void mergeDrawnRegion(const FixedRect& bounds);
    void ensureProjection(std::int32_t type);
};

} // namespace Lanth
