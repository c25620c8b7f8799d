// The RDP's images, modes, colours, scissor and the rectangle and triangle draws.

#include "lanth/core/rdp.hpp"

#include "lanth/records/draw_attribute.hpp"
#include "lanth/records/other_mode.h"
#include "lanth/core/interpreter.hpp"
#include "lanth/core/state.hpp"
#include "lanth/pixel_conversions.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// The switch is read once, on the first call; changing it later has no effect.
bool traceEnabled() {
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::trace);
    return enabled;
}

// clamp as the scissor applies it: hi above hi, lo at or below lo.
std::int32_t clampEdge(std::int64_t value, std::int32_t lo, std::int32_t hi) {
    if (value > hi) {
        return hi;
    }
    if (value > lo) {
        return static_cast<std::int32_t>(value);
    }
    return lo;
}

// Brings a 64-bit sum back to 32 bits by pinning it to the nearest limit instead of letting it
// wrap.
std::int32_t saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Converting an out-of-range float to an integer is undefined, so such values are pinned first.
// The negated comparisons also catch NaN, which fails the first test and gives INT32_MIN.
std::int32_t truncated(float value) {
    if (!(value > -2147483648.0f)) {
        return INT32_MIN;
    }
    if (!(value < 2147483648.0f)) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

// A texture coordinate, in texels, after extent pixels of steps of s5.10.
float stepped(std::int64_t extent, std::int16_t step, std::int16_t start) {
    // The step has 10 fraction bits and the start 5, so both are scaled to 12 and then cut to 5
    // before the division. With extent 16, step 512 (half a texel) and start 64 (2 texels): 32768
    // + 8192 = 40960, shifted to 320, which is 10 texels.
    return static_cast<float>((extent * step * 4 + static_cast<std::int64_t>(start) * 128) >> 7) / 32.0f;
}

// Bounds are ordered min s, min t, max s, max t. Each point is folded into both ends, so callers
// may pass corners in either order; s = 2.25 lowers the minimum to 2 and raises the maximum to 3.
void foldTexel(std::int32_t bounds[4], float s, float t) {
    bounds[0] = std::min(bounds[0], truncated(std::trunc(s)));
    bounds[1] = std::min(bounds[1], truncated(std::trunc(t)));
    bounds[2] = std::max(bounds[2], truncated(std::ceil(s)));
    bounds[3] = std::max(bounds[3], truncated(std::ceil(t)));
}

} // namespace

// Fills the table of command lengths, in 8-byte words, that the interpreter uses to split raw
// lists. An opcode not named here counts as one word.
RDP::RDP(State* owner) : state(owner) {
    std::fill(std::begin(commandLengths), std::end(commandLengths), std::uint8_t{1});
    // A plain triangle takes 4 words; bit 0 of the opcode adds 2 for depth, bit 1 adds 8 for
    // texture and bit 2 adds 8 for shade. All three give 4 + 2 + 8 + 8 = 22, and the copy in
    // runRawCommand must be at least that long.
    const std::uint8_t triangles[8] = {4, 6, 12, 14, 12, 14, 20, 22};
    for (int i = 0; i < 8; i++) {
        commandLengths[0x08 + i] = triangles[i];
    }
    commandLengths[0x24] = 2;
    commandLengths[0x25] = 2;
    for (FixedRect& scissor : scissorStack) {
        scissor.reset();
    }
}

