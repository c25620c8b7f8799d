/*
 * Turns the RSP and RDP state a display list sets into draw calls, framebuffer pairs and
 * workloads, and hands finished workloads and VI screens to two queues. One pending draw call sits
 * in the middle: updateDrawCall() copies changed state groups into it, and flush() appends a copy
 * to the current pair, so flush() has to run before that state is overwritten. fullSync() closes
 * the last pair and finishes the workload in a fixed order: tiles, draw calls, uploads, TMEM
 * replay with texture resolution, materials, queueing. updateScreen() is the second entry path; it
 * compares the VI and the image in RDRAM with the last ones and queues a present when something is
 * new. The counters workloadId and presentId tie both paths together.
 */
#include "lanth/core/state.hpp"

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/core/interpreter.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/shaders/raster_flags.h"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/records/other_mode.h"
#include "platform/debug_switches.hpp"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Lanth {

namespace {

// The first state a draw call takes copies every group.
constexpr std::uint32_t AllGroupsChanged = 0x0FFFFFFFu;

// Selector codes of the colour combiner (A - B) * C + D. The index of a colour array is the cycle;
// alpha is indexed by cycle, then by input in the order A, B, C, D.
struct CombineInputs {
    std::uint32_t colorA[2];
    std::uint32_t colorB[2];
    std::uint32_t colorC[2];
    std::uint32_t colorD[2];
    std::uint32_t alpha[2][4];
};

// The fields of both cycles are interleaved over the two words, and their widths differ: colour A
// and B have 4 bits, colour C has 5, colour D and the alpha inputs have 3. combiner[0] carries
// data in its low 24 bits only. A first word of 0x00100000, for example, gives colorA[0] = 1,
// which selects texel 0.
CombineInputs decodeCombine(const std::uint32_t combiner[2]) {
    const std::uint32_t high = combiner[0];
    const std::uint32_t low = combiner[1];
    CombineInputs in{};
    in.colorA[0] = (high >> 20) & 0xFu;
    in.colorC[0] = (high >> 15) & 0x1Fu;
    in.alpha[0][0] = (high >> 12) & 0x7u;
    in.alpha[0][2] = (high >> 9) & 0x7u;
    in.colorA[1] = (high >> 5) & 0xFu;
    in.colorC[1] = high & 0x1Fu;
    in.colorB[0] = (low >> 28) & 0xFu;
    in.colorB[1] = (low >> 24) & 0xFu;
    in.alpha[1][0] = (low >> 21) & 0x7u;
    in.alpha[1][2] = (low >> 18) & 0x7u;
    in.colorD[0] = (low >> 15) & 0x7u;
    in.alpha[0][1] = (low >> 12) & 0x7u;
    in.alpha[0][3] = (low >> 9) & 0x7u;
    in.colorD[1] = (low >> 6) & 0x7u;
    in.alpha[1][1] = (low >> 3) & 0x7u;
    in.alpha[1][3] = low & 0x7u;
    return in;
}

// Whether one cycle names texel t; countsAlphaC9 decides whether colour c code
// 8 + t counts (the one-cycle shortcut counts only code 8).
bool cycleNames(const CombineInputs& in, int cycle, std::uint32_t t, bool shortcut) {
    // Selector 1 stands for texel 0 and selector 2 for texel 1, in the colour inputs as well as in
    // the alpha inputs, so one code serves both kinds of test.
    const std::uint32_t code = t + 1;
    if (in.colorA[cycle] == code || in.colorB[cycle] == code || in.colorD[cycle] == code) {
        return true;
    }
    // Colour C has a wider selector that can also pick the alpha of a texel, which is why it needs
    // a second test beside the shared code.
    const std::uint32_t c = in.colorC[cycle];
    if (c == code || (shortcut ? c == 8 : c == 8 + t)) {
        return true;
    }
    for (std::uint32_t alpha : in.alpha[cycle]) {
        if (alpha == code) {
            return true;
        }
    }
    return false;
}

// Number of texels the tile can address on one axis: the smaller of the clamp span and the mask
// size. Bounds are in quarter texels, so ul 0 and lr 124 give (124 + 4) / 4 = 32, and mask 5 gives
// 1 << 5 = 32 as well. A mask of 0 implies clamping, so one of the two limits applies in each
// case. Bounds in reverse order still yield 1, and capping the mask at 15 keeps the result within
// 16 bits.
std::uint16_t sampleExtent(std::uint16_t ul, std::uint16_t lr, std::uint8_t mask, std::uint8_t cm) {
    const bool clamp = mask == 0 || (cm & 2u) != 0;
    std::int32_t clampExtent = 0xFFFF;
    if (clamp) {
        clampExtent = std::max<std::int32_t>(1, (static_cast<std::int32_t>(lr) - ul + 4) / 4);
    }
    const std::int32_t maskExtent = mask == 0 ? 0xFFFF : (1 << std::min<std::uint8_t>(mask, 15));
    return static_cast<std::uint16_t>(std::min(clampExtent, maskExtent));
}

// Texel steps of a tile shift: right shifts 1 to 10, left shifts 11 to 15.
float shiftScale(std::uint8_t shift) {
    // Just the low four bits count. Shift 1 gives 0.5, shift 11 gives 2^5 = 32 and shift 15 gives
    // 2.
    shift &= 15u;
    return shift <= 10 ? std::ldexp(1.0f, -static_cast<int>(shift)) : std::ldexp(1.0f, 16 - static_cast<int>(shift));
}

// The GPU tile words are integers, so floats travel in them as bit patterns. memcpy does this
// without breaking the aliasing rules that a pointer cast would.
std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Without a mask there is no size to wrap at, so the axis behaves as clamped even when its clamp
// bit is off. updateTiles() applies the same rule when it sets bit 1 of cms and cmt.
bool clampsS(const RDPTile& tile) {
    return tile.masks == 0 || (tile.cms & 2u) != 0;
}

bool clampsT(const RDPTile& tile) {
    return tile.maskt == 0 || (tile.cmt & 2u) != 0;
}

std::uint32_t tmemReach(const DrawCallTile& tile) {
    const std::uint64_t reach =
        ((static_cast<std::uint64_t>(tile.sampleWidth) << std::min<std::uint8_t>(tile.tile.siz, 2)) >> 1) +
        (static_cast<std::uint64_t>(tile.sampleHeight) * 8 - 8) * tile.tile.line;
    // A 32-bit RGBA texel is split between the two halves of TMEM. Each half holds two of its
    // bytes, hence the size capped at 2 above and the limit of one half, 2048 bytes, here.
    const std::uint64_t limit = (tile.tile.fmt == 0 && tile.tile.siz == 3) ? 2048 : 4096;
    return reach > limit ? 1 : 0;
}

// GPU tile record words, in the order the shaders read them.
enum GPUTileWord : std::uint32_t {
    TileFmt,
    TileSiz,
    TileLine,
    TileTMEM,
    TilePalette,
    TileMaskS,
    TileMaskT,
    // From here to TileLRT the words hold float bit patterns; the other words are plain integers.
    TileShiftS,
    TileShiftT,
    TileULS,
    TileULT,
    TileLRS,
    TileLRT,
    TileCMS,
    TileCMT,
    TileSampler
};

// Wrap 0, mirror 1, clamp 2.
std::uint32_t samplerMode(std::uint32_t cm) {
    // Clamp wins over mirror: cm 3, with both bits set, gives 2.
    return (cm & 2u) != 0 ? 2 : (cm & 1u);
}

// Tells whether an axis is masked and clamped with a clamp span that differs from the mask size.
// With ul 0 and mask 5, lr 124 spans 32 texels and matches 1 << 5, while lr 252 spans 64 and does
// not: such a tile repeats first and clamps later, which no single sampler mode expresses.
// updateTiles() then gives the tile sampler index 0.
bool maskedClampMismatch(std::uint16_t ul, std::uint16_t lr, std::uint8_t mask, std::uint32_t cm) {
    if (mask == 0 || (cm & 2u) == 0) {
        return false;
    }
    const auto span = static_cast<std::uint16_t>((lr >> 2) + 1 - (ul >> 2));
    return span != static_cast<std::uint16_t>(1u << std::min<std::uint8_t>(mask, 15));
}

// Reachable texels of one axis from the texel bounds, clamped like the sampler.
void reachableRange(std::int32_t minTexel, std::int32_t maxTexel, std::uint8_t shift, std::uint16_t ul,
                    std::uint16_t lr, std::uint8_t mask, bool clamp, std::int64_t& low, std::int64_t& high) {
    const float scale = shiftScale(shift);
    // A minimum above the maximum means that no bounds were recorded. The widest range is assumed
    // then, so the clamp and mask below decide the result.
    if (minTexel <= maxTexel) {
        // The bounds are scaled by the tile shift, then moved by the upper left corner, which is
        // stored in quarter texels. The upper end is rounded up so that a partly covered texel
        // counts: texel 63 with shift 1 gives 31.5 and becomes 32.
        low = static_cast<std::int64_t>(std::trunc(static_cast<double>(minTexel) * scale)) - ul / 4;
        high = static_cast<std::int64_t>(std::trunc(std::ceil(static_cast<double>(maxTexel) * scale))) - ul / 4;
    } else {
        low = INT32_MIN;
        high = INT32_MAX;
    }
    // Clamping keeps coordinates inside the tile: ul 0 and lr 124 cap the upper end at (124 + 3)
    // >> 2 = 31. This comes before the mask step, because raising low to 0 there prevents a
    // clamped axis from being taken for one that wraps below zero.
    if (clamp) {
        low = std::max<std::int64_t>(low, 0);
        high = std::min<std::int64_t>(high, (static_cast<std::int32_t>(lr) - ul + 3) >> 2);
    }
    // A range that starts below zero wraps round to the far end of the mask, so the full extent is
    // reachable. Otherwise the mask just caps the upper end. low is left as it is, and
    // finishTiles() reads the upper ends only.
    if (mask != 0) {
        const std::int64_t extent = std::int64_t{1} << std::min<std::uint8_t>(mask, 15);
        high = low < 0 ? extent : std::min(extent, high);
    }
}

// The warning text with its "%u" replaced by the index.
std::string formatIndex(const char* format, std::uint32_t index) {
    // The format has to contain "%u": without it find() returns npos and replace() throws
    // std::out_of_range. One occurrence is replaced, the first.
    std::string text(format);
    const std::size_t at = text.find("%u");
    return text.replace(at, 2, std::to_string(index));
}

constexpr const char* HorizontalClampWarning =
    "Texture tile #%u: The tile uses horizontal clamp, but the left coordinate is a higher value than the right "
    "coordinate. Only one column of pixels can be used.";
constexpr const char* VerticalClampWarning =
    "Texture tile #%u: The tile uses vertical clamp, but the top coordinate is a higher value than the bottom "
    "coordinate. Only one row of pixels can be used.";
constexpr const char* TMEMOverflowWarning =
    "Texture tile #%u: The tile can sample more bytes than what TMEM can hold due to using a big mask or big clamp "
    "coordinates. Unable to provide a fast path for texture sampling.";
constexpr const char* BlenderWarning =
    "Unable to provide a fast rendering path for blender with non-standard behavior. The render mode might not be "
    "intentional.";

// Bits 5 and 6 from the blender's two cycles; warn is set when the blender
// reads memory in a form no fast path covers.
std::uint32_t blenderFlags(const std::uint32_t otherMode[2], bool& warn) {
    warn = false;
    const std::uint32_t low = otherMode[0];
    const std::uint32_t cycle = cycleType(otherMode[1]);
    // Counts the blender cycles that take effect. Bit 14 is the force blend bit, and without it
    // the last cycle does not count. Two-cycle mode thus gives 2 or 1 and one-cycle mode 1 or 0;
    // copy and fill give 0 or -1, which the tests below turn into no flag and no warning.
    std::int32_t cycles = cycle == CycleOne ? 1 : (cycle == CycleTwo ? 2 : 0);
    if ((low & (1u << 14)) == 0) {
        cycles--;
    }
    // The selectors of the blend formula (P * A + M * B) / (A + B), with the first cycle in the
    // higher bits of each pair. P or M equal to 1 reads the framebuffer colour. A equal to 3 is
    // zero, B equal to 0 is 1 - A, and B equal to 3 is zero.
    const std::uint32_t p0 = (low >> 30) & 3u, a0 = (low >> 26) & 3u, m0 = (low >> 22) & 3u, b0 = (low >> 18) & 3u;
    const std::uint32_t p1 = (low >> 28) & 3u, a1 = (low >> 24) & 3u, m1 = (low >> 20) & 3u, b1 = (low >> 16) & 3u;
    const bool memory0 = p0 == 1 || m0 == 1;
    const bool memory1 = p1 == 1 || m1 == 1;
    // A cycle is odd when it reads memory with a B that is neither 1 - A nor zero while A is not
    // zero: its weights need not add up to one, so it is no plain alpha blend.
    const bool odd0 = memory0 && b0 != 0 && b0 != 3 && a0 != 3;
    const bool odd1 = memory1 && b1 != 0 && b1 != 3 && a1 != 3;
    if (cycles == 1) {
        warn = odd0;
        return 0;
    }
    if (cycles != 2) {
        return 0;
    }
    // With two cycles, the first one also matters when it is an ordinary blend with memory,
    // because its result feeds the second. If M equals P the blend returns the same colour, so
    // that case is left out.
    const bool detailed = odd1 || odd0 || (memory0 && b0 == 0 && a0 != 3 && m0 != p0);
    if (!detailed) {
        return 0;
    }
    // This exact pattern goes first because it would pass the broader test below too. In two-cycle
    // mode a low word of 0x00504000 sets force blend and M = 1 in both cycles with all other
    // selectors 0, and returns FlagBlenderStandard.
    if (m0 == 1 && m1 == 1 && p0 == 0 && p1 == 0 && a0 == 0 && a1 == 0 && b0 == 0 && b1 == 0) {
        return FlagBlenderStandard;
    }
    if (m0 == 1 && m1 == 1 && p1 == 0 && b0 == 0 && b1 == 0 && p0 != 1) {
        return FlagBlenderSecond;
    }
    warn = true;
    return 0;
}

// Clamp/mirror bits and sampler index of a tile for bits 9-16 and 19-26.
struct TileSamplerBits {
    std::uint32_t cms = 0;
    std::uint32_t cmt = 0;
    std::uint32_t sampler = 0;
};

// Cuts the words to the widths they have in the shader flags. The sampler index needs four bits,
// since updateTiles() produces values from 0 to 9.
TileSamplerBits samplerBits(const GPUTile& tile) {
    return {tile.words[TileCMS] & 3u, tile.words[TileCMT] & 3u, tile.words[TileSampler] & 0xFu};
}

bool presentLogEnabled() {
    // The switch is read on the first call and kept, so changing it later has no effect.
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::present_log);
    return enabled;
}

