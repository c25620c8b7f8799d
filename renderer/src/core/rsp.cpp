/*
 * Holds the state a display list sets up before it draws: matrix stacks, viewport, lights, fog,
 * modes and the extended corrections and matrix groups. Data given by address is resolved through
 * the segment table and range-checked first, and a failed check leaves the state as it was. Most
 * setters write the top entry of a stack and raise a changed flag or draw attribute, so later work
 * can tell what to rebuild. Other modes and image addresses are passed on to the RDP. Stacks never
 * drop below one entry, so size - 1 is always a valid top.
 */
#include "lanth/core/rsp.hpp"

#include "lanth/records/draw_attribute.hpp"
#include "lanth/core/gbi.hpp"
#include "lanth/records/rdram.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "platform/debug_switches.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace Lanth {

namespace {

// Read once and then kept, so the switch must be set before the first matrix is loaded.
bool matrixTraceEnabled() {
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::matrix_log);
    return enabled;
}

// Loads traced per physical address: printed while few, then every 256th.
bool countTrace(std::unordered_map<std::uint32_t, std::uint32_t>& counts, std::uint32_t address, std::uint32_t& count) {
    count = ++counts[address];
    return count <= 16 || count % 256 == 0;
}

// Reads sixteen floats, row by row. There is no range check here: the caller must have made sure
// that 64 bytes lie inside RDRAM.
float4x4 readFloatMatrix(const State& state, std::uint32_t address) {
    float4x4 m;
    for (int i = 0; i < 16; i++) {
        m[i / 4][i % 4] = Rdram::floatAt(state.rdram, static_cast<std::uint64_t>(address) + 4u * i);
    }
    return m;
}

float4x4 readFixedMatrix(const State& state, std::uint32_t address) {
    // Ordinary addresses come out of fromSegmented as multiples of 8 and take this path. Only
    // extended ones keep their low bits and may need the aligned copy below.
    if ((address & 3u) == 0) {
        return fixedToFloatMatrix(state.rdram + address);
    }
    std::uint8_t image[64];
    Rdram::copyWords(image, state.rdram, address, sizeof image);
    return fixedToFloatMatrix(image);
}

} // namespace

RSP::RSP(State* owner) : state(owner) {
    // Every group slot is set here because reset goes through resetExtended, which restores only
    // the bottom one.
    for (int i = 0; i < GroupStackSize; i++) {
        modelViewGroups[i] = MatrixGroup{};
        projectionGroups[i] = MatrixGroup{};
    }
    reset();
}

// Brings every stack back to a single entry. What setGBI stored is left alone, so the matrix flag
// masks and noN outlive a reset.
void RSP::reset() {
    modelViewStackSize = 1;
    projectionStackSize = 1;
    viewportStackSize = 1;
    geometryModeStackSize = 1;
    otherModeStackSize = 1;
    for (int i = 0; i < ModelViewStackSize; i++) {
        modelViewStack[i] = float4x4{};
        modelViewSegmentedAddresses[i] = 0;
        modelViewAddresses[i] = 0;
    }
    // Only the bottom slot needs a value, as pushProjectionMatrix fills a higher slot before it
    // becomes the top.
    viewStack[0] = float4x4{};
    projectionStack[0] = float4x4{};
    viewProjectionStack[0] = float4x4{};
    invViewProjectionStack[0] = float4x4{};
    std::memset(vertices, 0, sizeof vertices);
    std::memset(vertexIndices, 0, sizeof vertexIndices);
    std::memset(usedVertices, 0, sizeof usedVertices);
    std::memset(lights, 0, sizeof lights);
    std::memset(segments, 0, sizeof segments);
    viewportStack[0] = RSPViewport{};
    modelViewProjection = float4x4{};
    vertexViewProjIndex = 0;
    vertexWorldIndex = 0;
    vertexFogIndex = 0;
    vertexLightIndex = 0;
    vertexLookAtIndex = 0;
    vertexLightCount = 0;
    lightCount = 0;
    fogRecordIndex = 0;
    lightRecordIndex = 0;
    lightRecordCount = 0;
    lookAtRecordIndex = 0;
    vertexColorBase = 0;
    lookAt = RSPLookAt{};
    textureTile = 0;
    textureLevels = 0;
    textureOn = 0;
    textureScaleS = 0;
    textureScaleT = 0;
    fog = RSPFog{};
    projectionChanged = 0;
    invViewProjectionValid = 0;
    viewportChanged = 0;
    modelViewChanged = 0;
    modelViewProjectionModified = 0;
    lightsChanged = 0;
    // The first two ratios are the positive bounds and the last two the negative ones, the same
    // order setClipRatioAll writes.
    clipRatios[0] = 1;
    clipRatios[1] = 1;
    clipRatios[2] = -1;
    clipRatios[3] = -1;
    projectionIndex = -1;
    // Slot 0 of an entry is the low word of the other mode and slot 1 the high word.
    otherModeStack[0][0] = 0;
    otherModeStack[0][1] = 0x00080CFFu;
    geometryModeStack[0] = 0x00800000u;
    // Fog and look-at start out flagged, so the values just cleared count as new ones.
    fogChanged = 1;
    lookAtChanged = 1;
    resetExtended();
}