// Depths start at 1, not 0: the current value of a stack is at depth - 1, so the bottom entry must
// exist at all times. The colour and depth images are left as they are.
void RDP::reset() {
    combineDepth = envColorDepth = primColorDepth = primDepthDepth = 1;
    blendColorDepth = fogColorDepth = fillColorDepth = scissorDepth = 1;
    combineStack[0] = 0;
    envColorStack[0] = float4{};
    primColorStack[0] = float4{};
    primLODStack[0] = float4{};
    primDepth = float4{};
    blendColorStack[0] = float4{};
    fogColorStack[0] = float4{};
    fillColorStack[0] = 0;
    otherModeL = 0;
    otherModeH = 0;
    std::fill(std::begin(convertK), std::end(convertK), 0);
    keyCenter = float4{};
    keyScale = float4{};
    // Coordinates are in quarter pixels, so this opens the scissor to 2048 pixels each way.
    scissorStack[0] = FixedRect(0, 0, 8192, 8192);
    scissorModes[0] = 0;
    scissorLeftOrigins[0] = RectAlignment::NoOrigin;
    scissorRightOrigins[0] = RectAlignment::NoOrigin;
    // Drops any partial command that processRDPLists kept, so that the next list is not read as
    // its continuation.
    bufferedBytes = 0;
    remainingBytes = 0;
    resetExtended();
}

void RDP::resetExtended() {
    scissorLeftOrigins[0] = RectAlignment::NoOrigin;
    scissorRightOrigins[0] = RectAlignment::NoOrigin;
    extendedFlags = 0;
    rectAlignment = RectAlignment{};
    scissorAlignment = RectAlignment{};
    extendedRectMode = 0;
}

// Needs the interpreter to be set in the state's context. processRDPLists fetches the same table
// itself when this has not run.
void RDP::setGBI() {
    rdpGBI = state->context.interpreter->gbiManager.getRDPGBI();
}

// Turns an origin into a shift in quarter pixels, as a fraction of the colour image width, where
// 1024 stands for the full width. At width 320, origin 512 gives 320 * 512 / 256 = 640, which is
// pixel 160, the middle. NoOrigin and above shift nothing. The width is the one set at the time of
// the call.
std::uint32_t RDP::shiftFor(std::uint16_t origin) const {
    return origin < RectAlignment::NoOrigin ? (static_cast<std::uint32_t>(colorImage.width) * origin) >> 8 : 0;
}

// Adds in 64 bits and saturates, so a coordinate near the limit cannot wrap to the other side.
std::int32_t RDP::movedFromOrigin(std::int32_t x, std::uint16_t origin) const {
    if (origin > 0x7FF) {
        return x;
    }
    return saturate(static_cast<std::int64_t>(x) + shiftFor(origin));
}

// Only records the image and marks it changed; the work waits for checkFramebufferPair at the next
// draw. Several changes between two draws therefore cost one new pair.
void RDP::setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    // With extended RDRAM, an address with the top bit set keeps its low 31 bits; otherwise 24
    // bits are kept. 0x81000000 becomes 0x01000000 in the first case and 0 in the second.
    const std::uint32_t masked =
        state->extendedRDRAM && (address & 0x80000000u) != 0 ? address & 0x7FFFFFFFu : address & 0xFFFFFFu;
    const RDPImage image{masked, fmt, static_cast<std::uint8_t>(siz & 3u), width};
    if (image != colorImage) {
        colorImage = image;
        colorImageChanged = 1;
    }
}

void RDP::setDepthImage(std::uint32_t address) {
    const std::uint32_t masked =
        state->extendedRDRAM && (address & 0x80000000u) != 0 ? address & 0x7FFFFFFFu : address & 0xFFFFFFu;
    if (masked != depthImageAddress) {
        depthImageAddress = masked;
        depthImageChanged = 1;
    }
}

// Writing the same modes again is ignored, so that it does not mark the draw state as changed.
void RDP::setOtherMode(std::uint32_t high, std::uint32_t low) {
    if (high != otherModeH || low != otherModeL) {
        otherModeH = high;
        otherModeL = low;
        state->updateDrawStatusAttribute(DrawAttribute::OtherMode);
    }
}

// Replaces the top of the stack in place; entries saved below it by pushCombine keep their values.
void RDP::setCombine(std::uint64_t combine) {
    std::uint64_t& top = combineStack[combineDepth - 1];
    if (combine != top) {
        top = combine;
        state->updateDrawStatusAttribute(DrawAttribute::Combine);
    }
}

void RDP::setEnvColor(std::uint32_t rgba) {
    envColorStack[envColorDepth - 1] = rgba32ToFloat4(rgba);
    state->updateDrawStatusAttribute(DrawAttribute::EnvColor);
}