bool submitLogEnabled() {
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::present_lum);
    return enabled;
}

} // namespace

// Tells whether the combiner reads texel 0 or texel 1; other values of texel are not supported,
// since the two-cycle case computes 1 - texel. updateTiles() asks without full analysis to count
// tiles, and shaderFlags() asks with it to set the texel flags.
bool combinerUsesTexel(const std::uint32_t combiner[2], const std::uint32_t otherMode[2], std::uint32_t texel,
                       bool fullAnalysis) {
    const CombineInputs in = decodeCombine(combiner);
    switch (cycleType(otherMode[1])) {
    // Copy mode bypasses the combiner and writes texel 0 directly, and fill mode reads no texture,
    // so the combiner words are not consulted for either.
    case CycleCopy: return texel == 0;
    case CycleFill: return false;
    // One-cycle mode runs on the settings of the second cycle, hence index 1. The short analysis
    // folds both texels into texel 0, so a one-cycle draw call takes a single tile even when its
    // combiner names texel 1.
    case CycleOne:
        if (!fullAnalysis) {
            return texel == 0 && (cycleNames(in, 1, 0, true) || cycleNames(in, 1, 1, true));
        }
        return cycleNames(in, 1, texel, false);
    // In the second of two cycles the texel inputs are swapped: selector 1 reads texel 1 and
    // selector 2 reads texel 0. A second cycle with colour A = 2 therefore counts as a use of
    // texel 0.
    default: return cycleNames(in, 0, texel, false) || cycleNames(in, 1, 1 - texel, false);
    }
}

State::State(std::uint8_t* rdramBase, std::uint64_t size, std::uint32_t* interrupt, CheckInterrupts check)
    : rdram(rdramBase), rdramSize(size), miInterrupt(interrupt), checkInterrupts(check),
      ownWorkloadQueue(std::make_unique<WorkloadQueue>()), ownPresentQueue(std::make_unique<PresentQueue>()) {
    // pushReturnAddress() refuses entries past this limit, so the stack does not reallocate later.
    displayListStack.reserve(DisplayListStackLimit);
    // The configuration pointers get their defaults before RSP and RDP are built and receive this,
    // so they are not null if anything reaches them from there.
    context.emulatorConfig = &defaultEmulatorConfig;
    context.enhancementConfig = &defaultEnhancementConfig;
    context.userConfig = &defaultUserConfig;
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    rsp->reset();
    rdp->reset();
    drawStatus.assign(AllGroupsChanged);
}

// Defaulted in the source file because std::unique_ptr members need their complete types at the
// point where the destructor is generated.
State::~State() = default;

// Takes a copy of the context, so later changes to the caller's object are not seen. Null
// configuration pointers are replaced by the State's own defaults; the code that reads the
// configurations relies on this and makes no null test.
void State::setup(const Context& newContext) {
    context = newContext;
    if (context.emulatorConfig == nullptr) {
        context.emulatorConfig = &defaultEmulatorConfig;
    }
    if (context.enhancementConfig == nullptr) {
        context.enhancementConfig = &defaultEnhancementConfig;
    }
    if (context.userConfig == nullptr) {
        context.userConfig = &defaultUserConfig;
    }
    if (context.interpreter != nullptr) {
        rdp->setGBI();
    }
    // The renderer objects need the device, the worker and the shader library together. Without
    // them the pointers can stay null, and updateMultisampling() tests for that.
    if (context.device != nullptr && context.worker != nullptr && context.shaderLibrary != nullptr) {
        framebufferRendererResources = std::make_unique<FramebufferRendererResources>(context.device);
        framebufferRenderer = std::make_unique<FramebufferRenderer>(context.worker, context.shaderLibrary,
                                                                    context.device->getCapabilities().raytracing);
        framebufferStorage = std::make_unique<FramebufferStorageCache>(context.device);
    }
    renderTargets.setUsesHDR(context.highPrecisionColor);
    // Comes last because it resets the objects created above and sets the sample count on the
    // render targets.
    updateMultisampling();
}

// Applies the sample count of the user configuration. Storage, render targets and depth target
// made with the former count are dropped, because attachments that are drawn together must have
// the same number of samples. They are destroyed before the new setting is stored.
void State::updateMultisampling() {
    const bool sampleLocations = context.device != nullptr && context.device->getCapabilities().sampleLocations;
    const kestra::RenderMultisampling multisampling = Multisampling(userConfig().msaaSampleCount(), sampleLocations);
    if (framebufferStorage != nullptr) {
        framebufferStorage->reset();
    }
    renderTargets.destroyAll();
    renderTargets.setMultisampling(multisampling);
    ownDepthTarget.reset();
    if (framebufferRenderer != nullptr) {
        framebufferRenderer->releaseResources();
    }
    // Keeps the base-2 logarithm for shaderFlags(), which packs it into two bits, so the highest
    // count is 8. A count of 4 passes the power of two test and gives 2; other counts leave
    // msaaLog2 as it was.
    const std::uint32_t sampleCount = multisampling.sampleCount;
    if ((sampleCount & (sampleCount - 1)) == 0) {
        std::uint32_t log2 = 0;
        while ((1u << log2) < sampleCount) {
            log2++;
        }
        if (log2 <= 3) {
            msaaLog2 = log2;
        }
    }
}

// Falls back on the State's own ring when the context supplies no queue. No thread reads that
// ring, so code that advances it also has to call finishWorkload() itself, as fullSync() does. The
// present queue below follows the same rule with finishPresent().
WorkloadQueue& State::workloadQueue() const {
    return context.workloadQueue != nullptr ? *context.workloadQueue : *ownWorkloadQueue;
}

PresentQueue& State::presentQueue() const {
    return context.presentQueue != nullptr ? *context.presentQueue : *ownPresentQueue;
}

// The entry is looked up on each call. Once the queue advances, a reference taken earlier still
// names the workload handed on, while this method returns the new one.
Workload& State::currentWorkload() const {
    return workloadQueue().currentWorkload();
}

// Called before new triangles join the pending draw call. If state has changed, the triangles
// gathered so far are recorded with the old state. The change bits stay set here and are cleared
// in updateDrawCall(), which must follow the flush because it overwrites the fields flush()
// copies. The result is true even when there were no triangles to record.
bool State::checkDrawStatus() {
    if (!drawStatus.isAnyChanged()) {
        return false;
    }
    flush();
    return true;
}