// Undoes the extended commands only. The corrections and their inverses become identity, which
// changes nothing when multiplied in.
void RSP::resetExtended() {
    vertexTestMode = 0;
    vertexTestIndex = 0;
    viewportOrigin = 0x800;
    viewportOffsetX = 0;
    viewportOffsetY = 0;
    viewportOrigins[0] = 0x800;
    modelViewGroups[0] = MatrixGroup{};
    projectionGroups[0] = MatrixGroup{};
    modelViewGroupStackSize = 1;
    projectionGroupStackSize = 1;
    modelViewGroupChanged = 0;
    projectionGroupChanged = 0;
    modelViewGroupIndex = 0;
    projectionGroupIndex = 0;
    viewCorrection = float4x4::identity();
    projectionCorrection = float4x4::identity();
    worldCorrection = float4x4::identity();
    invViewCorrection = float4x4::identity();
    invProjectionCorrection = float4x4::identity();
    invWorldCorrection = float4x4::identity();
    for (int i = 0; i < 3; i++) {
        // Kept equal to the first three rows of worldCorrection, as loadCorrection does.
        worldCorrectionRotation[i] = float4x4::identity()[i];
    }
    for (int i = 0; i < 2; i++) {
        floatSourceAddresses[i] = 0;
        floatSourceBases[i] = 0;
        floatSourceEnabled[i] = 0;
    }
    forceBranch = 0;
}

Workload& RSP::workload() const {
    return state->currentWorkload();
}

// Bits 24 to 27 pick the segment and the low 24 bits are the offset: with segment 6 at 0x200000,
// 0x06001000 gives 0x201000. In extended mode an address with bit 31 set is already resolved and
// passes unchanged. The image setters use this form, since the RDP needs to see that bit.
std::uint32_t RSP::fromSegmentedUnmasked(std::uint32_t address) const {
    if (state->extendedRDRAM && (address & 0x80000000u) != 0) {
        return address;
    }
    return segments[(address >> 24) & 0xFu] + (address & 0xFFFFFFu);
}

// Gives an address that can index RDRAM. Bit 31 is tested on the resolved value, because a segment
// base can bring it in too. Ordinary addresses wrap at 16 MB and lose their low three bits, so
// 0x201004 becomes 0x201000; extended ones keep theirs.
std::uint32_t RSP::fromSegmented(std::uint32_t address) const {
    const std::uint32_t resolved = fromSegmentedUnmasked(address);
    if (state->extendedRDRAM && (resolved & 0x80000000u) != 0) {
        return resolved & 0x7FFFFFFFu;
    }
    return resolved & 0xFFFFF8u;
}