void RDP::setPrimColor(std::uint8_t lodFraction, std::uint8_t minLevel, std::uint32_t rgba) {
    float4& lod = primLODStack[primColorDepth - 1];
    // These are fractions of 256 and 32, not of the largest value: 128 gives 0.5, and 255 stays
    // just below 1.
    lod.x = static_cast<float>(lodFraction & 0xFFu) / 256.0f;
    lod.y = static_cast<float>(minLevel & 0xFFu) / 32.0f;
    primColorStack[primColorDepth - 1] = rgba32ToFloat4(rgba);
    state->updateDrawStatusAttribute(DrawAttribute::PrimColor);
}

// Like the other colour setters, this marks the attribute even when the colour is the same as
// before.
void RDP::setBlendColor(std::uint32_t rgba) {
    blendColorStack[blendColorDepth - 1] = rgba32ToFloat4(rgba);
    state->updateDrawStatusAttribute(DrawAttribute::BlendColor);
}

void RDP::setFogColor(std::uint32_t rgba) {
    fogColorStack[fogColorDepth - 1] = rgba32ToFloat4(rgba);
    state->updateDrawStatusAttribute(DrawAttribute::FogColor);
}

void RDP::setFillColor(std::uint32_t color) {
    fillColorStack[fillColorDepth - 1] = color;
    state->updateDrawStatusAttribute(DrawAttribute::FillColor);
}

void RDP::setPrimDepth(std::uint16_t z, std::uint16_t deltaZ) {
    // The top bit of z is dropped and 0x7FFF maps to 1.0, while deltaZ uses all 16 bits.
    primDepth.x = static_cast<float>(z & 0x7FFFu) / 32767.0f;
    primDepth.y = static_cast<float>(deltaZ) / 65535.0f;
    state->updateDrawStatusAttribute(DrawAttribute::PrimDepth);
}

void RDP::setConvert(std::int32_t k0, std::int32_t k1, std::int32_t k2, std::int32_t k3, std::int32_t k4,
                     std::int32_t k5) {
    convertK[0] = k0;
    convertK[1] = k1;
    convertK[2] = k2;
    convertK[3] = k3;
    convertK[4] = k4;
    convertK[5] = k5;
    state->updateDrawStatusAttribute(DrawAttribute::Convert);
}

// Red goes to x here; setKeyGB fills y and z. The two calls are independent, and each leaves the
// other's components alone.
void RDP::setKeyR(std::uint32_t center, std::uint32_t scale, std::uint32_t) {
    keyCenter.x = static_cast<float>(center) / 255.0f;
    keyScale.x = static_cast<float>(scale) / 255.0f;
    state->updateDrawStatusAttribute(DrawAttribute::Key);
}

void RDP::setKeyGB(std::uint32_t centerG, std::uint32_t scaleG, std::uint32_t, std::uint32_t centerB,
                   std::uint32_t scaleB) {
    keyCenter.y = static_cast<float>(centerG) / 255.0f;
    keyScale.y = static_cast<float>(scaleG) / 255.0f;
    keyCenter.z = static_cast<float>(centerB) / 255.0f;
    keyScale.z = static_cast<float>(scaleB) / 255.0f;
    state->updateDrawStatusAttribute(DrawAttribute::Key);
}

void RDP::setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry) {
    setScissorAligned(mode, ulx, uly, lrx, lry, scissorAlignment);
}