// Copies the changed groups from RDP and RSP into the pending draw call; groups without a change
// bit keep their values from earlier draw calls. The order matters in one place: the tiles depend
// on the combiner and other mode words, so these are copied first.
void State::updateDrawCall() {
    const std::uint32_t changed = drawStatus.changed;
    auto isChanged = [changed](std::uint32_t attribute) { return ((changed >> attribute) & 1u) != 0; };
    DrawCall& call = drawCall;
    const RDP& r = *rdp;
    if (isChanged(DrawAttribute::Combine)) {
        const std::uint64_t combine = r.currentCombine();
        // The mask leaves the 24 data bits that decodeCombine() reads, so words that differ only
        // in their top byte do not give different shader descriptions.
        call.colorCombiner[0] = static_cast<std::uint32_t>(combine) & 0xFFFFFFu;
        call.colorCombiner[1] = static_cast<std::uint32_t>(combine >> 32);
    }
    if (isChanged(DrawAttribute::OtherMode)) {
        call.otherMode[0] = r.otherModeL;
        call.otherMode[1] = r.otherModeH;
    }
    if (isChanged(DrawAttribute::GeometryMode)) {
        call.geometryMode = rsp->geometryMode();
    }
    // The extended colour stacks keep the current value at depth - 1, so a depth must not drop
    // below 1. Primitive colour and primitive LOD share one stack depth and one change bit.
    if (isChanged(DrawAttribute::PrimColor)) {
        const float4& prim = r.primColorStack[r.primColorDepth - 1];
        const float4& lod = r.primLODStack[r.primColorDepth - 1];
        std::memcpy(call.primColor, &prim, sizeof call.primColor);
        call.primLOD[0] = lod.x;
        call.primLOD[1] = lod.y;
    }
    if (isChanged(DrawAttribute::PrimDepth)) {
        call.primDepth[0] = r.primDepth.x;
        call.primDepth[1] = r.primDepth.y;
    }
    if (isChanged(DrawAttribute::EnvColor)) {
        std::memcpy(call.envColor, &r.envColorStack[r.envColorDepth - 1], sizeof call.envColor);
    }
    if (isChanged(DrawAttribute::FogColor)) {
        std::memcpy(call.fogColor, &r.fogColorStack[r.fogColorDepth - 1], sizeof call.fogColor);
    }
    if (isChanged(DrawAttribute::FillColor)) {
        call.fillColor = r.fillColorStack[r.fillColorDepth - 1];
    }
    if (isChanged(DrawAttribute::BlendColor)) {
        std::memcpy(call.blendColor, &r.blendColorStack[r.blendColorDepth - 1], sizeof call.blendColor);
    }
    if (isChanged(DrawAttribute::Convert)) {
        std::copy(std::begin(r.convertK), std::end(r.convertK), call.convertK);
    }
    if (isChanged(DrawAttribute::Key)) {
        call.keyCenter[0] = r.keyCenter.x;
        call.keyCenter[1] = r.keyCenter.y;
        call.keyCenter[2] = r.keyCenter.z;
        call.keyScale[0] = r.keyScale.x;
        call.keyScale[1] = r.keyScale.y;
        call.keyScale[2] = r.keyScale.z;
    }
    if (isChanged(DrawAttribute::Scissor)) {
        call.scissorRect = r.currentScissor();
        call.scissorMode = r.scissorModes[r.scissorDepth - 1];
        call.scissorLeftOrigin = r.scissorLeftOrigins[r.scissorDepth - 1];
        call.scissorRightOrigin = r.scissorRightOrigins[r.scissorDepth - 1];
    }
    // A change of the combiner or other mode can alter how many texels are read, and so the number
    // of tiles, even when no texture command was issued.
    if (isChanged(DrawAttribute::Combine) || isChanged(DrawAttribute::OtherMode) || isChanged(DrawAttribute::Texture)) {
        updateTiles();
    }
    // Kept outside the draw call: flush() reads it for each recorded call until the lights change
    // again.
    if (isChanged(DrawAttribute::Lights)) {
        lightsActive = rsp->lightCount > 0;
    }
    if (isChanged(DrawAttribute::ExtraDrawValue)) {
        call.extraDrawValue = rsp->extraDrawValue;
    }
    if (isChanged(DrawAttribute::Extended)) {
        call.vertexZTestMode = rsp->vertexTestMode;
        call.vertexZTestIndex = rsp->vertexTestIndex;
    }
    if (isChanged(DrawAttribute::ExtendedFlags)) {
        call.extendedFlags = r.extendedFlags;
    }
    drawStatus.clear();
}

// The draw call's tiles with their GPU records, and the loads issued since the
// previous draw call that took its tiles.
void State::updateTiles() {
    DrawCall& call = drawCall;
    Workload& workload = currentWorkload();
    DrawData& data = workload.drawData;
    // Bit 16 of the high other mode word enables texture LOD. The draw call then takes one tile
    // per level instead of asking the combiner.
    const bool textureLOD = ((call.otherMode[1] >> 16) & 1u) != 0;
    std::uint32_t count;
    if (textureLOD) {
        count = call.textureLevels;
    } else if (combinerUsesTexel(call.colorCombiner, call.otherMode, 1, false)) {
        // Texel 1 comes from the tile after texel 0's, so reading it takes two tiles even if texel
        // 0 is unused.
        count = 2;
    } else {
        count = combinerUsesTexel(call.colorCombiner, call.otherMode, 0, false) ? 1 : 0;
    }
    // A count of 0 leaves tileIndex at its old value, so readers must check the count before they
    // trust the index.
    call.tileCount = count;
    if (count > 0) {
        // The range is appended at the end and both arrays grow together: the same index names a
        // tile's CPU record in callTiles and its GPU record in tiles.
        call.tileIndex = static_cast<std::uint32_t>(data.tiles.size());
        data.tiles.resize(call.tileIndex + count);
        data.callTiles.resize(call.tileIndex + count);
        for (std::uint32_t i = 0; i < count; i++) {
            // The RDP has eight tile descriptors and the index wraps: textureTile 7 with i = 1
            // reads tile 0.
            const std::uint32_t rdpTile = (call.textureTile + i) & 7u;
            const RDPTile& tile = rdp->tiles[rdpTile];
            DrawCallTile& out = data.callTiles[call.tileIndex + i];
            GPUTile& gpu = data.tiles[call.tileIndex + i];
            out = DrawCallTile{};
            gpu = GPUTile{};
            // A tile with no line stride addresses no rows. It keeps its slot so that the indices
            // stay dense, but valid remains 0 and resolveTile() and finishTiles() pass over it.
            if (tile.line == 0) {
                continue;
            }
            out.valid = 1;
            out.tile = tile;
            out.tlutMode = call.otherMode[1] & 0xC000u;
            const std::uint32_t k = (tile.fmt == 0 && tile.siz == 3) ? 5 : 4;
            out.lineWidth = static_cast<std::uint16_t>(k >= tile.siz ? tile.line << (k - tile.siz) : tile.line);
            out.sampleWidth = sampleExtent(tile.uls, tile.lrs, tile.masks, tile.cms);
            out.sampleHeight = sampleExtent(tile.ult, tile.lrt, tile.maskt, tile.cmt);
            // tmemReach() reads the tile, width and height from the record, so it has to come
            // after they are set.
            out.tmemOverflow = static_cast<std::uint8_t>(tmemReach(out));

            // An axis without a mask is passed on as clamped, in line with clampsS() and
            // clampsT().
            std::uint32_t cms = tile.cms | (tile.masks == 0 ? 2u : 0u);
            std::uint32_t cmt = tile.cmt | (tile.maskt == 0 ? 2u : 0u);
            // With texturing off, both axes clamp and the lower right corner is set to the upper
            // left one further down, so each coordinate lands on one and the same texel.
            if (call.textureOn == 0) {
                cms |= 2u;
                cmt |= 2u;
            }
            auto& w = gpu.words;
            w[TileFmt] = tile.fmt;
            w[TileSiz] = tile.siz;
            w[TileLine] = static_cast<std::uint32_t>(tile.line) * 8u;
            w[TileTMEM] = static_cast<std::uint32_t>(tile.tmem) * 8u;
            w[TilePalette] = tile.palette;
            // The mask goes out as a size in texels, with 0 for no mask: mask 5 becomes 32.
            w[TileMaskS] = tile.masks == 0 ? 0u : 1u << std::min<std::uint8_t>(tile.masks, 15);
            w[TileMaskT] = tile.maskt == 0 ? 0u : 1u << std::min<std::uint8_t>(tile.maskt, 15);
            w[TileShiftS] = floatBits(shiftScale(tile.shifts));
            w[TileShiftT] = floatBits(shiftScale(tile.shiftt));
            // The corners keep their quarter texel units; only the type changes to float.
            w[TileULS] = floatBits(static_cast<float>(tile.uls));
            w[TileULT] = floatBits(static_cast<float>(tile.ult));
            w[TileLRS] = floatBits(static_cast<float>(call.textureOn != 0 ? tile.lrs : tile.uls));
            w[TileLRT] = floatBits(static_cast<float>(call.textureOn != 0 ? tile.lrt : tile.ult));
            w[TileCMS] = cms;
            w[TileCMT] = cmt;

            // TMEM that holds a region of a framebuffer the GPU drew is sampled
            // from a copy of its render target.
            const TMEMTileCopy copy = framebufferManager.findTMEMTileCopy(tile.tmem, out.lineWidth, tile.siz, tile.fmt);
            // Noted even if the copy is not used. finishDrawCalls() compares it with
            // fromFramebuffer and asks for a sync when the tile has to fall back on memory.
            out.fromFramebufferAvailable = copy.fromFramebuffer;
            if (copy.tileCopyId != 0 && emulatorConfig().copyWithGPU) {
                out.fromFramebuffer = 1;
                // For a framebuffer tile the hash field carries the id of the tile copy, not a
                // hash of texture data. resolveTile() uses it as the source of a reinterpretation
                // if one is needed.
                out.hash = copy.tileCopyId;
                out.copyWidth = static_cast<std::uint16_t>(std::min<std::uint32_t>(copy.width, 0xFFFF));
                out.copyHeight = static_cast<std::uint16_t>(std::min<std::uint32_t>(copy.height, 0xFFFF));
                out.copyPixelSize = copy.siz;
                out.copyFormat = copy.fmt;
                // The copy can be sampled directly unless a palette has to be applied to it or the
                // lookup asked for another pixel format.
                out.needsTileCopy = (out.tlutMode != 0 || copy.needsReinterpret != 0) ? 1 : 0;
                w[TileSampler] = 0;
                continue;
            }
            // A texture replacement may supply the hash in advance. Otherwise 0 marks the tile as
            // still to be hashed, once the TMEM contents of this draw call are replayed.
            const std::uint64_t* hash = rdp->tileHashOverrides[rdpTile];
            out.hash = hash != nullptr ? *hash : 0;
            const bool mismatch = maskedClampMismatch(tile.uls, tile.lrs, tile.masks, cms) ||
                                  maskedClampMismatch(tile.ult, tile.lrt, tile.maskt, cmt);
            // Indices 1 to 9 enumerate the pairs of modes for S and T: clamp on S with wrap on T
            // gives 1 + 3 * 2 + 0 = 7. Index 0 is for tiles that no such pair describes.
            w[TileSampler] = mismatch ? 0u : 1u + 3u * samplerMode(cms) + samplerMode(cmt);
        }
    }
    // loadMark is the number of loads already claimed by draw calls. Several updates can happen
    // before one flush, so the count is added up and the start is worked out backwards. With mark
    // 3 and 5 loads, the call gets count 2 and index 3; if a sixth load follows before the flush,
    // it has count 3 and still index 3.
    const auto loads = static_cast<std::uint32_t>(data.loadOperations.size());
    call.loadCount += loads - data.loadMark;
    call.loadIndex = loads - call.loadCount;
    data.loadMark = loads;
}