void RSP::setSegment(std::uint32_t index, std::uint32_t base) {
    segments[index & 0xFu] = base;
}

// The bits that mean projection, load or push depend on the GBI in use, so they are looked up once
// here and applyMatrix tests the stored masks. Matrices applied before this call would be read
// with the wrong masks.
void RSP::setGBI(const GBI& gbi) {
    noN = gbi.noN;
    cullBothMask = gbi.constant(GBIConstant::CullBoth);
    cullFrontMask = gbi.constant(GBIConstant::CullFront);
    projectionMask = gbi.constant(GBIConstant::MtxProjection);
    loadMask = gbi.constant(GBIConstant::MtxLoad);
    pushMask = gbi.constant(GBIConstant::MtxPush);
    smoothShadingMask = gbi.constant(GBIConstant::ShadingSmooth);
}

// Flushes before the change, so that what has been gathered so far is drawn with the old value.
// Setting the same value again costs nothing.
void RSP::setNoN(std::uint8_t value) {
    if (value != noN) {
        state->flush();
        noN = value;
    }
}

// Reads a fixed-point matrix and hands it on with the address still segmented, as applyMatrix
// records both forms. An address outside RDRAM drops the command whole, including any push it
// asked for.
void RSP::matrix(std::uint32_t address, std::uint32_t param) {
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 64)) {
        return;
    }
    const float4x4 m = readFixedMatrix(*state, physical);
    if (matrixTraceEnabled()) {
        static std::unordered_map<std::uint32_t, std::uint32_t> counts;
        std::uint32_t count;
        if (countTrace(counts, physical, count)) {
            std::fprintf(stderr, "[qzvx][mtx] addr=0x%08X p=%02X t=(%.1f,%.1f,%.1f) d=(%.2f,%.2f,%.2f) n=%u\n",
                         physical, param & 0xFFu, m[3][0], m[3][1], m[3][2], m[0][0], m[1][1], m[2][2], count);
        }
    }
    applyMatrix(m, address, param);
}

void RSP::matrixFloat(std::uint32_t address, std::uint32_t param) {
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 64)) {
        return;
    }
    applyMatrix(readFloatMatrix(*state, physical), address, param);
}

// New matrices are multiplied on the left: vectors are rows here, with the translation in row 3,
// so the newest matrix acts first. The push flag counts for the model-view stack only; the
// projection stack has its own push.
void RSP::applyMatrix(const float4x4& m, std::uint32_t address, std::uint32_t param) {
    const std::uint32_t p = param & 0xFFu;
    if ((p & projectionMask) != 0) {
        const int k = projectionStackSize - 1;
        if ((p & loadMask) != 0) {
            viewProjectionStack[k] = m;
            // A loaded matrix may already hold the camera as well. It is then split into view and
            // projection; if not, it is all projection and the view becomes identity.
            if (hasViewTranslation(m)) {
                splitViewProjection(m, viewStack[k], projectionStack[k]);
            } else {
                projectionStack[k] = m;
                viewStack[k] = float4x4::identity();
            }
        } else {
            viewProjectionStack[k] = m * viewProjectionStack[k];
            // viewProjectionStack always takes the product, but its parts are kept separately: an
            // affine matrix is treated as a camera and goes to the view, anything else to the
            // projection. A perspective load followed by a look-at multiply thus ends with the
            // look-at in viewStack.
            if (!isAffine(m) || isIdentity(m)) {
                projectionStack[k] = m * projectionStack[k];
            } else {
                viewStack[k] = m * viewStack[k];
            }
        }
        projectionSegmentedAddresses[k] = address;
        projectionAddresses[k] = fromSegmented(address);
        projectionChanged = 1;
        invViewProjectionValid = 0;
    } else {
        // A push copies the top first, so a multiply builds on the parent matrix. On a full stack
        // nothing is pushed and the current top is changed instead.
        if ((p & pushMask) != 0 && modelViewStackSize < ModelViewStackSize) {
            modelViewStackSize++;
            modelViewStack[modelViewStackSize - 1] = modelViewStack[modelViewStackSize - 2];
        }
        const int top = modelViewStackSize - 1;
        if ((p & loadMask) != 0) {
            modelViewStack[top] = m;
        } else {
            modelViewStack[top] = m * modelViewStack[top];
        }
        modelViewSegmentedAddresses[top] = address;
        modelViewAddresses[top] = fromSegmented(address);
    }
    // Raised for both kinds, since the combined matrix depends on the projection as much as on the
    // model-view.
    modelViewChanged = 1;
}