// Stores the scissor after offsets, origin shift and clamping, so later changes to the image width
// or to scissorAlignment do not move it. With width 320 and a left origin of 512, ulx 40 is stored
// as 680, provided that offsets are zero and the limits allow it.
void RDP::setScissorAligned(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                            const RectAlignment& alignment) {
    if (traceEnabled()) {
        static int calls = 0;
        if (calls % 200 == 0) {
            std::fprintf(stderr, "[qzv][scissor#%d] mode=%d (%d,%d)-(%d,%d)\n", calls, mode, ulx >> 2, uly >> 2,
                         lrx >> 2, lry >> 2);
        }
        calls++;
    }
    // Summed in 64 bits because the offset and the shift could overflow 32. The clamp comes last,
    // so the limits apply to the shifted position.
    const std::int64_t left = static_cast<std::int64_t>(ulx) + alignment.ulxOffset + shiftFor(alignment.leftOrigin);
    const std::int64_t top = static_cast<std::int64_t>(uly) + alignment.ulyOffset;
    const std::int64_t right = static_cast<std::int64_t>(lrx) + alignment.lrxOffset + shiftFor(alignment.rightOrigin);
    const std::int64_t bottom = static_cast<std::int64_t>(lry) + alignment.lryOffset;
    // The rectangle, mode and both origins are parallel stacks under one depth and must be written
    // at the same level.
    const int level = scissorDepth - 1;
    scissorStack[level] =
        FixedRect(clampEdge(left, alignment.minX, alignment.maxX), clampEdge(top, alignment.minY, alignment.maxY),
                  clampEdge(right, alignment.minX, alignment.maxX), clampEdge(bottom, alignment.minY, alignment.maxY));
    scissorModes[level] = mode;
    scissorLeftOrigins[level] = alignment.leftOrigin;
    scissorRightOrigins[level] = alignment.rightOrigin;
    state->updateDrawStatusAttribute(DrawAttribute::Scissor);
}

void RDP::setExtendedFlagBit0(bool value) {
    extendedFlags = (extendedFlags & ~1u) | (value ? 1u : 0u);
    state->updateDrawStatusAttribute(DrawAttribute::ExtendedFlags);
}

// Keeps the low two bits of value and moves them up by one: 3 sets mask 6, and the neighbouring
// flags stay untouched.
void RDP::setExtendedFlagBits1To2(std::uint32_t value) {
    extendedFlags = (extendedFlags & ~6u) | ((value & 3u) << 1);
    state->updateDrawStatusAttribute(DrawAttribute::ExtendedFlags);
}

void RDP::setExtendedFlagBit3(bool value) {
    extendedFlags = (extendedFlags & ~8u) | (value ? 8u : 0u);
    state->updateDrawStatusAttribute(DrawAttribute::ExtendedFlags);
}

namespace {

// Duplicates the top entry, so the current value does not change and no attribute needs marking;
// the pops do mark one, as they may uncover a different value. Depth must be at least 1. When the
// stack is full the push is dropped and the top stays in place.
template <typename T>
void push(T* stack, std::int32_t& depth) {
    if (depth < RDP::StackSize) {
        stack[depth] = stack[depth - 1];
        depth++;
    }
}

} // namespace

void RDP::pushCombine() {
    push(combineStack, combineDepth);
}

// The bottom entry is never popped, so an extra pop does nothing.
void RDP::popCombine() {
    if (combineDepth > 1) {
        combineDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::Combine);
    }
}

void RDP::pushEnvColor() {
    push(envColorStack, envColorDepth);
}

void RDP::popEnvColor() {
    if (envColorDepth > 1) {
        envColorDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::EnvColor);
    }
}

void RDP::pushPrimColor() {
    // Two stacks share one depth. The first push works on a copy of it, so both duplicate the same
    // level and the shared depth grows once. At depth 2, entry 1 is copied to entry 2 in each, and
    // the depth becomes 3.
    std::int32_t depth = primColorDepth;
    push(primLODStack, depth);
    push(primColorStack, primColorDepth);
}

void RDP::popPrimColor() {
    if (primColorDepth > 1) {
        primColorDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::PrimColor);
    }
}

void RDP::pushBlendColor() {
    push(blendColorStack, blendColorDepth);
}

void RDP::popBlendColor() {
    if (blendColorDepth > 1) {
        blendColorDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::BlendColor);
    }
}

void RDP::pushFogColor() {
    push(fogColorStack, fogColorDepth);
}

void RDP::popFogColor() {
    if (fogColorDepth > 1) {
        fogColorDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::FogColor);
    }
}

void RDP::pushFillColor() {
    push(fillColorStack, fillColorDepth);
}

