/*
 * Gathers triangles and their render state into draw calls, and draw calls into workloads. Bits in
 * drawStatus mark changed state; checkDrawStatus flushes the triangles gathered so far into the
 * current framebuffer pair, and updateDrawCall, which must come after that flush, copies the
 * changed groups into drawCall. Groups that did not change keep their values from the call before.
 * fullSync closes the pair, stamps the workload and advances the queue, so a workload reference
 * taken before it no longer names the current entry.
 */
#include "lanth/state.hpp"

#include "lanth/interpreter.hpp"
#include "lanth/workload_queue.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

// The first state a draw call takes copies every group.
constexpr std::uint32_t AllGroupsChanged = 0x0FFFFFFFu;

// Combiner selector codes. Colour arrays are indexed by cycle; alpha is indexed by cycle and then
// by input, in the order a, b, c, d.
struct CombineInputs {
    std::uint32_t colorA[2];
    std::uint32_t colorB[2];
    std::uint32_t colorC[2];
    std::uint32_t colorD[2];
    std::uint32_t alpha[2][4];
};

// Unpacks the two combiner words as updateDrawCall stores them. A first word of 0x00100000 gives
// colorA[0] = 1, the code cycleNames takes for texel 0.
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
    const std::uint32_t code = t + 1;
    if (in.colorA[cycle] == code || in.colorB[cycle] == code || in.colorD[cycle] == code) {
        return true;
    }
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

// Texels one axis of a tile can reach, from bounds in quarter texels: ul 0 and lr 252 give (252 +
// 4) / 4 = 64, and a mask of 5 cuts that to 32. A zero mask forces clamping, so one real limit
// applies. The result is at least 1, which the overflow sum in updateTiles relies on.
std::uint16_t sampleExtent(std::uint16_t ul, std::uint16_t lr, std::uint8_t mask, std::uint8_t cm) {
    const bool clamp = mask == 0 || (cm & 2u) != 0;
    std::int32_t clampExtent = 0xFFFF;
    if (clamp) {
        clampExtent = std::max<std::int32_t>(1, (static_cast<std::int32_t>(lr) - ul + 4) / 4);
    }
    // The shift stops at 15 because 1 << 16 would not fit the 16-bit result.
    const std::int32_t maskExtent = mask == 0 ? 0xFFFF : (1 << std::min<std::uint8_t>(mask, 15));
    return static_cast<std::uint16_t>(std::min(clampExtent, maskExtent));
}

} // namespace

// Whether the combiner reads texel 0 or 1 under the cycle type in bits 20 and 21 of the second
// mode word. Other texel values are not meant for the two-cycle case, where 1 - texel would wrap.
bool combinerUsesTexel(const std::uint32_t combiner[2], const std::uint32_t otherMode[2], std::uint32_t texel,
                       bool fullAnalysis) {
    const std::uint32_t cycleType = (otherMode[1] >> 20) & 3u;
    const CombineInputs in = decodeCombine(combiner);
    switch (cycleType) {
    case 2:
        // Copy mode bypasses the combiner and takes its pixels from the first tile alone.
        return texel == 0;
    case 3:
        return false;
    case 0:
        if (!fullAnalysis) {
            // The shortcut folds both texels into texel 0: a one-cycle combiner naming either one
            // needs one tile, and texel 1 is reported unused.
            return texel == 0 && (cycleNames(in, 1, 0, true) || cycleNames(in, 1, 1, true));
        }
        // One-cycle mode takes its selectors from the second cycle's fields, hence index 1.
        return cycleNames(in, 1, texel, false);
    default:
        // The texels swap places in the second cycle: code 1 there means texel 1, so asking for
        // texel 1 looks for texel 0's code.
        return cycleNames(in, 0, texel, false) || cycleNames(in, 1, 1 - texel, false);
    }
}