// Stops at the last matrix, however large the count is. The flag is raised only if something was
// really popped.
void RSP::popMatrix(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && modelViewStackSize > 1; i++) {
        modelViewStackSize--;
        modelViewChanged = 1;
    }
}

// All the parts of the top entry are copied, the cached inverse among them. As the new top equals
// the old one, no changed flag is needed.
void RSP::pushProjectionMatrix() {
    if (projectionStackSize >= StackSize) {
        return;
    }
    const int k = projectionStackSize - 1;
    viewStack[k + 1] = viewStack[k];
    projectionStack[k + 1] = projectionStack[k];
    viewProjectionStack[k + 1] = viewProjectionStack[k];
    invViewProjectionStack[k + 1] = invViewProjectionStack[k];
    projectionSegmentedAddresses[k + 1] = projectionSegmentedAddresses[k];
    projectionAddresses[k + 1] = projectionAddresses[k];
    projectionStackSize++;
}

void RSP::popProjectionMatrix() {
    if (projectionStackSize < 2) {
        return;
    }
    projectionStackSize--;
    modelViewChanged = 1;
    projectionChanged = 1;
    // One flag covers the cached inverse of whichever entry is on top, so it cannot be trusted
    // after the top changes.
    invViewProjectionValid = 0;
}

void RSP::insertMatrix(std::uint16_t offset, std::uint32_t value) {
    // Adding 128 puts the three matrices one after another: offsets 0xFF80 to 0xFFBF reach the
    // model-view, 0xFFC0 to 0xFFFF the view-projection and 0 to 0x3F the combined matrix. Anything
    // else lands above 191 and is ignored.
    std::uint32_t d = (static_cast<std::uint32_t>(offset) + 128u) & 0xFFFFu;
    if (d > 191) {
        return;
    }
    float4x4* target;
    if (d >= 128) {
        target = &modelViewProjection;
        modelViewProjectionModified = 1;
        d -= 128;
    } else if (d >= 64) {
        target = &viewProjectionStack[projectionStackSize - 1];
        projectionChanged = 1;
        invViewProjectionValid = 0;
        d -= 64;
    } else {
        target = &modelViewStack[modelViewStackSize - 1];
    }
    // The first 32 bytes hold the integer halves of the sixteen elements and the last 32 the
    // fractions, 8 bytes to a row and 2 to an element. Offset 0x24 gives d = 36, then e = 4: the
    // fractions of row 0, columns 2 and 3.
    const std::uint32_t e = d < 32 ? d : d - 32;
    const int row = static_cast<int>(e >> 3);
    const int column = static_cast<int>((e >> 1) & 3u);
    // The pair of elements must stay inside the row; only offsets that are
    // multiples of 4 name such a pair.
    if (column > 2) {
        return;
    }
    float elements[4][4];
    // The helpers work on a plain array, so the matrix is copied out and back. This relies on
    // float4x4 being sixteen packed floats.
    std::memcpy(elements, target, sizeof elements);
    const auto high = static_cast<std::int32_t>(static_cast<std::int16_t>(value >> 16));
    const auto low = static_cast<std::int32_t>(static_cast<std::int16_t>(value & 0xFFFFu));
    if (d < 32) {
        setFixedInteger(elements, row, column, high);
        setFixedInteger(elements, row, column + 1, low);
    } else {
        setFixedFraction(elements, row, column, high);
        setFixedFraction(elements, row, column + 1, low);
    }
    std::memcpy(target, elements, sizeof elements);
}