void RDP::popFillColor() {
    if (fillColorDepth > 1) {
        fillColorDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::FillColor);
    }
}

void RDP::pushScissor() {
    // Four stacks share scissorDepth, so the copy is taken afresh before each of the first three
    // pushes, and the last push moves the real depth.
    std::int32_t depth = scissorDepth;
    push(scissorModes, depth);
    depth = scissorDepth;
    push(scissorLeftOrigins, depth);
    depth = scissorDepth;
    push(scissorRightOrigins, depth);
    push(scissorStack, scissorDepth);
}

void RDP::popScissor() {
    if (scissorDepth > 1) {
        scissorDepth--;
        state->updateDrawStatusAttribute(DrawAttribute::Scissor);
    }
}

// Closes the current framebuffer pair and opens the next when an image has changed since the last
// draw. Draw paths call it before they touch the current pair, or their work would be added to the
// old one.
void RDP::checkFramebufferPair() {
    if (colorImageChanged == 0 && depthImageChanged == 0) {
        return;
    }
    // Pending draws belong to the images in use until now, so they are flushed before the pair is
    // closed. If both images changed, the colour image is given as the reason.
    state->flush();
    state->submitFramebufferPair(colorImageChanged != 0 ? FramebufferPair::EndReason::ColorImageChanged
                                                        : FramebufferPair::EndReason::DepthImageChanged);
    Workload& workload = state->currentWorkload();
    if (!workload.addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                     depthImageAddress) &&
        workload.submittedPairCount >= workload.framebufferPairCount) {
        // The closed pair was empty and is used again: it is open once more,
        // so that its draws are closed with it.
        workload.submittedPairCount = workload.framebufferPairCount - 1;
    }
    colorImageChanged = 0;
    depthImageChanged = 0;
    state->updateDrawStatusAttribute(DrawAttribute::FramebufferPair);
}

// Makes sure the current pair has a projection of the wanted type to draw under. Pending draws are
// flushed before a new one is added, so they stay with the earlier projection.
void RDP::ensureProjection(std::int32_t type) {
    FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
    if (!pair.findLastProjection(0, type)) {
        state->flush();
        pair.addProjection(0, type);
    }
}

// Grows the regions kept by the current pair; bounds are in quarter pixels, like the scissor.
// scissorUnion takes the whole scissor even if the draw falls outside it, while drawnRect takes
// just the part inside. A null scissor adds nothing.
void RDP::mergeDrawnRegion(const FixedRect& bounds) {
    const FixedRect& scissor = currentScissor();
    if (scissor.isNull()) {
        return;
    }
    FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
    pair.scissorUnion.merge(scissor);
    const FixedRect inside = scissor.intersection(bounds);
    if (!inside.isNull()) {
        pair.drawnRect.merge(inside);
        // thirdRect follows drawnRect only for draws made with this mode bit set.
        if ((otherModeL & 0x20u) != 0) {
            pair.thirdRect.merge(inside);
        }
    }
}

void RDP::fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry) {
    fillRectAligned(ulx, uly, lrx, lry, rectAlignment);
}

void RDP::fillRectAligned(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                          const RectAlignment& alignment) {
    if (traceEnabled()) {
        static int calls = 0;
        if (calls % 120 == 0) {
            std::fprintf(stderr, "[qzv][fillrect#%d] (%d,%d)-(%d,%d) fillColor=0x%08X\n", calls, ulx >> 2, uly >> 2,
                         lrx >> 2, lry >> 2, fillColorStack[fillColorDepth - 1]);
        }
        calls++;
    }
    // Reversed corners draw nothing. Equal ones pass, because the rounding below can still widen
    // them to a whole pixel: 40 to 40 becomes 40 to 43.
    if (lrx < ulx || lry < uly) {
        return;
    }
    if ((otherModeH & (1u << 21)) != 0) {
        lrx |= 3;
        lry |= 3;
    }
    // There is no texture to step through, so coordinates and steps are zero.
    drawRect(ulx, uly, lrx, lry, 0, 0, 0, 0, false, alignment);
}