State::State(std::uint8_t* rdramBase, std::uint64_t size, std::uint32_t* interrupt, CheckInterrupts check)
    : rdram(rdramBase), rdramSize(size), miInterrupt(interrupt), checkInterrupts(check),
      ownQueue(std::make_unique<WorkloadQueue>()) {
    displayListStack.reserve(DisplayListStackLimit);
    context.emulatorConfig = &defaultEmulatorConfig;
    context.enhancementConfig = &defaultEnhancementConfig;
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    rsp->reset();
    rdp->reset();
    // Comes after both resets so that every group is marked whatever they did, and the first
    // updateDrawCall fills the whole drawCall.
    drawStatus.assign(AllGroupsChanged);
}

State::~State() = default;

// The new context replaces the old one whole, so null configurations are pointed back at the
// State's own defaults before anything uses them.
void State::setup(const Context& newContext) {
    context = newContext;
    if (context.emulatorConfig == nullptr) {
        context.emulatorConfig = &defaultEmulatorConfig;
    }
    if (context.enhancementConfig == nullptr) {
        context.enhancementConfig = &defaultEnhancementConfig;
    }
    if (context.interpreter != nullptr) {
        rdp->setGBI();
    }
}

// Looks the entry up on every call, because the queue moves on at each full sync.
Workload& State::currentWorkload() const {
    WorkloadQueue* queue = context.workloadQueue != nullptr ? context.workloadQueue : ownQueue.get();
    return queue->currentWorkload();
}

// The pending triangles were gathered under the values still in drawCall, so they are flushed
// before those are overwritten. The change bits stay set for updateDrawCall, which clears them.
bool State::checkDrawStatus() {
    if (!drawStatus.isAnyChanged()) {
        return false;
    }
    flush();
    return true;
}