// Replaces the combined matrix outright, bypassing the stacks.
void RSP::forceMatrix(std::uint32_t address) {
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 64)) {
        return;
    }
    modelViewProjection = readFixedMatrix(*state, physical);
    // Clearing this keeps a pending recomputation from overwriting the forced matrix. The next
    // matrix command raises it again, and computeModelViewProjection then returns to the stacks
    // and clears the modified mark.
    modelViewChanged = 0;
    modelViewProjectionModified = 1;
    if (matrixTraceEnabled()) {
        static std::unordered_map<std::uint32_t, std::uint32_t> counts;
        std::uint32_t count;
        if (countTrace(counts, physical, count)) {
            const float4x4& m = modelViewProjection;
            std::fprintf(stderr, "[qzvx][fmtx] addr=0x%08X t=(%.1f,%.1f,%.1f) d=(%.3f,%.3f,%.3f) n=%u\n", physical,
                         m[3][0], m[3][1], m[3][2], m[0][0], m[1][1], m[2][2], count);
        }
    }
}

void RSP::computeModelViewProjection() {
    // Model-view on the left, since row vectors pass through it first.
    modelViewProjection = modelViewStack[modelViewStackSize - 1] * viewProjectionStack[projectionStackSize - 1];
    modelViewChanged = 0;
    modelViewProjectionModified = 0;
}

// matrix and inverseMatrix refer to members of this object, either the view pair or the projection
// pair. Storing into them first is what lets the product below pick up the new correction.
void RSP::loadCorrection(std::uint32_t address, float4x4& matrix, float4x4& inverseMatrix) {
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 64)) {
        return;
    }
    matrix = readFloatMatrix(*state, physical);
    inverseMatrix = inverse(matrix);
    worldCorrection = viewCorrection * projectionCorrection;
    for (int i = 0; i < 3; i++) {
        worldCorrectionRotation[i] = worldCorrection[i];
    }
    invWorldCorrection = inverse(worldCorrection);
    // The corrections reach into transforms, lights and look-at alike, so all of them are flagged,
    // whichever correction was loaded.
    projectionChanged = 1;
    modelViewChanged = 1;
    lightsChanged = 1;
    lookAtChanged = 1;
}

void RSP::setViewCorrection(std::uint32_t address) {
    loadCorrection(address, viewCorrection, invViewCorrection);
}

void RSP::setProjectionCorrection(std::uint32_t address) {
    loadCorrection(address, projectionCorrection, invProjectionCorrection);
}

void RSP::setViewport(std::uint32_t address) {
    loadViewport(address, viewportOrigin, viewportOffsetX, viewportOffsetY);
}

// Reads eight signed 16-bit values: scale x, y, z in the first three and translation in the fifth
// to seventh; the fourth and eighth are ignored. x and y are in quarter pixels, so 640 becomes
// 160, and z is divided by 1024. The offsets are added before the scaling, so an offset of 4 moves
// the viewport one pixel.
void RSP::loadViewport(std::uint32_t address, std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY) {
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 16)) {
        return;
    }
    auto half = [&](unsigned i) {
        return static_cast<float>(static_cast<std::int16_t>(Rdram::halfAt(state->rdram, physical + 2u * i)));
    };
    const int k = viewportStackSize - 1;
    RSPViewport& viewport = viewportStack[k];
    viewport.scale = {half(0) * 0.25f, half(1) * 0.25f, half(2) / 1024.0f};
    const auto tx = static_cast<std::int16_t>(Rdram::halfAt(state->rdram, physical + 8));
    viewport.translate = {static_cast<float>(state->rdp->movedFromOrigin(tx, origin) + offsetX) * 0.25f,
                          (half(5) + static_cast<float>(offsetY)) * 0.25f, half(6) / 1024.0f};
    viewportOrigins[k] = origin;
    viewportChanged = 1;
}