void RDP::texRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                  std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip) {
    texRectAligned(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectAlignment);
}

// Selects the tile, then draws through the same path as a fill. The texture fields of the shared
// draw call are compared first, so a run of rectangles from one tile does not mark the texture as
// changed each time.
void RDP::texRectAligned(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                         std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip,
                         const RectAlignment& alignment) {
    if (traceEnabled()) {
        static int calls = 0;
        if (calls % 200 == 0) {
            const RDPTile& descriptor = tiles[tile & 7u];
            const float4& prim = currentPrimColor();
            const std::uint64_t combine = currentCombine();
            std::fprintf(stderr,
                         "[qzv][texrect#%d] (%d,%d)-(%d,%d) tilefmt=%d tilesiz=%d tlut=0x%X prim=(%.2f,%.2f,%.2f,%.2f) "
                         "cc=0x%08X%08X\n",
                         calls, ulx >> 2, uly >> 2, lrx >> 2, lry >> 2, descriptor.fmt, descriptor.siz,
                         otherModeH & 0xC000u, prim.x, prim.y, prim.z, prim.w,
                         static_cast<std::uint32_t>(combine >> 32), static_cast<std::uint32_t>(combine));
        }
        calls++;
    }
    DrawCall& call = state->drawCall;
    if (call.textureOn != 1 || call.textureTile != tile || call.textureLevels != 1) {
        call.textureOn = 1;
        call.textureTile = tile;
        call.textureLevels = 1;
        state->updateDrawStatusAttribute(DrawAttribute::Texture);
    }
    // Copy mode moves four pixels per step, so dsdx is divided by four to get the step for one
    // pixel: 4096 becomes 1024, one texel. The lower right corner is extended to the end of its
    // pixel.
    if (cycleType(otherModeH) == CycleCopy) {
        lrx |= 3;
        lry |= 3;
        dsdx = static_cast<std::int16_t>(dsdx >> 2);
    }
    drawRect(ulx, uly, lrx, lry, s, t, dsdx, dtdy, flip, alignment);
}