// Records the pending draw call in the current framebuffer pair. With no triangles it returns at
// once and leaves the pending loads and the change bits alone, so they go to the next call that
// draws. The pending call is copied, not moved: its state stays in place as the base of the next
// one, and only the per-draw fields are reset at the end.
void State::flush() {
    DrawCall& call = drawCall;
    if (call.triangleCount == 0) {
        return;
    }
    Workload& workload = currentWorkload();
    FramebufferPair& pair = workload.currentFramebufferPair();
    // These RSP values have no change bit in updateDrawCall() and are read at the moment of
    // recording.
    call.cullBothMask = rsp->cullBothMask;
    call.smoothShadingMask = rsp->smoothShadingMask;
    call.noNearClipping = rsp->noN;
    call.drawStatus = drawStatus.changed;
    call.uid = workload.drawCallCounter++;
    ProjectionDrawCall record;
    record.call = call;
    pair.addDrawCall(record);
    if (drawCallGroup.tag != nullptr) {
        // The first call recorded under a tag fixes where the group starts. The counts are read
        // after addDrawCall(), so count - 1 is the position of the call just added.
        if (drawCallGroup.count == 0) {
            const Projection& projection = pair.projections[pair.projectionCount - 1];
            drawCallGroup.framebufferPairIndex = static_cast<std::uint32_t>(workload.currentFramebufferPairIndex());
            drawCallGroup.projectionIndex = pair.projectionCount - 1;
            drawCallGroup.drawCallIndex = projection.drawCallCount - 1;
        }
        drawCallGroup.count++;
    }
    if (lightsActive) {
        // Point lighting needs a microcode that supports it and the geometry mode bit of this
        // call. Without an interpreter there is no microcode to ask, and the lights count as plain
        // directional ones.
        const GBI* gbi = context.interpreter != nullptr ? context.interpreter->currentGBI : nullptr;
        const bool pointLighting =
            gbi != nullptr && gbi->pointLighting != 0 && (call.geometryMode & RSP::GeometryPointLighting) != 0;
        // The lights are added once per recorded draw call, so the estimate is weighted by how
        // many calls use them. applyMaterials() turns the sums into a light for perspective
        // projections.
        LightEstimate& estimate = pair.projections[pair.projectionCount - 1].lightEstimate;
        for (std::uint32_t i = 0; i < rsp->lightCount; i++) {
            estimate.addDirectional(rsp->lightRecord(i), pointLighting);
        }
        // The ambient colour follows the directional lights.
        estimate.addAmbient(rsp->lightRecord(rsp->lightCount));
    }
    // Mode 1 opens a depth-tested stretch of draw calls and mode 2 closes it; neither of these
    // calls adds to the index count. Calls with another mode inside the stretch add three indices
    // per triangle.
    switch (call.vertexZTestMode) {
    case 2: vertexZTestActive = false; break;
    case 1: vertexZTestActive = true; break;
    default:
        if (vertexZTestActive) {
            workload.testIndexCount += call.triangleCount * 3;
        }
        break;
    }
    // Fields that belong to one draw only start again. The range is set with its minimum above its
    // maximum, which drawCallTranslation() takes as "no transform used". Tile index and tile count
    // stay, so later calls can share the same tiles.
    call.rectDsdx = 0;
    call.rectDtdy = 0;
    call.loadIndex = 0;
    call.loadCount = 0;
    call.rangeMin = 0xFFFF;
    call.rangeMax = 0;
    call.triangleCount = 0;
}

// Repeating the current tag continues the group. For a new tag the flush comes first, so triangles
// gathered before this point are not counted in the new group.
void State::beginDrawCallGroup(const void* tag) {
    if (tag == drawCallGroup.tag) {
        return;
    }
    flush();
    drawCallGroup.count = 0;
    drawCallGroup.tag = tag;
}

// The flush has to run while the tag is still set, since it counts a call for the group only then.
// Groups that recorded no draw call are dropped.
void State::endDrawCallGroup() {
    if (drawCallGroup.tag == nullptr) {
        return;
    }
    flush();
    if (drawCallGroup.count != 0) {
        currentWorkload().drawCallGroups.push_back(drawCallGroup);
    }
    drawCallGroup.tag = nullptr;
}

// Returns false and leaves the stack unchanged when the nesting limit is reached, so the caller
// has to handle a display list call that cannot return.
bool State::pushReturnAddress(std::uint64_t address) {
    if (displayListStack.size() >= DisplayListStackLimit) {
        return false;
    }
    displayListStack.push_back(address);
    return true;
}

// An empty stack gives 0, which callers can take as the end of the outermost display list.
std::uint64_t State::popReturnAddress() {
    if (displayListStack.empty()) {
        return 0;
    }
    const std::uint64_t address = displayListStack.back();
    displayListStack.pop_back();
    return address;
}

// Points one command before the target, so that a step to the next command lands on the address
// itself.
DisplayList* State::branchCursor(std::uint32_t address) const {
    return reinterpret_cast<DisplayList*>(fromRDRAM(address)) - 1;
}

// Raises the SP bit of the MI interrupt register. The bit is set before the callback, so the
// callback finds it there. Both pointers are optional.
void State::spInterrupt() {
    if (miInterrupt != nullptr) {
        *miInterrupt |= 0x01u;
    }
    if (checkInterrupts != nullptr) {
        checkInterrupts(this);
    }
}

// The same sequence as for the SP, with the DP bit 0x20 of the register.
void State::dpInterrupt() {
    if (miInterrupt != nullptr) {
        *miInterrupt |= 0x20u;
    }
    if (checkInterrupts != nullptr) {
        checkInterrupts(this);
    }
}

// Keeps the low byte only, so an opcode of 0x164 is stored as 0x64. It holds until
// clearExtendedOpcode(), which fullSync() calls at the end of each task.
void State::setExtendedOpcode(std::uint32_t opcode) {
    if (context.interpreter != nullptr) {
        context.interpreter->extendedOpcode = static_cast<std::uint8_t>(opcode & 0xFFu);
    }
}

void State::clearExtendedOpcode() {
    if (context.interpreter != nullptr) {
        context.interpreter->extendedOpcode = 0;
    }
}

// The values last until the next full sync, which copies them into the workload and then restores
// the defaults through resetExtendedSettings().
void State::setTexcoordParameters(float x, float y) {
    texcoordParameters[0] = x;
    texcoordParameters[1] = y;
}

// Appends the queued operations and keys after those the pair already has, then empties the
// queues, so each operation runs with one pair only.
void State::movePendingOperations(FramebufferPair& pair) {
    pair.preOperations.insert(pair.preOperations.end(), pendingFramebufferOperations.begin(),
                              pendingFramebufferOperations.end());
    pair.discardAddresses.insert(pair.discardAddresses.end(), pendingFramebufferKeys.begin(),
                                 pendingFramebufferKeys.end());
    pendingFramebufferOperations.clear();
    pendingFramebufferKeys.clear();
}

// Closes the newest framebuffer pair: it hands over pending operations, finds the tracked colour
// and depth images, notes whether they changed and marks them as written. If all pairs are already
// submitted nothing happens, so a second call in a row is harmless.
void State::submitFramebufferPair(FramebufferPair::EndReason reason) {
    Workload& workload = currentWorkload();
    if (workload.submittedPairCount >= workload.framebufferPairCount) {
        return;
    }
    const std::uint32_t pairIndex = workload.framebufferPairCount - 1;
    FramebufferPair& pair = workload.framebufferPairs[pairIndex];
    pair.endReason = reason;
    movePendingOperations(pair);

    const std::uint32_t width = pair.colorImage.width;
    // A one-line pair is tracked with what it drew, not the image width.
    auto drawnWidth = [width](const FixedRect& region, std::uint32_t height) {
        if (region.isEmpty()) {
            return 0u;
        }
        if (height > 1) {
            return width;
        }
        return std::min(static_cast<std::uint32_t>(std::max(region.right(1), 0)), width);
    };
    // Records that the GPU now owns the start of the image. 320 pixels of 16 bits over 240 lines
    // make ((320 << 2) >> 1) * 240 = 153600 bytes. ramSize only grows, so a smaller draw does not
    // shrink the tracked area. The subtraction is signed and stops at 0, because unsigned values
    // would wrap round.
    auto markWritten = [this](Framebuffer& framebuffer, std::uint32_t written, std::uint8_t fmt) {
        const std::uint32_t bytes = ((written << framebuffer.siz) >> 1) * framebuffer.height;
        framebuffer.ramSize = std::max(framebuffer.ramSize, bytes);
        framebuffer.cpuChangedBytes = std::max<std::int64_t>(0, static_cast<std::int64_t>(framebuffer.cpuChangedBytes) -
                                                                    static_cast<std::int64_t>(bytes));
        framebuffer.fmt = fmt;
        framebuffer.writeTimestamp = framebufferManager.nextWriteTimestamp();
        framebufferManager.markOverlapping(framebuffer, framebuffer.addressStart, framebuffer.addressStart + bytes);
    };
    // Reads and clears the change marks in one go, so a change is reported to one pair and not
    // again to the next.
    auto changedFlag = [](Framebuffer& framebuffer) {
        const std::uint8_t changed =
            (framebuffer.widthChanged != 0 || framebuffer.sizChanged != 0) ? 1 : framebuffer.overwritten;
        framebuffer.clearChangeFlags();
        return changed;
    };

    Framebuffer* color = nullptr;
    std::uint32_t colorHeight = 0;
    std::uint32_t colorWidth = 0;
    // A pair that drew nothing has no colour record, and its height stays 0.
    if (!pair.drawnRect.isEmpty()) {
        colorHeight = static_cast<std::uint32_t>(std::max(pair.drawnRect.bottom(1), 0));
        colorWidth = drawnWidth(pair.drawnRect, colorHeight);
        color = &framebufferManager.get(pair.colorImage.address, pair.colorImage.siz, width, colorHeight);
        pair.colorChanged = changedFlag(*color);
    }
    Framebuffer* depth = nullptr;
    std::uint32_t depthWidth = 0;
    if (pair.usesDepthCompare != 0 || pair.usesDepthUpdate != 0) {
        // The depth image is 16-bit and takes the width and height of the colour image. color is
        // still used after this lookup, so get() must not move the records it has returned before.
        depth = &framebufferManager.get(pair.depthAddress, 2, width, colorHeight);
        depthWidth = drawnWidth(pair.thirdRect, colorHeight);
        pair.depthChanged = changedFlag(*depth);
        // Games often clear the depth buffer by drawing to it as a 16-bit colour image. If the
        // previous pair did so at this depth address, it is marked as a depth image.
        if (pairIndex > 0) {
            FramebufferPair& previous = workload.framebufferPairs[pairIndex - 1];
            if (previous.drawCallCount > 0 && previous.colorImage.address == pair.depthAddress &&
                previous.colorImage.siz == 2) {
                previous.flags |= FramebufferPair::UsedAsDepth;
            }
        }
    }
    if (pair.colorChanged != 0 || pair.depthChanged != 0) {
        pair.needsSync = 1;
    }
    if (color != nullptr) {
        markWritten(*color, colorWidth, pair.colorImage.fmt);
    }
    // Depth that was only compared is not marked as written, so its tracked memory state stays as
    // it was.
    if (depth != nullptr && pair.usesDepthUpdate != 0 && depthWidth != 0) {
        markWritten(*depth, depthWidth, 5);
    }
    pair.displayListAddress = displayListAddress;
    pair.displayListCount = displayListCount;
    rdp->colorImageChanged = 1;
    rdp->depthImageChanged = 1;
    // Raised last; from here on the test at the top treats the pair as done.
    workload.submittedPairCount++;
}