// Takes effect with the next setViewport; the viewport already on the stack keeps the origin and
// offsets it was loaded with.
void RSP::setViewportOrigin(std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY) {
    viewportOrigin = origin;
    viewportOffsetX = offsetX;
    viewportOffsetY = offsetY;
}

void RSP::pushViewport() {
    if (viewportStackSize >= StackSize) {
        return;
    }
    viewportStack[viewportStackSize] = viewportStack[viewportStackSize - 1];
    // The origin is stacked along with the viewport, so a pop brings back the pair that belongs
    // together.
    viewportOrigins[viewportStackSize] = viewportOrigins[viewportStackSize - 1];
    viewportStackSize++;
}

void RSP::popViewport() {
    if (viewportStackSize < 2) {
        return;
    }
    viewportStackSize--;
    viewportChanged = 1;
}

void RSP::setClipRatio(std::uint8_t index, std::int16_t value) {
    if (index >= 4) {
        return;
    }
    clipRatios[index] = value;
    // Clip ratios have no flag of their own and share the viewport's.
    viewportChanged = 1;
}

// A ratio of 2 is stored as 2, 2, -2, -2.
void RSP::setClipRatioAll(std::int32_t ratio) {
    clipRatios[0] = static_cast<std::int16_t>(ratio);
    clipRatios[1] = static_cast<std::int16_t>(ratio);
    clipRatios[2] = static_cast<std::int16_t>(-ratio);
    clipRatios[3] = static_cast<std::int16_t>(-ratio);
    viewportChanged = 1;
}

void RSP::setGeometryMode(std::uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] |= bits;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

void RSP::clearGeometryMode(std::uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] &= ~bits;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

void RSP::modifyGeometryMode(std::uint32_t keep, std::uint32_t set) {
    std::uint32_t& mode = geometryModeStack[geometryModeStackSize - 1];
    // keep is applied first, so a bit in set ends up on even when keep would clear it: mode 0110
    // with keep 0011 and set 1000 gives 1010.
    mode = (mode & keep) | set;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

// The new top is a copy, so the draw status has nothing to hear about; only a pop can change the
// mode.
void RSP::pushGeometryMode() {
    if (geometryModeStackSize >= StackSize) {
        return;
    }
    geometryModeStack[geometryModeStackSize] = geometryModeStack[geometryModeStackSize - 1];
    geometryModeStackSize++;
}

void RSP::popGeometryMode() {
    if (geometryModeStackSize < 2) {
        return;
    }
    geometryModeStackSize--;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

void RSP::setLight(std::uint8_t index, std::uint32_t address) {
    const std::uint32_t physical = fromSegmented(address);
    if (index >= LightSlots || !state->inRDRAM(physical, 16)) {
        return;
    }
    Rdram::copyWords(lights[index], state->rdram, physical, 16);
    lightsChanged = 1;
}

void RSP::setLightColor(std::uint8_t index, std::uint32_t rgba) {
    if (index >= LightSlots) {
        return;
    }
    // A light holds its colour twice, in bytes 0 to 3 and 4 to 7. Both are written, and the rest
    // of the slot, with the direction, stays as it was.
    std::memcpy(lights[index], &rgba, 4);
    std::memcpy(lights[index] + 4, &rgba, 4);
    lightsChanged = 1;
}

void RSP::setLightCount(std::uint8_t count) {
    // The ambient colour sits in slot lightCount, so at most seven lights fit.
    lightCount = count < LightSlots ? count : LightSlots - 1;
    lightsChanged = 1;
}

// The direction is three signed bytes at offsets 8 to 10, scaled to unit length: (0, 0, 127)
// becomes (0, 0, 1). A zero vector is stored as it is, to avoid dividing by zero. Index 1 sets y
// and any other index sets x.
void RSP::setLookAt(std::uint8_t index, std::uint32_t address) {
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 16)) {
        return;
    }
    auto direction = [&](unsigned i) {
        return static_cast<float>(static_cast<std::int8_t>(Rdram::byteAt(state->rdram, physical + i)));
    };
    float3 d{direction(8), direction(9), direction(10)};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f) {
        d = {d.x / length, d.y / length, d.z / length};
    }
    if (index == 1) {
        lookAt.y = d;
    } else {
        lookAt.x = d;
    }
    lookAtChanged = 1;
}