// Works out the final rectangle, records it in a draw call of its own, appends two triangles and
// then widens the texel bounds of the tiles used. Corners are in quarter pixels, s and t in 1/32
// texel, and the steps in 1/1024 texel per pixel.
void RDP::drawRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::int16_t s,
                   std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip, const RectAlignment& alignment) {
    std::int64_t left = ulx;
    std::int64_t top = uly;
    std::int64_t right = lrx;
    std::int64_t bottom = lry;
    if ((otherModeH & (1u << 21)) != 0) {
        // Rounds the upper left corner down to a whole pixel, so 42 becomes 40; callers have
        // already extended the lower right one where they need it.
        left &= ~3ll;
        top &= ~3ll;
    }
    left += alignment.ulxOffset;
    top += alignment.ulyOffset;
    right += alignment.lrxOffset;
    bottom += alignment.lryOffset;
    // Kept because the texture shift further down depends on the fraction of the top edge after
    // its offset.
    const std::int64_t alignedTop = top;
    const FixedRect scissor = currentScissor();
    if (!scissor.isNull() && state->enhancementConfig().fixLRWithScissor) {
        // An edge at most 4 units, one pixel, from the scissor edge snaps to it, in either
        // direction. The second test keeps the snap from turning the rectangle inside out.
        if (std::llabs(right - scissor.lrx) < 5 && scissor.lrx > left) {
            right = scissor.lrx;
        }
        if (std::llabs(bottom - scissor.lry) < 5 && scissor.lry > top) {
            bottom = scissor.lry;
        }
    }
    left += shiftFor(alignment.leftOrigin);
    right += shiftFor(alignment.rightOrigin);
    const FixedRect rect(saturate(left), saturate(top), saturate(right), saturate(bottom));
    // Leaves before the pair or the draw call is touched, so an empty rectangle does not start a
    // new framebuffer pair.
    if (rect.isEmpty()) {
        return;
    }

    // The pair comes first, so that the rectangle lands in the new one. The flush is
    // unconditional, unlike in drawTriangles: a draw call holds a single rect, so rectangles
    // cannot be gathered into one. It must precede the writes to the shared draw call below.
    checkFramebufferPair();
    state->flush();
    ensureProjection(ProjectionType::Rectangle);
    mergeDrawnRegion(rect);
    const FixedRect inter = scissor.intersection(rect);

    const bool changed = state->checkDrawStatus();
    DrawCall& call = state->drawCall;
    call.rangeMin = 0;
    call.rangeMax = 0;
    call.rect = rect;
    call.rectDsdx = dsdx;
    call.rectDtdy = dtdy;
    call.rectLeftOrigin = alignment.leftOrigin;
    call.rectRightOrigin = alignment.rightOrigin;
    call.extendedRectMode = extendedRectMode;
    if (changed) {
        state->updateDrawCall();
    }

    const std::int64_t width = rect.width(1, 1);
    const std::int64_t height = rect.height(1, 1);
    // A flipped rectangle steps s down the screen and t across it, so the extents change places.
    const std::int64_t extentS = flip ? height : width;
    const std::int64_t extentT = flip ? width : height;
    // When the top edge is not on a whole pixel, t moves by one full step of dtdy: a step of 1024
    // gives 1024 >> 5 = 32, or 1.0 texel. Both ends get the same shift, so the height of the
    // texture area stays the same.
    const float tshift = (alignedTop & 3) != 0 ? static_cast<float>(dtdy >> 5) / 32.0f : 0.0f;
    const float s0 = static_cast<float>(s) / 32.0f;
    const float t0 = static_cast<float>(t) / 32.0f + tshift;
    const float s1 = stepped(extentS, dsdx, s);
    const float t1 = stepped(extentT, dtdy, t) + tshift;

    DrawData& data = state->currentWorkload().drawData;
    // Two triangles over the full -1 to 1 square, in the order top left, top right, bottom left,
    // then bottom right, top right, bottom left. The actual place on screen is held in call.rect
    // alone.
    static constexpr float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
    for (const auto& corner : corners) {
        data.rdpPositions.insert(data.rdpPositions.end(), {corner[0], corner[1], 0.0f, 1.0f});
        data.rdpColors.insert(data.rdpColors.end(), {0.0f, 0.0f, 0.0f, 0.0f});
    }
    // Follows the corner order above. With flip, the top right corner takes s0 and t1 and the
    // bottom left s1 and t0, while the other two corners are the same either way.
    const float texcoords[6][2] = {{s0, t0}, {flip ? s0 : s1, flip ? t1 : t0}, {flip ? s1 : s0, flip ? t0 : t1},
                                   {s1, t1}, {flip ? s0 : s1, flip ? t1 : t0}, {flip ? s1 : s0, flip ? t0 : t1}};
    for (const auto& texcoord : texcoords) {
        data.rdpTexcoords.insert(data.rdpTexcoords.end(), {texcoord[0], texcoord[1]});
    }
    call.triangleCount += 2;

    if (call.tileCount == 0) {
        return;
    }
    float bounds[4];
    if (scissor.isNull() || scissor.contains(rect)) {
        bounds[0] = s0;
        bounds[1] = t0;
        bounds[2] = s1;
        bounds[3] = t1;
    } else if (!inter.isNull()) {
        // Measures the visible part from the unclipped corner, so texels cut off by the scissor
        // are not counted. If the rectangle starts at pixel 10 and the scissor at pixel 14, 4
        // pixels are skipped; at a step of 1024 the bounds begin 4 texels after s.
        const std::int64_t offsetX = inter.left(0) - rect.left(0);
        const std::int64_t offsetY = inter.top(0) - rect.top(0);
        const std::int64_t endX = inter.right(1) - rect.left(0);
        const std::int64_t endY = inter.bottom(1) - rect.top(0);
        bounds[0] = stepped(flip ? offsetY : offsetX, dsdx, s);
        bounds[1] = stepped(flip ? offsetX : offsetY, dtdy, t) + tshift;
        bounds[2] = stepped(flip ? endY : endX, dsdx, s);
        bounds[3] = stepped(flip ? endX : endY, dtdy, t) + tshift;
    } else {
        // Nothing is visible, so no texels are needed; the triangles stay in the draw call.
        return;
    }
    std::vector<DrawCallTile>& callTiles = data.callTiles;
    for (std::uint32_t i = call.tileIndex; i < call.tileIndex + call.tileCount && i < callTiles.size(); i++) {
        // Both corners are folded in full, because a negative step puts the second one before the
        // first.
        foldTexel(callTiles[i].texelBounds, bounds[0], bounds[1]);
        foldTexel(callTiles[i].texelBounds, bounds[2], bounds[3]);
    }
}