// Runs at most once per full sync, and only after one that had rendering to RAM switched on, since
// fullSync() sets the pending mark there.
void State::checkFramebuffers() {
    if (!checkFramebuffersPending) {
        return;
    }
    // What the tracked framebuffers hold now is kept for the pair; those the CPU
    // wrote since the renderer drew them are uploaded, or dropped when mostly new.
    Workload& workload = currentWorkload();
    framebufferManager.storeRAM(workload.ramBuffer, rdram, rdramSize,
                                static_cast<std::uint32_t>(workload.currentFramebufferPairIndex()));
    changedFramebuffers.clear();
    framebufferManager.checkRAMChanges(rdram, rdramSize, changedFramebuffers, true);
    // A record the renderer has not drawn yet has nothing to compare.
    std::erase_if(changedFramebuffers,
                  [](const Framebuffer* framebuffer) { return framebuffer->ramSize == 0 || framebuffer->height == 0; });
    // Without a worker and a shader library there is nothing to upload with, but the discard below
    // still takes place.
    if (!changedFramebuffers.empty() && context.worker != nullptr && context.shaderLibrary != nullptr) {
        RenderWorkerExecution execution(context.worker);
        framebufferManager.uploadRAM(context.worker, changedFramebuffers.data(), changedFramebuffers.size(),
                                     workload.scratchTextures, rdram, rdramSize, true, pendingFramebufferOperations,
                                     pendingFramebufferKeys, context.shaderLibrary);
    }
    // The keys remain queued after this call: movePendingOperations() passes them to the next pair
    // that is submitted.
    framebufferManager.discardFramebuffers(pendingFramebufferKeys);
    checkFramebuffersPending = false;
}

// Applies the recorded loads to TMEM, in order, up to loadEnd. The cursor only moves forward, so
// each load runs once, and an end behind the cursor does nothing. The end is limited to the
// recorded loads, so a range that is too long is harmless.
void State::replayLoads(std::uint32_t& loadCursor, std::uint32_t loadEnd) {
    const DrawData& data = currentWorkload().drawData;
    loadEnd = std::min<std::uint32_t>(loadEnd, static_cast<std::uint32_t>(data.loadOperations.size()));
    for (; loadCursor < loadEnd; loadCursor++) {
        const LoadOperation& load = data.loadOperations[loadCursor];
        // TMEM has 512 words of 64 bits, and the mask keeps the index inside that range. A later
        // load at the same address replaces the earlier record.
        rdp->tmemLoads[load.tile.tmem & 511u] = load;
        switch (load.type) {
        case LoadOperation::Type::Tile: rdp->loadTileCopy(load.tile, load.texture, false); break;
        case LoadOperation::Type::Block: rdp->loadBlockCopy(load.tile, load.texture, false); break;
        case LoadOperation::Type::TLUT: rdp->loadTLUTCopy(load.tile, load.texture, false); break;
        }
    }
}

// Walks the pair's draw calls in drawing order and brings TMEM to the state each call saw before
// its tiles are hashed. Without this interleaving, a tile would get the hash of data that a later
// load put in the same place. Both cursors belong to the caller and run on from pair to pair.
void State::replayLoadOperations(std::uint32_t pairIndex, std::uint32_t& loadCursor, std::uint32_t& tileCursor) {
    Workload& workload = currentWorkload();
    DrawData& data = workload.drawData;
    FramebufferPair& pair = workload.framebufferPairs[pairIndex];
    for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
        Projection& projection = pair.projections[p];
        for (std::uint32_t d = 0; d < projection.drawCallCount; d++) {
            const DrawCall& call = projection.drawCalls[d].call;
            replayLoads(loadCursor, call.loadIndex + call.loadCount);
            // A call without tiles keeps the tile index of an earlier one,
            // maybe of an earlier workload: it resolves nothing.
            if (call.tileCount == 0) {
                continue;
            }
            const std::uint32_t tileEnd = std::min<std::uint32_t>(call.tileIndex + call.tileCount,
                                                                  static_cast<std::uint32_t>(data.callTiles.size()));
            // Draw calls may share the same tiles. The cursor is past them after the first of
            // these calls, so a tile is resolved once, with TMEM as it was for that call.
            for (; tileCursor < tileEnd; tileCursor++) {
                resolveTile(data.callTiles[tileCursor], data.tileTextureKeys[tileCursor], pair, call);
            }
        }
    }
}

// A TMEM tile gets the hash of what TMEM holds for it (a replacement hash it
// already has stays) and is queued to the texture cache once; a framebuffer
// tile samples its region's copy, or a reinterpretation of it made once per
// sync for the tile's format and palette.
void State::resolveTile(DrawCallTile& tile, TileTextureKey& key, FramebufferPair& pair, const DrawCall& call) {
    // An invalid tile keeps this empty key, which is not active.
    key = TileTextureKey{};
    if (tile.valid == 0) {
        return;
    }
    TextureCache* cache = context.textureCache;
    if (tile.fromFramebuffer == 0) {
        if (tile.hash != 0) {
            // The hash is already known here, so TMEM is not hashed; the texture is only queued
            // under that hash.
            textureManager.uploadTexture(cache, frameCounter, tile.sampleWidth, tile.sampleHeight, tile.hash);
        } else if (tile.tmemOverflow != 0) {
            // A tile that reaches past TMEM has no exact extent to hash, so all of TMEM is hashed
            // instead.
            tile.hash =
                textureManager.hashRegionAndUpload(textureSources(), tile.tile, cache, frameCounter, 0, RDP::TMEMBytes,
                                                   tile.sampleWidth, tile.sampleHeight, tile.tlutMode);
        } else {
            tile.hash = textureManager.hashTextureAndUpload(textureSources(), tile.tile, cache, frameCounter,
                                                            tile.sampleWidth, tile.sampleHeight, tile.tlutMode);
        }
    } else if (tile.needsTileCopy != 0) {
        ReinterpretKey reinterpret;
        reinterpret.sourceId = tile.hash;
        reinterpret.sourceSiz = tile.copyPixelSize;
        reinterpret.sourceFmt = tile.copyFormat;
        // The starting values mean a plain conversion: scaling on both axes and a mask with all
        // bits set, which skips no texel. Only the wide step case further down changes them.
        reinterpret.scaleXEnabled = 1;
        reinterpret.scaleYEnabled = 1;
        reinterpret.texelOffset = 0;
        reinterpret.texelMask = ~0ull;
        reinterpret.destinationSiz = tile.tile.siz;
        reinterpret.destinationFmt = tile.tile.fmt;
        reinterpret.palette = static_cast<std::uint8_t>(tile.tile.palette & 15u);
        // tlutMode keeps bits 14 and 15 of the other mode word, so 0x8000 becomes type 2.
        reinterpret.tlutType = static_cast<std::uint8_t>(tile.tlutMode >> 14);
        if (tile.tlutMode != 0) {
            // The palette the indices read: all of its half for 8-bit
            // indices, the tile's 16 entries for 4-bit ones.
            const bool fourBit = tile.tile.siz == 0;
            const auto start = static_cast<std::uint16_t>(fourBit ? 2048 + 128 * (tile.tile.palette & 15u) : 2048);
            const auto size = static_cast<std::uint16_t>(fourBit ? 256 : 2048);
            reinterpret.tlutHash = textureManager.hashRegionAndUpload(textureSources(), LoadTile{}, cache, frameCounter,
                                                                      start, size, 0, 0, 0);
        }
        // A wide texel step over a smaller pixel size samples every n-th texel
        // from the tile's first whole column.
        const std::int32_t step = call.rectDsdx;
        const std::uint32_t n = static_cast<std::uint32_t>(step) >> 10;
        if (tile.tile.siz < tile.copyPixelSize && step >= 2048 && (step & 1023) == 0 && (n & (n - 1)) == 0 &&
            (tile.tile.uls & 3u) == 0) {
            const std::uint32_t uls = tile.tile.uls / 4u;
            reinterpret.texelMask = static_cast<std::uint64_t>(-static_cast<std::int64_t>(n));
            reinterpret.texelOffset = uls % n;
            // Compares the first column with the number of tile texels in one source pixel. For a
            // 16-bit copy read as 8-bit, 1 << 1 = 2, so a first column of 0 to 2 turns off
            // horizontal scaling.
            if (enhancementConfig().reinterpretationFixULS && (1u << (tile.copyPixelSize - tile.tile.siz)) >= uls) {
                reinterpret.scaleXEnabled = 0;
            }
        }
        bool created = false;
        const std::uint64_t id =
            framebufferManager.findReinterpretId(reinterpret, tile.copyWidth, tile.copyHeight, created);
        // The id is shared by tiles with equal keys, and only the lookup that created it queues
        // the operation. A second tile that needs the same conversion reuses the result.
        if (created) {
            FramebufferOperation operation;
            FramebufferManager::makeReinterpretTileOperation(
                operation, reinterpret.sourceId, reinterpret.sourceSiz, reinterpret.sourceFmt, id,
                reinterpret.destinationSiz, reinterpret.destinationFmt, reinterpret.scaleXEnabled,
                reinterpret.scaleYEnabled, reinterpret.texelOffset, reinterpret.texelMask, reinterpret.tlutHash,
                tile.tlutMode, reinterpret.palette);
            pair.preOperations.push_back(operation);
        }
        // From here on the tile names the converted texture instead of the original copy.
        tile.hash = id;
    }
    // The key is filled in after the hash has its final value, whichever path produced it.
    key.hash = tile.hash;
    key.fromFramebuffer = tile.fromFramebuffer;
    key.width = tile.sampleWidth;
    key.height = tile.sampleHeight;
    key.exceedsTMEM = tile.tmemOverflow;
    key.active = 1;
}

// The workload's arrays go to their GPU buffers through the per-frame
// uploaders; the copies are recorded once the textures are resolved.
void State::uploadDrawData(Workload& workload) {
    // The counts are brought up to date before the early return, so they are valid without a GPU
    // as well.
    DrawData::updateCounts(workload);
    if (context.device == nullptr || context.worker == nullptr || context.uploaders[0] == nullptr ||
        context.uploaders[1] == nullptr) {
        return;
    }
    DrawData::upload(workload, context.worker, *context.uploaders[0]);
    DrawData::growOutputBuffers(workload, context.device);
    DrawData::uploadTransforms(workload, context.worker, *context.uploaders[1]);
}

// Copies what the two per-frame uploaders staged into the draw buffers and
// waits for it and for the queued texture uploads, so that the workload
// thread finds everything on the GPU.
void State::copyUploadsToGPU() {
    if (context.device == nullptr || context.worker == nullptr || context.uploaders[0] == nullptr ||
        context.uploaders[1] == nullptr) {
        return;
    }
    BufferUploader* uploaders[2] = {context.uploaders[0], context.uploaders[1]};
    // The staging buffers exist once the uploader threads are done.
    for (BufferUploader* uploader : uploaders) {
        uploader->waitForIdle();
    }
    {
        // All barriers before the copies are recorded for both uploaders, then all copies, then
        // all barriers after them, so the resource transitions of the two are grouped rather than
        // interleaved.
        RenderWorkerExecution execution(context.worker);
        for (BufferUploader* uploader : uploaders) {
            uploader->commandListBeforeBarriers(context.worker);
        }
        for (BufferUploader* uploader : uploaders) {
            uploader->commandListCopies(context.worker);
        }
        for (BufferUploader* uploader : uploaders) {
            uploader->commandListAfterBarriers(context.worker);
        }
    }
    // Comes after the block above has ended, so the copy commands are no longer being recorded
    // during the wait.
    if (context.textureCache != nullptr) {
        context.textureCache->waitForGPUUploads();
    }
}