// The vectors are stored as given, without the scaling to unit length that setLookAt does.
void RSP::setLookAtVectors(const float3& x, const float3& y) {
    lookAt.x = x;
    lookAt.y = y;
    lookAtChanged = 1;
}

void RSP::setFog(std::int16_t mul, std::int16_t offset) {
    fog.mul = static_cast<float>(mul);
    fog.offset = static_cast<float>(offset);
    fogChanged = 1;
}

void RSP::setTexture(std::uint8_t tile, std::uint8_t level, std::uint8_t on, std::uint16_t scaleS,
                     std::uint16_t scaleT) {
    textureTile = tile;
    // The command names the highest level, so the number of levels is one more: level 0 means one.
    textureLevels = static_cast<std::uint8_t>(level + 1);
    textureOn = on;
    textureScaleS = scaleS;
    textureScaleT = scaleT;
}

void RSP::setExtraDrawValue(std::uint32_t value) {
    extraDrawValue = value;
    state->updateDrawStatusAttribute(DrawAttribute::ExtraDrawValue);
}

// The RSP keeps its own copy because the partial setters and the stack need the old words; the RDP
// is sent the full pair on each change. The entry stores low before high, the reverse of the
// argument order.
void RSP::setOtherMode(std::uint32_t high, std::uint32_t low) {
    otherModeStack[otherModeStackSize - 1][0] = low;
    otherModeStack[otherModeStackSize - 1][1] = high;
    state->rdp->setOtherMode(high, low);
}

void RSP::setOtherModeHigh(std::uint32_t length, std::uint32_t shift, std::uint32_t data) {
    // Covers length bits from shift upwards: length 2 and shift 20 give 0x300000. The work is done
    // in 64 bits so that a length of 32 gives a full mask, and the & 63 keeps both shifts defined.
    // data must already be in position, as it is not shifted or masked here.
    const auto mask = static_cast<std::uint32_t>((((1ull << (length & 63u)) - 1ull) << (shift & 63u)));
    std::uint32_t* top = otherModeStack[otherModeStackSize - 1];
    top[1] = (top[1] & ~mask) | data;
    state->rdp->setOtherMode(top[1], top[0]);
}

void RSP::setOtherModeLow(std::uint32_t length, std::uint32_t shift, std::uint32_t data) {
    const auto mask = static_cast<std::uint32_t>((((1ull << (length & 63u)) - 1ull) << (shift & 63u)));
    std::uint32_t* top = otherModeStack[otherModeStackSize - 1];
    top[0] = (top[0] & ~mask) | data;
    state->rdp->setOtherMode(top[1], top[0]);
}

void RSP::pushOtherMode() {
    if (otherModeStackSize >= StackSize) {
        return;
    }
    otherModeStack[otherModeStackSize][0] = otherModeStack[otherModeStackSize - 1][0];
    otherModeStack[otherModeStackSize][1] = otherModeStack[otherModeStackSize - 1][1];
    otherModeStackSize++;
}

void RSP::popOtherMode() {
    if (otherModeStackSize < 2) {
        return;
    }
    otherModeStackSize--;
    const std::uint32_t* top = otherModeStack[otherModeStackSize - 1];
    // The RDP holds only the current words, so the restored ones have to be sent again.
    state->rdp->setOtherMode(top[1], top[0]);
}