// Appends unindexed triangles to the current draw call; each array must hold 3 * triangleCount
// entries. Nothing is flushed here as long as images, projection and draw state stay the same, so
// successive calls add up in one draw call. Texel bounds are not touched: that is left to
// extendTexcoordBounds.
void RDP::drawTriangles(std::uint32_t triangleCount, const float4* positions, const float2* texcoords,
                        const float4* colors, std::uint8_t baseTile, std::uint8_t lastTileOffset) {
    DrawCall& call = state->drawCall;
    // The offset counts from the base tile, so 0 means one level and 2 means three.
    const auto levels = static_cast<std::uint8_t>(lastTileOffset + 1);
    if (call.textureOn != 1 || call.textureTile != baseTile || call.textureLevels != levels) {
        call.textureOn = 1;
        call.textureTile = baseTile;
        call.textureLevels = levels;
        state->updateDrawStatusAttribute(DrawAttribute::Texture);
    }
    checkFramebufferPair();
    ensureProjection(ProjectionType::Triangle);
    const bool changed = state->checkDrawStatus();
    call.rangeMin = 0;
    call.rangeMax = 0;
    if (changed) {
        state->updateDrawCall();
    }
    DrawData& data = state->currentWorkload().drawData;
    const std::uint32_t vertexCount = 3 * triangleCount;
    FixedRect bounds;
    // Starts from the reset state, so that the first vertex sets all four edges through min and
    // max.
    bounds.reset();
    for (std::uint32_t i = 0; i < vertexCount; i++) {
        const float4& p = positions[i];
        data.rdpPositions.insert(data.rdpPositions.end(), {p.x, p.y, p.z, p.w});
        data.rdpTexcoords.insert(data.rdpTexcoords.end(), {texcoords[i].x, texcoords[i].y});
        data.rdpColors.insert(data.rdpColors.end(), {colors[i].x, colors[i].y, colors[i].z, colors[i].w});
        // Positions are in pixels and bounds in quarter pixels. The minimum is cut to a quarter
        // pixel and the maximum raised to a whole one: x = 10.3 gives 41 on the left and 44 on the
        // right.
        bounds.ulx = std::min(bounds.ulx, truncated(std::trunc(p.x * 4.0f)));
        bounds.uly = std::min(bounds.uly, truncated(std::trunc(p.y * 4.0f)));
        bounds.lrx = std::max(bounds.lrx, truncated(std::ceil(p.x) * 4.0f));
        bounds.lry = std::max(bounds.lry, truncated(std::ceil(p.y) * 4.0f));
    }
    call.triangleCount += triangleCount;
    mergeDrawnRegion(bounds);
}

// Widens the texel bounds of the tiles of the current draw call by one point, given in texels. It
// reads the shared draw call, so it has to run after the draw that it belongs to and before
// another replaces it.
void RDP::extendTexcoordBounds(float s, float t) {
    const DrawCall& call = state->drawCall;
    if (call.tileCount == 0) {
        return;
    }
    std::vector<DrawCallTile>& callTiles = state->currentWorkload().drawData.callTiles;
    for (std::uint32_t i = call.tileIndex; i < call.tileIndex + call.tileCount && i < callTiles.size(); i++) {
        foldTexel(callTiles[i].texelBounds, s, t);
    }
}

} // namespace Lanth