void State::evictTextures() {
    if (context.textureCache == nullptr) {
        return;
    }
    // The vector keeps its capacity between calls, so it has to be emptied each time, or hashes of
    // an earlier eviction would be removed again.
    thread_local std::vector<std::uint64_t> evictedHashes;
    evictedHashes.clear();
    // Hashes that leave the cache must leave the texture manager too; otherwise it would go on
    // treating those textures as uploaded.
    if (context.textureCache->evict(frameCounter, evictedHashes)) {
        textureManager.removeHashes(evictedHashes);
    }
}

// Builds the flag word that selects a draw call's shader. It reads the finished GPU tiles and the
// extended flags of the call, so the tiles must be complete; finishDrawCalls() adds the blender
// and TMEM overflow bits afterwards.
std::uint32_t State::shaderFlags(const DrawCall& call, std::int32_t projectionType) const {
    const UserConfiguration& user = userConfig();
    const bool is3D = projectionType == ProjectionType::Perspective || projectionType == ProjectionType::Orthographic;
    const bool rectangle = projectionType == ProjectionType::Rectangle;
    const std::uint32_t omH = call.otherMode[1];
    const bool textureLOD = ((omH >> 16) & 1u) != 0;
    std::uint32_t flags = 0;
    if (rectangle) {
        flags |= FlagRectangle;
    }
    // Culling, shading and near clipping are RSP settings, so they count for perspective and
    // orthographic projections only. Other draws get fixed values and are never culled.
    if (is3D) {
        flags |= call.noNearClipping != 0 ? FlagNoNearClipping : 0u;
        flags |= (call.geometryMode & call.cullBothMask) != 0 ? FlagCulling : 0u;
        flags |= (call.geometryMode & call.smoothShadingMask) != 0 ? FlagSmoothShading : 0u;
    } else {
        flags |= FlagNoNearClipping | FlagSmoothShading;
    }
    // Bits 1 and 2 of the extended flags can override the user's filter choice. Value 2 turns
    // three-point filtering off, value 1 turns it off for draws whose other mode selects bilinear
    // filtering, and 0 and 3 leave it to the user setting.
    const std::uint32_t filterOverride = (call.extendedFlags >> 1) & 3u;
    const bool bilinear = ((omH >> 12) & 3u) == 2;
    bool noThreePoint;
    if (filterOverride == 2) {
        noThreePoint = true;
    } else if (filterOverride == 1) {
        noThreePoint = bilinear || !user.threePointFiltering;
    } else {
        noThreePoint = !user.threePointFiltering;
    }
    flags |= noThreePoint ? FlagNoThreePoint : 0u;

    const DrawData& data = currentWorkload().drawData;
    // The range check also protects against a tile index that does not belong to this workload.
    if (call.tileCount > 0 && call.tileIndex + call.tileCount <= data.tiles.size()) {
        const GPUTile* tiles = &data.tiles[call.tileIndex];
        TileSamplerBits first = samplerBits(tiles[0]);
        // With a single tile, the second slot repeats the first, so that calls which differ only
        // in an unused tile get the same flags.
        TileSamplerBits second = call.tileCount > 1 ? samplerBits(tiles[1]) : first;
        bool dynamic = false;
        // With LOD the shader may sample any level, so one fixed mode works only if all levels
        // agree in format, size and clamp bits. If one differs, the modes are read from the tile
        // records at draw time.
        if (call.tileCount > 1 && textureLOD) {
            second = first;
            for (std::uint32_t i = 1; i < call.tileCount; i++) {
                const auto& a = tiles[0].words;
                const auto& b = tiles[i].words;
                if (a[TileFmt] != b[TileFmt] || a[TileSiz] != b[TileSiz] || a[TileCMS] != b[TileCMS] ||
                    a[TileCMT] != b[TileCMT]) {
                    dynamic = true;
                }
            }
        }
        if (dynamic) {
            flags |= FlagDynamicTiles;
        } else {
            // Two bits for each axis, first tile lowest: a first tile clamped on both axes and a
            // second one wrapped on both give 2 | 2 << 2 = 10 before the shift.
            flags |= (first.cms | first.cmt << 2 | second.cms << 4 | second.cmt << 6) << FlagTileModesShift;
            flags |= (first.sampler | second.sampler << 4) << FlagTileSamplerShift;
        }
    }
    flags |= combinerUsesTexel(call.colorCombiner, call.otherMode, 0, true) ? FlagTexel0 : 0u;
    flags |= combinerUsesTexel(call.colorCombiner, call.otherMode, 1, true) ? FlagTexel1 : 0u;
    bool upscale = true;
    // Only rectangles can be left at native size. A step of 1024 in either direction means one
    // texel per pixel; under ScaledOnly, a rectangle with that step on both axes is not upscaled,
    // while one with a step of 512 is. Bit 0 of the extended flags forces upscaling.
    if (rectangle && user.upscale2D != UserConfiguration::Upscale2D::All) {
        auto unit = [](std::int16_t step) { return step == 1024 || step == -1024; };
        const bool oneTexelPerPixel = unit(call.rectDsdx) && unit(call.rectDtdy);
        upscale = (call.extendedFlags & 1u) != 0 ||
                  (user.upscale2D == UserConfiguration::Upscale2D::ScaledOnly && !oneTexelPerPixel);
    }
    flags |= upscale ? FlagUpscale : 0u;
    // Bit 3 of the extended flags asks for scaled LOD on this call even when the global option is
    // off.
    if (textureLOD && (enhancementConfig().scaleLOD || (call.extendedFlags & 8u) != 0)) {
        flags |= FlagScaledLOD;
    }
    flags |= context.highPrecisionColor ? FlagHighPrecision : 0u;
    // Two bits are enough because updateMultisampling() accepts logarithms up to 3.
    flags |= (msaaLog2 & 3u) << FlagSampleCountShift;
    return flags;
}

// Goes over the tiles again once all draw calls are recorded and the texel bounds are complete.
// updateTiles() could only judge by mask and clamp settings; here the texels really reached decide
// whether a framebuffer copy covers a tile and whether it really overflows TMEM.
void State::finishTiles(Workload& workload, bool developer) {
    auto& tiles = workload.drawData.callTiles;
    for (std::uint32_t i = 0; i < tiles.size(); i++) {
        DrawCallTile& t = tiles[i];
        if (t.valid == 0) {
            continue;
        }
        const RDPTile& tile = t.tile;
        if (developer) {
            // Reversed bounds matter only when the axis clamps; sampleExtent() gives a width of 1
            // for them.
            if (clampsS(tile) && tile.uls > tile.lrs) {
                workload.addTileMessage(formatIndex(HorizontalClampWarning, i), i);
            }
            if (clampsT(tile) && tile.ult > tile.lrt) {
                workload.addTileMessage(formatIndex(VerticalClampWarning, i), i);
            }
        }
        // A tile that is read from TMEM and fits needs no further look.
        if (t.fromFramebuffer == 0 && t.tmemOverflow == 0) {
            continue;
        }
        std::int64_t lowS, highS, lowT, highT;
        reachableRange(t.texelBounds[0], t.texelBounds[2], tile.shifts, tile.uls, tile.lrs, tile.masks, clampsS(tile),
                       lowS, highS);
        reachableRange(t.texelBounds[1], t.texelBounds[3], tile.shiftt, tile.ult, tile.lrt, tile.maskt, clampsT(tile),
                       lowT, highT);
        if (t.fromFramebuffer != 0) {
            // A copy can serve the tile only if the reachable range ends inside it. When it does,
            // TMEM is not read at all and its overflow no longer matters.
            if (highS > t.copyWidth || highT > t.copyHeight) {
                t.fromFramebuffer = 0;
            } else {
                t.tmemOverflow = 0;
            }
        }
        if (t.tmemOverflow != 0) {
            // Very large extents come from masks or clamp bounds the draw never uses up. They are
            // cut down to the reachable range and measured again, which can clear the overflow.
            // The clamp keeps the values within their 16-bit fields.
            if (t.sampleWidth > 4096 || t.sampleHeight > 4096) {
                t.sampleWidth = static_cast<std::uint16_t>(std::clamp<std::int64_t>(highS, 0, 0xFFFF));
                t.sampleHeight = static_cast<std::uint16_t>(std::clamp<std::int64_t>(highT, 0, 0xFFFF));
                t.tmemOverflow = static_cast<std::uint8_t>(tmemReach(t));
            }
            if (t.tmemOverflow != 0 && developer) {
                workload.addTileMessage(formatIndex(TMEMOverflowWarning, i), i);
            }
        }
    }
}

// Gives each recorded draw call its index start, shader description and shader parameters. Has to
// run after finishTiles(), because the flags depend on the final tmemOverflow and fromFramebuffer
// values.
void State::finishDrawCalls(Workload& workload, bool developer) {
    DrawData& data = workload.drawData;
    // Triangles and rectangles lie in separate index streams, so each has its own running start.
    // Two 3D calls of 2 and 5 triangles start at index3D and index3D + 6, whatever rectangles come
    // between them.
    std::uint32_t index3D = data.triangleIndexCount;
    std::uint32_t index2D = data.rectangleIndexCount;
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        FramebufferPair& pair = workload.framebufferPairs[f];
        for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
            Projection& projection = pair.projections[p];
            for (std::uint32_t d = 0; d < projection.drawCallCount; d++) {
                ProjectionDrawCall& entry = projection.drawCalls[d];
                const DrawCall& call = entry.call;
                entry.interpolationEnabled = 1;
                entry.highlightColor = 0;
                if (projection.is3D()) {
                    entry.triIndexStart = index3D;
                    index3D += call.triangleCount * 3;
                } else {
                    entry.rdpIndexStart = index2D;
                    index2D += call.triangleCount * 3;
                }
                ShaderDescription& description = entry.shaderDesc;
                description = {call.colorCombiner[0], call.colorCombiner[1], call.otherMode[0], call.otherMode[1],
                               shaderFlags(call, projection.type)};
                bool warn = false;
                description.flags |= blenderFlags(call.otherMode, warn);
                if (warn && developer) {
                    WorkloadMessage message;
                    message.type = WorkloadMessage::Type::DrawCallWarning;
                    message.text = BlenderWarning;
                    message.indices[0] = f;
                    message.indices[1] = p;
                    message.indices[2] = d;
                    workload.messages.push_back(std::move(message));
                }
                const std::uint32_t tileEnd = std::min<std::uint32_t>(
                    call.tileIndex + call.tileCount, static_cast<std::uint32_t>(data.callTiles.size()));
                for (std::uint32_t t = call.tileIndex; t < tileEnd; t++) {
                    const DrawCallTile& tile = data.callTiles[t];
                    if (tile.tmemOverflow != 0) {
                        description.flags |= FlagTMEMOverflow;
                    }
                    // The tile's data exists in a framebuffer but is read from TMEM instead, so
                    // the pair needs a sync for memory to hold what the GPU drew.
                    if (tile.fromFramebufferAvailable != 0 && tile.fromFramebuffer == 0) {
                        pair.needsSync = 1;
                    }
                }
                // Fill mode draws read neither texture nor combiner, so no specialised shader is
                // requested for them.
                if (cycleType(call.otherMode[1]) != CycleFill && context.submitShader) {
                    context.submitShader(description);
                }
                DrawParams params;
                // The colour fields of the draw call are copied as one block. The assertion stops
                // the build if the block and the shader parameters stop matching in size.
                static_assert(sizeof params.words == DrawCall::colorGroupBytes);
                std::memcpy(params.words.data(), call.colorGroup(), DrawCall::colorGroupBytes);
                // One entry per draw call goes into each of these arrays, in the same order, so a
                // draw's position is a valid index into all of them. A draw must not be skipped in
                // just one array.
                data.drawParams.push_back(params);
                data.shaderDescriptions.push_back(description);
                // The uber pipelines read each draw's description from this
                // array, indexed like drawParams, in the raster programs' order.
                data.drawTexRects.push_back(DrawTexRect{
                    {description.ccL, description.ccH, description.omL, description.omH, description.flags}});
            }
        }
    }
}