void State::updateDrawCall() {
    const std::uint32_t changed = drawStatus.changed;
    auto isChanged = [changed](std::uint32_t attribute) { return ((changed >> attribute) & 1u) != 0; };
    DrawCall& call = drawCall;
    const RDP& r = *rdp;
    if (isChanged(DrawAttribute::Combine)) {
        const std::uint64_t combine = r.currentCombine();
        // The low half of the 64-bit combine value becomes word 0, cut to its 24 bits of
        // selectors; the high half becomes word 1. decodeCombine expects this order.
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
    if (isChanged(DrawAttribute::PrimColor)) {
        // The top of a stack is at depth - 1, here and for the colours and scissor below, so a
        // depth must never be 0.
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
    // Runs after the combiner and mode copies above, since updateTiles reads both from the call to
    // decide how many tiles it needs. Otherwise the call keeps its earlier tile range.
    if (isChanged(DrawAttribute::Combine) || isChanged(DrawAttribute::OtherMode) ||
        isChanged(DrawAttribute::Texture)) {
        updateTiles();
    }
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

// The draw call's tiles and the loads issued since the previous draw call that
// took its tiles. Framebuffer tile copies are the framebuffer renderer's: no
// tile is taken from a framebuffer here.
void State::updateTiles() {
    DrawCall& call = drawCall;
    DrawData& data = currentWorkload().drawData;
    const bool textureLOD = ((call.otherMode[1] >> 16) & 1u) != 0;
    std::uint32_t count;
    if (textureLOD) {
        count = call.textureLevels;
    } else if (combinerUsesTexel(call.colorCombiner, call.otherMode, 1, false)) {
        // Texel 1 comes from the tile after texel 0's, so naming it takes both tiles even if texel
        // 0 is unused.
        count = 2;
    } else {
        count = combinerUsesTexel(call.colorCombiner, call.otherMode, 0, false) ? 1 : 0;
    }
    call.tileCount = count;
    if (count > 0) {
        call.tileIndex = static_cast<std::uint32_t>(data.tiles.size());
        data.tiles.resize(call.tileIndex + count);
        data.callTiles.resize(call.tileIndex + count);
        for (std::uint32_t i = 0; i < count; i++) {
            // Tile numbers wrap at eight: textureTile 7 with a count of 2 takes tiles 7 and 0.
            const RDPTile& tile = rdp->tiles[(call.textureTile + i) & 7u];
            DrawCallTile& out = data.callTiles[call.tileIndex + i];
            out = DrawCallTile{};
            // A tile without a line length keeps its zeroed slot, so later tiles stay at their
            // expected index.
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
            const std::uint64_t limit = (tile.fmt == 0 && tile.siz == 3) ? 2048 : 4096;
            const std::uint64_t reach = ((static_cast<std::uint64_t>(out.sampleWidth) << std::min<std::uint8_t>(tile.siz, 2)) >> 1) +
                                        (static_cast<std::uint64_t>(out.sampleHeight) * 8 - 8) * tile.line;
            out.tmemOverflow = reach > limit ? 1 : 0;
            const std::uint64_t* hash = rdp->tileHashOverrides[(call.textureTile + i) & 7u];
            out.hash = hash != nullptr ? *hash : 0;
        }
    }
    const auto loads = static_cast<std::uint32_t>(data.loadOperations.size());
    // Adds the loads since the last mark, so tiles taken twice before a flush still cover one
    // unbroken run. With the mark at 3 and 5 loads, the count is 2 and the index 3; a sixth load
    // makes the count 3 and leaves the index at 3.
    call.loadCount += loads - data.loadMark;
    call.loadIndex = loads - call.loadCount;
    data.loadMark = loads;
}

// Records the gathered triangles as one draw call in the current pair. Without triangles it
// changes nothing, so calling it twice in a row is harmless.
void State::flush() {
    DrawCall& call = drawCall;
    if (call.triangleCount == 0) {
        return;
    }
    Workload& workload = currentWorkload();
    FramebufferPair& pair = workload.currentFramebufferPair();
    call.cullBothMask = rsp->cullBothMask;
    call.smoothShadingMask = rsp->smoothShadingMask;
    call.noNearClipping = rsp->noN;
    call.drawStatus = drawStatus.changed;
    call.uid = workload.drawCallCounter++;
    ProjectionDrawCall record;
    record.call = call;
    pair.addDrawCall(record);
    // Mode 1 opens a vertex depth test and mode 2 closes it. Calls in between add three indices
    // per triangle, so 4 triangles add 12; the opening and closing calls add none.
    switch (call.vertexZTestMode) {
    case 2:
        vertexZTestActive = false;
        break;
    case 1:
        vertexZTestActive = true;
        break;
    default:
        if (vertexZTestActive) {
            workload.zTestIndexCount += call.triangleCount * 3;
        }
        break;
    }
    // Only per-call values are reset; colours, modes and tiles carry over, as updateDrawCall
    // refreshes changed groups alone. The index range restarts inverted, meaning empty.
    call.rectDsdx = 0;
    call.rectDtdy = 0;
    call.loadIndex = 0;
    call.loadCount = 0;
    call.rangeMin = 0xFFFF;
    call.rangeMax = 0;
    call.triangleCount = 0;
}

// Returns false and leaves the stack untouched once it holds DisplayListStackLimit addresses.
bool State::pushReturnAddress(std::uint64_t address) {
    if (displayListStack.size() >= DisplayListStackLimit) {
        return false;
    }
    displayListStack.push_back(address);
    return true;
}

// An empty stack gives 0 rather than failing.
std::uint64_t State::popReturnAddress() {
    if (displayListStack.empty()) {
        return 0;
    }
    const std::uint64_t address = displayListStack.back();
    displayListStack.pop_back();
    return address;
}

// Points one command before the target, so advancing the cursor once lands on the command at
// address.
DisplayList* State::branchCursor(std::uint32_t address) const {
    return reinterpret_cast<DisplayList*>(fromRDRAM(address)) - 1;
}

// The interrupt bit is set before the callback runs, so the callback already sees it; dpInterrupt
// keeps the same order.
void State::spInterrupt() {
    if (miInterrupt != nullptr) {
        *miInterrupt |= 0x01u;
    }
    if (checkInterrupts != nullptr) {
        checkInterrupts(this);
    }
}

void State::dpInterrupt() {
    if (miInterrupt != nullptr) {
        *miInterrupt |= 0x20u;
    }
    if (checkInterrupts != nullptr) {
        checkInterrupts(this);
    }
}

// Only the low byte is kept: 0x164 is stored as 0x64.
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

void State::setTexcoordParameters(float x, float y) {
    texcoordParameters[0] = x;
    texcoordParameters[1] = y;
}

// Flushes first so that pending triangles land in the pair being closed. The first reason given to
// a pair stands, and later calls leave its reason and display list position alone.
void State::submitFramebufferPair(FramebufferPair::EndReason reason) {
    flush();
    Workload& workload = currentWorkload();
    if (workload.fbPairCount == 0) {
        return;
    }
    FramebufferPair& pair = workload.currentFramebufferPair();
    if (pair.endReason == FramebufferPair::EndReason::None) {
        pair.endReason = reason;
        pair.displayListAddress = displayListAddress;
        pair.displayListCount = displayListCount;
        workload.submittedPairCount = workload.fbPairCount;
    }
}

void State::checkFramebuffers() {
    checkFramebuffersPending = false;
}

// Repeats the workload's loads in the order they were issued, because a later load may overwrite
// TMEM an earlier one filled. The mask keeps the start word within the 512 entries.
void State::replayLoadOperations() {
    for (const LoadOperation& load : currentWorkload().drawData.loadOperations) {
        rdp->tmemLoads[load.tile.tmem & 511u] = load;
        switch (load.type) {
        case LoadOperation::Type::Tile:
            rdp->loadTileCopy(load.tile, load.texture, false);
            break;
        case LoadOperation::Type::Block:
            rdp->loadBlockCopy(load.tile, load.texture, false);
            break;
        case LoadOperation::Type::TLUT:
            rdp->loadTLUTCopy(load.tile, load.texture, false);
            break;
        }
    }
}

void State::fullSync() {
    flush();
    submitFramebufferPair(FramebufferPair::EndReason::FullSync);
    Workload& workload = currentWorkload();
    if (!pendingFramebufferOperations.empty() || !pendingFramebufferKeys.empty()) {
        // Pending operations need a pair to hang on, so a workload without one gets a pair built
        // from the current colour and depth images.
        if (workload.fbPairCount == 0) {
            workload.addFramebufferPair(rdp->colorImage.address, rdp->colorImage.fmt, rdp->colorImage.siz,
                                        rdp->colorImage.width, rdp->depthImageAddress);
        }
        FramebufferPair& pair = workload.currentFramebufferPair();
        pair.preOperations.insert(pair.preOperations.end(), pendingFramebufferOperations.begin(),
                                  pendingFramebufferOperations.end());
        pair.discardAddresses.insert(pair.discardAddresses.end(), pendingFramebufferKeys.begin(),
                                     pendingFramebufferKeys.end());
        pendingFramebufferOperations.clear();
        pendingFramebufferKeys.clear();
    }
    // Copied before resetExtendedSettings, below, puts the defaults back.
    workload.extScale = ditherNoiseStrength;
    workload.texcoordWrap[0] = texcoordParameters[0];
    workload.texcoordWrap[1] = texcoordParameters[1];
    DrawData::updateCounts(workload);
    replayLoadOperations();
    DrawData::resetRanges(workload);
    // 0xFFFF marks the absence of an override and is passed on as 0.
    workload.gameFrameRate = refreshRateOverride != 0xFFFF ? refreshRateOverride : 0;
    workloadId++;
    workload.workloadId = workloadId;
    workload.presentId = presentId;
    workload.paused = 0;
    WorkloadQueue* queue = context.workloadQueue != nullptr ? context.workloadQueue : ownQueue.get();
    queue->advanceToNextWorkload();
    if (queue == ownQueue.get()) {
        // Nobody consumes the State's own ring: the entry is done at once.
        queue->finishWorkload();
    }
    // The queue has advanced, so this is the next entry, no longer the one stamped above.
    DrawData::begin(currentWorkload(), frameCounter);
    frameCounter++;
    framebufferManager.resetTracking();
    framebufferManager.resetFramebufferFlags();
    clearExtendedOpcode();
    resetExtendedSettings();
    rsp->resetExtended();
    rdp->resetExtended();
}

// Extended settings last for one workload, so fullSync restores them here. A vertex depth test
// left open ends too and cannot count indices in the next workload.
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