void RSP::setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    state->rdp->setColorImage(fmt, siz, width, fromSegmentedUnmasked(address));
}

void RSP::setDepthImage(std::uint32_t address) {
    state->rdp->setDepthImage(fromSegmentedUnmasked(address));
}

void RSP::setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    // Passed on unmasked: RDP::setTextureImage does the masking and needs bit 31 to recognise an
    // extended address.
    state->rdp->setTextureImage(fmt, siz, width, fromSegmentedUnmasked(address));
}

// Works in one of two ways. As an edit, id is an address, and groups already recorded in the
// workload for matrices at that address are rewritten while the stacks stay untouched. Otherwise
// id names the group placed on top of the chosen stack.
void RSP::pushMatrixGroup(std::uint32_t id, std::uint8_t push, std::uint8_t projection, std::uint8_t decompose,
                          std::uint8_t position, std::uint8_t rotation, std::uint8_t scale, std::uint8_t skew,
                          std::uint8_t perspective, std::uint8_t vertex, std::uint8_t texcoord, std::uint8_t tile,
                          std::uint8_t lookAtMode, std::uint8_t order, std::uint8_t aspect, std::uint8_t editable,
                          std::uint8_t editA, std::uint8_t editB) {
    auto fill = [&](MatrixGroup& group) {
        group.decompose = decompose;
        group.position = position;
        group.rotation = rotation;
        group.scale = scale;
        group.skew = skew;
        group.perspective = perspective;
        group.vertex = vertex;
        group.texcoord = texcoord;
        group.tile = tile;
        group.lookAt = lookAtMode;
        group.order = order;
        group.aspect = aspect;
        group.editable = editable;
    };
    if ((editA & editB) == 1) {
        const std::uint32_t address = fromSegmented(id);
        Workload& current = workload();
        DrawData& data = current.drawData;
        // The whole map is walked and not just the first match, so each slot recorded under the
        // address is considered.
        for (const auto& [key, slot] : current.addressMap) {
            if (key != address) {
                continue;
            }
            std::uint32_t groupIndex;
            if (projection != 0 && slot < data.viewProjGroupIndices.size()) {
                groupIndex = data.viewProjGroupIndices[slot];
            } else if (slot < data.worldGroupIndices.size()) {
                groupIndex = data.worldGroupIndices[slot];
            } else {
                continue;
            }
            // Only groups recorded as editable may be changed. fill also stores the new editable
            // value, so an edit can close a group to later edits.
            if (groupIndex < data.matrixGroups.size() && data.matrixGroups[groupIndex].editable == 1) {
                fill(data.matrixGroups[groupIndex]);
            }
        }
        return;
    }
    MatrixGroup* stack = projection != 0 ? projectionGroups : modelViewGroups;
    std::int32_t& size = projection != 0 ? projectionGroupStackSize : modelViewGroupStackSize;
    // Without push, or on a full stack, the current top is overwritten. A new slot is not copied
    // from the one below; the id and fill supply its values.
    if (push != 0 && size < GroupStackSize) {
        size++;
    }
    MatrixGroup& top = stack[size - 1];
    top.id = id;
    fill(top);
    (projection != 0 ? projectionGroupChanged : modelViewGroupChanged) = 1;
}

// Leaves the bottom group in place whatever the count, and raises the flag only when a group was
// really removed.
void RSP::popMatrixGroup(std::uint8_t count, std::uint8_t projection) {
    std::int32_t& size = projection != 0 ? projectionGroupStackSize : modelViewGroupStackSize;
    for (std::uint32_t i = 0; i < count && size >= 2; i++) {
        size--;
        (projection != 0 ? projectionGroupChanged : modelViewGroupChanged) = 1;
    }
}

} // namespace Lanth