namespace {

// The translation material-preset lights are placed at. A draw call records the
// range of world transforms its vertices use, not one transform; assumed: the
// lowest of them stands for the draw call, and a draw without one (rectangles)
// sits at the origin.
float3 drawCallTranslation(const DrawCall& call, const DrawData& data) {
    // The range is empty when its minimum is above its maximum, as after the reset in flush(). The
    // size test covers an index without a transform.
    if (call.rangeMin > call.rangeMax || call.rangeMin >= data.worldTransforms.size()) {
        return {};
    }
    const float4& row = data.worldTransforms[call.rangeMin][3];
    return {row.x, row.y, row.z};
}

} // namespace

// The lights of the enabled light presets, then per draw call the material
// defaults of its depth mode with the material presets its key resolves to
// applied over them in order.
void State::applyMaterials(Workload& workload) {
    // Preset lights go into the workload before the draw calls are visited, because material
    // presets receive the same light list further down.
    for (const auto& [name, preset] : lightPresets) {
        if (!preset.enabled) {
            continue;
        }
        for (const auto& [lightName, light] : preset.lights) {
            if (light.enabled) {
                workload.lights.push_back(light.description);
                workload.presetsApplied = 1;
            }
        }
    }
    DrawData& data = workload.drawData;
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        FramebufferPair& pair = workload.framebufferPairs[f];
        for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
            Projection& projection = pair.projections[p];
            for (std::uint32_t d = 0; d < projection.drawCallCount; d++) {
                ProjectionDrawCall& entry = projection.drawCalls[d];
                // A reference into the draw call itself: what the presets change in the material
                // is part of m when it is stored at the end of the loop.
                PresetMaterialFields& m = entry.call.material;
                m = PresetMaterialFields{};
                m.rspLightDiffuseMix = rspLightMixEnabled ? rspLightMix : 0.0f;
                m.uvDetailScale = 1.0f;
                m.reflectionFresnelFactor = 1.0f;
                m.specularColor[0] = m.specularColor[1] = m.specularColor[2] = 0.5f;
                m.specularExponent = 5.0f;
                m.solidAlphaMultiplier = 1.0f;
                m.shadowAlphaMultiplier = 1.0f;
                m.shadowRayBias = 1.0f;
                m.lightGroupMaskBits = 0xFFFFFFFFu;
                const std::uint32_t omL = entry.call.otherMode[0];
                // Bits 10 and 11 equal to 3 select the decal depth mode. Such surfaces lie on top
                // of others at the same depth and get a small bias to keep the two apart.
                if (((omL >> 10) & 3u) == 3) {
                    m.depthOrderBias = 0.02f;
                    m.depthDecalBias = 0.02f;
                } else if ((omL & (1u << 4)) == 0 && (omL & (1u << 5)) == 0) {
                    m.selfLight[0] = m.selfLight[1] = m.selfLight[2] = 1.0f;
                    m.lightGroupMaskBits = 0;
                }
                // The key is built from the call and its tiles, so the tile hashes must be
                // resolved by now. fullSync() calls this method after the texture replay for that
                // reason.
                const auto indices = presetLibrary.findDrawCallPreset(
                    DrawCallKey::fromDrawCall(entry.call, data.callTiles), materialPresets);
                if (!indices.empty()) {
                    workload.presetsApplied = 1;
                    const float3 translation = drawCallTranslation(entry.call, data);
                    for (const std::uint32_t index : indices) {
                        presetLibrary.materials[index].applyTo(entry.call, entry.interpolationEnabled, translation,
                                                               lightPresets, workload.lights);
                    }
                }
                // Stored after the presets, one record per draw call, in the order
                // finishDrawCalls() used for the other per-draw arrays.
                data.extraRecords.push_back(m);
            }
            // The estimate uses what flush() collected from the RSP lights for this projection.
            // Only perspective projections get it, since orthographic and rectangle draws are
            // mostly flat overlays.
            if (lightEstimateEnabled && projection.type == ProjectionType::Perspective) {
                workload.presetsApplied = 1;
                projection.addLight(
                    projection.lightEstimate.estimate(lightEstimateParameters[0], lightEstimateParameters[1]));
            }
        }
    }
}

// Ends a task: records the last draw call, finishes the workload, queues it and prepares the next
// one. The steps depend on each other. Draw flags need finished tiles, material keys need resolved
// hashes, and everything must be written before the queue advances, because the workload thread
// may read it from then on.
void State::fullSync() {
    flush();
    submitFramebufferPair(FramebufferPair::EndReason::FullSync);
    Workload& workload = currentWorkload();
    // submitFramebufferPair() has already taken the pending operations if a pair was open. What is
    // left here belongs to a task that drew nothing since, and an empty pair is added to carry it
    // if the workload has none.
    if (!pendingFramebufferOperations.empty() || !pendingFramebufferKeys.empty()) {
        if (workload.framebufferPairCount == 0) {
            workload.addFramebufferPair(rdp->colorImage.address, rdp->colorImage.fmt, rdp->colorImage.siz,
                                        rdp->colorImage.width, rdp->depthImageAddress);
        }
        movePendingOperations(workload.currentFramebufferPair());
    }
    workload.ditherNoiseStrength = ditherNoiseStrength;
    workload.texcoordParameters[0] = texcoordParameters[0];
    workload.texcoordParameters[1] = texcoordParameters[1];
    workload.texcoordParameters[2] = 0.0f;
    workload.texcoordParameters[3] = 0.0f;
    // An override of -1 means that the task did not ask for anything, and the configuration
    // decides.
    const bool toRAM = renderToRAMOverride != -1 ? renderToRAMOverride != 0 : emulatorConfig().renderToRAM;
    const bool developer = developerMode();

    finishTiles(workload, developer);
    finishDrawCalls(workload, developer);
    DrawData& data = workload.drawData;
    // Both arrays get one entry per tile before the replay, because resolveTile() writes its key
    // by tile index.
    data.tileTextures.assign(data.callTiles.size(), TileTexture{});
    data.tileTextureKeys.assign(data.callTiles.size(), TileTextureKey{});
    uploadDrawData(workload);
    // Without a GPU to draw on, the workload thread alone renders it.
    const bool rendersToRAM = toRAM && canRenderToRAM();
    workload.pairSnapshots.clear();
    if (rendersToRAM) {
        DrawData::resetVertexOutputs(workload);
        FramebufferRendererResources::BindParams bind;
        bind.device = context.device;
        bind.drawData = &workload.drawData;
        bind.drawBuffers = &workload.drawBuffers;
        bind.vertexOutputs = workload.vertexOutputs;
        framebufferRendererResources->bindDrawBuffers(bind);
    }

    // Texture resolution, pair by pair, on the cursors of this full sync.
    std::uint32_t loadCursor = 0;
    // The start of the tile range is read before resetRanges() touches the ranges. Tiles before it
    // are not resolved again.
    auto tileCursor = static_cast<std::uint32_t>(workload.drawRanges[DrawData::TilesRange].start);
    DrawData::resetRanges(workload);
    if (context.waitForUberPipelines) {
        context.waitForUberPipelines();
    }
    // Both branches move the same two cursors over all pairs. Rendering to RAM has to interleave
    // the replay with drawing, since a later load may read what an earlier pair drew; the other
    // branch only resolves textures and then copies the uploads.
    if (rendersToRAM) {
        renderToRAM(loadCursor, tileCursor);
    } else {
        for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
            replayLoadOperations(f, loadCursor, tileCursor);
        }
        copyUploadsToGPU();
    }
    // Loads after the last draw are in TMEM for the next task's draws too.
    replayLoads(loadCursor, static_cast<std::uint32_t>(data.loadOperations.size()));
    // Runs after the last tile is resolved, so a texture this workload uses is not dropped before
    // its use is noted.
    evictTextures();
    if (rendersToRAM) {
        context.textureCache->decrementLock();
        framebufferRenderer->nextFrame();
    }
    if (toRAM) {
        checkFramebuffersPending = true;
    }

    // 0xFFFF means that no refresh rate was set by the task, and the measured rate of the VI
    // history is used.
    workload.gameFrameRate = refreshRateOverride != 0xFFFF ? refreshRateOverride : viHistory.getFrameRate();
    const VI& newest = viHistory.current().vi;
    if (newest.isVisible()) {
        newest.viewRectangle(workload.viewRect);
    }
    displayListTimer.end();
    displayListTimer.log();
    screenUpdateTimer.log();
    screenUpdateTimer.reset();
    // Remembers the slot of this workload while the write cursor still points at it; advancing the
    // queue moves the cursor.
    presentedWorkloadIndex = workloadQueue().ring.writeCursor;
    applyMaterials(workload);
    if (developer) {
        drawInspector();
    }

    // Writes one line per framebuffer pair: time in milliseconds, colour image address in
    // hexadecimal and pair index. The file stays open between calls and is flushed each time. If
    // it cannot be opened, the next full sync tries again.
    if (submitLogEnabled()) {
        static std::FILE* log = nullptr;
        if (log == nullptr) {
            log = std::fopen("qzv_submit_log.csv", "w");
        }
        if (log != nullptr) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            const double milliseconds =
                static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1000.0 /
                1000.0;
            for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
                std::fprintf(log, "%.1f,0x%X,%u\n", milliseconds, workload.framebufferPairs[f].colorImage.address, f);
            }
            std::fflush(log);
        }
    }

    // The ids have to be in place before the queue advances, since waiting for a workload goes by
    // its id.
    workloadId++;
    workload.workloadId = workloadId;
    workload.presentId = presentId;
    workload.paused = 0;
    WorkloadQueue& queue = workloadQueue();
    queue.advanceToNextWorkload();
    if (&queue == ownWorkloadQueue.get()) {
        // Nobody consumes the State's own ring: the entry is done at once.
        queue.finishWorkload();
    }
    displayListTimer.reset();
    displayListTimer.start();
    // Needs the new workloadId, because the present it may queue refers to it. workload still
    // names the entry just handed on.
    presentEarly(workload);

    // The new current workload starts with the frame counter of this task; the counter goes up
    // afterwards, so the next task sees the higher value.
    DrawData::begin(currentWorkload(), frameCounter);
    frameCounter++;
    // The pending draw call's tiles lie in the workload just handed on: the
    // next one takes the RDP's tiles again, in the new workload.
    updateDrawStatusAttribute(DrawAttribute::Texture);
    // Hashes are taken from the tracking data before resetTracking() clears it.
    framebufferManager.hashTracking(rdram, rdramSize);
    framebufferManager.resetTracking();
    framebufferManager.resetFramebufferFlags();
    // Extended settings hold for one task. The workload has its copies already, so they can go
    // back to their defaults.
    clearExtendedOpcode();
    resetExtendedSettings();
    rsp->resetExtended();
    rdp->resetExtended();
}

// With Present Early the newest pair whose image a VI shows is presented as
// soon as its workload is queued.
void State::presentEarly(const Workload& workload) {
    if (enhancementConfig().presentationMode != EnhancementConfiguration::PresentationMode::PresentEarly ||
        presentQueue().presentFromRAM.load() || workload.framebufferPairCount == 0) {
        return;
    }
    std::vector<std::uint32_t> seen;
    // Runs from the newest pair to the oldest. The unsigned index is tested before it is lowered,
    // so the loop ends after pair 0 without wrapping.
    for (std::uint32_t f = workload.framebufferPairCount; f-- > 0;) {
        const FramebufferPair& pair = workload.framebufferPairs[f];
        // Only the newest pair of each address is considered. The address is noted even if that
        // pair is then rejected, so an older picture is not shown in its place.
        if (std::find(seen.begin(), seen.end(), pair.colorImage.address) != seen.end()) {
            continue;
        }
        seen.push_back(pair.colorImage.address);
        if (!pair.noRectReadsFramebuffer()) {
            continue;
        }
        for (const VIHistory::Entry& entry : viHistory.entries) {
            std::int32_t view[4];
            entry.vi.viewRectangle(view);
            // Address, width and pixel size all have to match, since the same memory can be drawn
            // to in another layout than the one on screen.
            if (entry.vi.fbAddress() == pair.colorImage.address &&
                view[0] == static_cast<std::int32_t>(pair.colorImage.width) &&
                entry.vi.pixelSize() == pair.colorImage.siz) {
                // Passes true for repeat, which skips the pause test and leaves the VI history and
                // its counters untouched.
                updateScreen(entry.vi, true);
                return;
            }
        }
    }
}

// Fills in the entry and then advances the queue, in that order, because the present thread may
// read the entry once it is handed on. The stored workloadId names the latest workload, which lets
// the present wait for it.
void State::queuePresent(Present& present, const VI& vi) {
    present.vi = vi;
    presentId++;
    present.presentId = presentId;
    present.workloadId = workloadId;
    present.paused = false;
    present.candidateAddress = debugger.viewedImageAddress;
    present.hasCandidate = debugger.framebufferSelected();
    PresentQueue& queue = presentQueue();
    queue.advanceToNextPresent();
    if (&queue == ownPresentQueue.get()) {
        queue.finishPresent();
    }
}

// Re-queues the last workload and present while the debugger is paused;
// true when the screen update ends there.
bool State::updateScreenPaused() {
    WorkloadQueue& workloads = workloadQueue();
    PresentQueue& presents = presentQueue();
    // Both queues must have finished the last ids and be idle before their entries are changed,
    // because the same entries are edited in place and sent round again.
    workloads.waitForWorkloadId(workloadId);
    presents.waitForPresentId(presentId);
    workloads.waitForIdle();
    presents.waitForIdle();
    if (developerMode()) {
        drawInspector();
    }
    Workload& workload = workloads.workloads[workloads.previousWorkloadIndex()];
    Present& present = presents.presents[presents.previousPresentIndex()];
    // Both entries get new ids, so that later waits refer to the repeated run and not to the first
    // one.
    workloadId++;
    workload.workloadId = workloadId;
    workload.presentId = presentId;
    workload.paused = 1;
    presentId++;
    present.presentId = presentId;
    present.workloadId = workloadId;
    present.paused = true;
    present.candidateAddress = debugger.viewedImageAddress;
    present.hasCandidate = debugger.framebufferSelected();
    workloads.repeatLastWorkload();
    presents.repeatLastPresent();
    if (&workloads == ownWorkloadQueue.get()) {
        workloads.finishWorkload();
    }
    if (&presents == ownPresentQueue.get()) {
        presents.finishPresent();
    }
    // Read again at the end, because the inspector drawn above may have ended the pause.
    // updateScreen() then goes on with the normal path.
    return debugger.paused;
}

// Called for each VI update, and with repeat set by presentEarly(). A present is queued when the
// VI changed, a framebuffer was uploaded, the image in RDRAM changed or repeat is set.
void State::updateScreen(const VI& vi, bool repeat) {
    if (!repeat && debugger.paused && updateScreenPaused()) {
        return;
    }
    Present& present = presentQueue().currentPresent();
    present.framebufferOperations.clear();
    present.rdramImage.clear();
    const bool early =
        enhancementConfig().presentationMode == EnhancementConfiguration::PresentationMode::PresentEarly &&
        !presentQueue().presentFromRAM.load();
    const std::uint32_t address = vi.fbAddress();
    std::int32_t view[4];
    vi.viewRectangle(view);
    const std::uint32_t pixelSize = vi.pixelSize();
    const bool visible = vi.isVisible();
    bool viChanged = false;
    if (!repeat) {
        viChanged = !(lastVI == vi);
        lastVI = vi;
        if (visible && viChanged) {
            viChangedTimer.logAndRestart();
            viHistory.pushVI(vi, static_cast<std::uint32_t>(view[0]));
            // The counter holds the updates that showed the same VI since the last change. Two
            // repeats and then a change push 2 + 1 = 3 updates for that frame.
            viHistory.pushFrameRate(viCountSinceWorkload + 1);
            viCountSinceWorkload = 0;
        } else if (visible) {
            viCountSinceWorkload++;
        }
        // With early presentation the picture is queued from fullSync(). The history still has to
        // be kept up to date here, since presentEarly() looks for its image among the recorded
        // VIs.
        if (early) {
            return;
        }
    }
    screenUpdateTimer.start();

    Framebuffer* known = visible ? framebufferManager.find(address) : nullptr;
    if (presentLogEnabled()) {
        static std::uint64_t calls = 0;
        // Prints every 60th call, starting with the first, to keep the log readable.
        if (calls++ % 60 == 0) {
            std::fprintf(stderr,
                         "[qzv][present] visible=%d fbAddr=0x%X fbFound=%d fbW=%d viW=%d siz=%d/%d serrate=%d "
                         "origin=0x%X h=%u..%u v=%u..%u xs=0x%X/0x%X ys=0x%X/0x%X\n",
                         visible ? 1 : 0, address, known != nullptr ? 1 : 0,
                         known != nullptr ? static_cast<int>(known->width) : -1, view[0],
                         known != nullptr ? static_cast<int>(known->siz) : -1, static_cast<int>(pixelSize),
                         (vi.status & VI::SerrateBit) != 0 ? 1 : 0, vi.origin, (vi.hStart >> 16) & 0x3FFu,
                         vi.hStart & 0x3FFu, (vi.vStart >> 16) & 0x3FFu, vi.vStart & 0x3FFu, vi.xScale & 0xFFFu,
                         (vi.xScale >> 16) & 0xFFFu, vi.yScale & 0xFFFu, (vi.yScale >> 16) & 0xFFFu);
        }
    }

    bool uploaded = false;
    bool hashChanged = false;
    if (visible) {
        Framebuffer* framebuffer = known;
        // A record with another width or pixel size describes a different layout of the same
        // memory, so it is not used to look for CPU changes.
        if (framebuffer != nullptr &&
            (framebuffer->width != static_cast<std::uint32_t>(view[0]) || framebuffer->siz != pixelSize)) {
            framebuffer = nullptr;
        }
        // The range is checked before it is hashed, so a record that reaches past the end of RDRAM
        // is left alone.
        if (framebuffer != nullptr && inRDRAM(framebuffer->addressStart, framebuffer->ramSize)) {
            const std::uint64_t hash = XXH3_64bits(fromRDRAM(framebuffer->addressStart), framebuffer->ramSize);
            if (hash != framebuffer->ramHash) {
                if (context.uploadRAM) {
                    std::lock_guard lock(presentQueue().operationsMutex);
                    context.uploadRAM(*framebuffer, present.framebufferOperations);
                }
                // The upload counts only if it begins with a WriteChanges operation. Then the new
                // hash is stored, and the same contents are not uploaded again. Otherwise the
                // operations are dropped and the old hash stays, so the next update tries once
                // more.
                if (!present.framebufferOperations.empty() &&
                    present.framebufferOperations.front().type == FramebufferOperation::Type::WriteChanges) {
                    framebuffer->ramHash = hash;
                    uploaded = true;
                } else {
                    present.framebufferOperations.clear();
                }
            }
        }
        if (pixelSize == 2 || pixelSize == 3) {
            // Size of the visible image at 2 or 4 bytes per pixel: 320x240 at 16 bits gives
            // 153600. Negative view sizes count as 0.
            const std::uint64_t bytes = static_cast<std::uint64_t>(std::max(view[0], 0)) *
                                        static_cast<std::uint64_t>(std::max(view[1], 0)) * (pixelSize == 2 ? 2u : 4u);
            // If the image does not lie within RDRAM, rdramImage stays empty and the hash is that
            // of no data, which still compares properly with the last one.
            if (inRDRAM(address, bytes)) {
                present.rdramImage.assign(fromRDRAM(address), fromRDRAM(address) + bytes);
            }
            const std::uint64_t hash = XXH3_64bits(present.rdramImage.data(), present.rdramImage.size());
            hashChanged = hash != lastPresentedHash;
            lastPresentedHash = hash;
        }
    }
    if (repeat || viChanged || uploaded || hashChanged) {
        queuePresent(present, vi);
        if (!repeat && !viChanged && !uploaded) {
            // A new image the CPU drew counts as a frame.
            viHistory.pushFrameRate(viCountSinceWorkload);
            viCountSinceWorkload = 0;
        }
    }
    screenUpdateTimer.end();
}

// Restores the defaults that fullSync() expects at the start of a task. 0xFFFF and -1 stand for
// "no override", so the measured frame rate and the configuration apply again.
void State::resetExtendedSettings() {
    texcoordParameters[0] = 8092.0f;
    texcoordParameters[1] = 8092.0f;
    refreshRateOverride = 0xFFFF;
    renderToRAMOverride = -1;
    vertexZTestActive = false;
    ditherNoiseStrength = 1.0f;
    extendedRDRAM = false;
}

} // namespace Lanth
