/*
 * Keeps the state that display-list commands build up between draws and applies it when vertices
 * are loaded and triangles drawn. Once a microcode's constants are in place, matrix, viewport,
 * light and mode commands change the stacks and records held here, and a vertex load then reads
 * them, so they have to be set before the load that depends on them. Triangles name vertex slots,
 * not addresses, and so come after the load that filled those slots. Other mode and image settings
 * go on to the RDP, and the pending draw call belongs to the State, which owns both processors.
 */
#pragma once

// The renderer's emulation of the console's geometry processor as display lists
// see it: segments, matrix, viewport, geometry-mode and other-mode stacks,
// lights, look-at, fog, texture scale, vertex slots and transform groups. Vertex
// loads turn slots into draw-data vertices; triangles index them into the
// pending draw call.

#include "lanth/core/display_list.hpp"
#include "lanth/records/matrix_group.hpp"
#include "lanth/records/rsp_records.hpp"
#include "lanth/math.hpp"

#include <cstdint>

namespace Lanth {

// The State's header includes this one, so the State can only be declared here; including its
// header would make the two circular.
class State;
struct GBI;
struct Workload;

// Each stack is a fixed array inside the object with a separate size that starts at 1. The top
// lies at size - 1, so a size has to stay between 1 and its array's capacity: at 0 the top would
// be read from before the array, and a push at full capacity would write past it.
class RSP {
public:
    static constexpr std::int32_t ModelViewStackSize = 32;
    static constexpr std::int32_t StackSize = 16;
    static constexpr std::int32_t GroupStackSize = 256;
    static constexpr std::uint32_t VertexSlots = 256;
    static constexpr std::uint32_t LightSlots = 8;

    // Geometry-mode bits that every microcode shares.
    static constexpr std::uint32_t GeometryFog = 0x00010000u;
    static constexpr std::uint32_t GeometryLighting = 0x00020000u;
    static constexpr std::uint32_t GeometryTextureGen = 0x00040000u;
    static constexpr std::uint32_t GeometryTextureGenLinear = 0x00080000u;
    static constexpr std::uint32_t GeometryPointLighting = 0x00400000u;

    explicit RSP(State* state);

    void reset();
    void resetExtended();

    // Addresses.
    std::uint32_t fromSegmented(std::uint32_t address) const;
    std::uint32_t fromSegmentedUnmasked(std::uint32_t address) const;
    // Index has to be 0 to 15, the entries of segments. On the console a segmented address carries
    // this number in bits 24 to 27 and an offset in the low 24 bits, so 0x06001000 means 0x1000
    // bytes past the base of segment 6.
    void setSegment(std::uint32_t index, std::uint32_t base);

    // Microcode constants.
    void setGBI(const GBI& gbi);
    void setNoN(std::uint8_t value);

    // Matrices.
    void matrix(std::uint32_t address, std::uint32_t param);
    void matrixFloat(std::uint32_t address, std::uint32_t param);
    // Takes a matrix that is already decoded, so the format it had in guest memory no longer
    // matters here. The address comes along because the matrix stacks keep, beside each entry,
    // where it came from.
    void applyMatrix(const float4x4& m, std::uint32_t address, std::uint32_t param);
    void popMatrix(std::uint32_t count);
    void pushProjectionMatrix();
    void popProjectionMatrix();
    void insertMatrix(std::uint16_t offset, std::uint32_t value);
    void forceMatrix(std::uint32_t address);
    void setModelViewChanged(std::uint8_t value) { modelViewChanged = value; }
    void computeModelViewProjection();
    void setViewCorrection(std::uint32_t address);
    void setProjectionCorrection(std::uint32_t address);

    // Viewport and clipping.
    void setViewport(std::uint32_t address);
    void loadViewport(std::uint32_t address, std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY);
    void setViewportOrigin(std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY);
    void pushViewport();
    void popViewport();
    void setClipRatio(std::uint8_t index, std::int16_t value);
    void setClipRatioAll(std::int32_t ratio);

    // Geometry mode.
    void setGeometryMode(std::uint32_t bits);
    void clearGeometryMode(std::uint32_t bits);
    // Keep is a mask of the bits that survive and set holds the bits then turned on. With a mode
    // of 0x00030000, a keep of 0xFFFEFFFF drops fog and leaves 0x00020000, and a set of 0x00040000
    // makes it 0x00060000.
    void modifyGeometryMode(std::uint32_t keep, std::uint32_t set);
    void pushGeometryMode();
    void popGeometryMode();
    // Reads the top entry without a check, so it relies on the stack never being popped empty.
    std::uint32_t geometryMode() const { return geometryModeStack[geometryModeStackSize - 1]; }

    // Lights, look-at, fog, texture.
    void setLight(std::uint8_t index, std::uint32_t address);
    void setLightColor(std::uint8_t index, std::uint32_t rgba);
    void setLightCount(std::uint8_t count);
    void setLookAt(std::uint8_t index, std::uint32_t address);
    void setLookAtVectors(const float3& x, const float3& y);
    void setFog(std::int16_t mul, std::int16_t offset);
    void setTexture(std::uint8_t tile, std::uint8_t level, std::uint8_t on, std::uint16_t scaleS, std::uint16_t scaleT);
    void setExtraDrawValue(std::uint32_t value);

    // Other mode and images, passed on to the RDP.
    void setOtherMode(std::uint32_t high, std::uint32_t low);
    void setOtherModeHigh(std::uint32_t length, std::uint32_t shift, std::uint32_t data);
    void setOtherModeLow(std::uint32_t length, std::uint32_t shift, std::uint32_t data);
    void pushOtherMode();
    // The RDP holds a single pair of other-mode words and no stack of them, so the saved pairs
    // live here and the restored one has to be handed to the RDP before the next draw.
    void popOtherMode();
    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setDepthImage(std::uint32_t address);
    void setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);

    // Transform groups.
    void pushMatrixGroup(std::uint32_t id, std::uint8_t push, std::uint8_t projection, std::uint8_t decompose,
                         std::uint8_t position, std::uint8_t rotation, std::uint8_t scale, std::uint8_t skew,
                         std::uint8_t perspective, std::uint8_t vertex, std::uint8_t texcoord, std::uint8_t tile,
                         std::uint8_t lookAt, std::uint8_t order, std::uint8_t aspect, std::uint8_t editable,
                         std::uint8_t editA, std::uint8_t editB);
    // The 8-bit count reaches 255, which is just enough to bring a full stack of 256 groups down
    // to its bottom entry.
    void popMatrixGroup(std::uint8_t count, std::uint8_t projection);
    void setForceBranch(std::uint8_t value) { forceBranch = value; }

    // Vertices.
    void setVertex(std::uint32_t address, std::uint32_t count, std::uint32_t destination);
    void setVertexColorIndexed(std::uint32_t address, std::uint32_t count, std::uint32_t destination);
    // Resolves the address at once, so a later change of the segment does not move a base that is
    // already set.
    void setVertexColorBase(std::uint32_t address) { vertexColorBase = fromSegmented(address); }
    void setVertexWithPrevious(std::uint32_t address, std::uint32_t count, std::uint32_t destination);
    // Slot picks one of the two float sources and has to be 0 or 1, the size of the arrays that
    // hold their addresses, bases and enabled flags.
    void setFloatVertexSource(std::uint8_t enabled, std::uint32_t slot, std::uint32_t arrayAddress,
                              std::uint32_t vertexBase);
    void processVertices(std::uint32_t address, std::uint32_t start, std::uint32_t end);
    void processVerticesWithVelocity(std::uint32_t address, std::uint32_t start, std::uint32_t end);
    void addCurrentProjection(std::int32_t type);

    // Triangles and loaded vertices.
    void drawIndexedTri(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint8_t raw);
    void drawIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { drawIndexedTri(a, b, c, 0); }
    void modifyVertex(std::uint16_t slot, std::uint16_t where, std::uint32_t value);
    // A taken branch has to leave the cursor one command before its target, because the
    // interpreter steps on by 8 bytes after a handler: to continue at 0x2000 the cursor must stand
    // at 0x1FF8. The 16-bit slot can exceed the 256 vertex slots, so its range matters here.
    void branchZ(std::uint32_t branchAddress, std::uint16_t slot, std::uint32_t zValue, DisplayList** cursor);
    void branchW(std::uint32_t branchAddress, std::uint16_t slot, std::uint32_t wValue, DisplayList** cursor);
    void recordVertexTest(std::uint8_t slot);
    void drawVertexTest();

    State* state = nullptr;
    float4x4 modelViewStack[ModelViewStackSize];
    // Shares its index and its size with modelViewStack, as does the array after it; a push or pop
    // has to treat the three as one.
    std::uint32_t modelViewSegmentedAddresses[ModelViewStackSize] = {};
    std::uint32_t modelViewAddresses[ModelViewStackSize] = {};
    std::int32_t modelViewStackSize = 1;
    float4x4 viewStack[StackSize];
    float4x4 projectionStack[StackSize];
    float4x4 viewProjectionStack[StackSize];
    float4x4 invViewProjectionStack[StackSize];
    std::uint32_t projectionSegmentedAddresses[StackSize] = {};
    std::uint32_t projectionAddresses[StackSize] = {};
    std::int32_t projectionStackSize = 1;
    std::uint16_t vertexViewProjIndex = 0;
    std::uint16_t vertexWorldIndex = 0;
    std::uint16_t vertexFogIndex = 0;
    std::uint16_t vertexLightIndex = 0;
    std::uint16_t vertexLookAtIndex = 0;
    std::uint8_t vertexLightCount = 0;
    std::uint8_t projectionChanged = 0;
    std::uint8_t invViewProjectionValid = 0;
    std::uint8_t viewportChanged = 0;
    float4x4 modelViewProjection;
    std::uint8_t modelViewChanged = 0;
    std::uint8_t modelViewProjectionModified = 0;
    // Signed so that -1 can stand for no projection yet; it must not be used as an index before
    // one is added.
    std::int32_t projectionIndex = -1;
    RSPViewport viewportStack[StackSize];
    std::int32_t viewportStackSize = 1;
    std::int16_t clipRatios[4] = {};
    // Console vertex images, 16 bytes each in RDRAM's host word order.
    alignas(16) std::uint8_t vertices[VertexSlots][16] = {};
    std::uint32_t vertexIndices[VertexSlots] = {};
    // Four 64-bit words give 256 bits, one for each vertex slot, so a change of VertexSlots has to
    // resize this array too.
    std::uint64_t usedVertices[4] = {};
    // Console light records; slot lightCount is the ambient colour.
    alignas(16) std::uint8_t lights[LightSlots][16] = {};
    // Light record index, null past the slots.
    const std::uint8_t* lightRecord(std::uint32_t index) const { return index < LightSlots ? lights[index] : nullptr; }
    // The ambient colour takes the slot after the last light, so the eight slots hold at most
    // seven lights beside it. With a count of 7 the ambient record is slot 7; with 8, lightRecord
    // returns null for it.
    std::uint32_t lightCount = 0;
    std::uint32_t fogRecordIndex = 0;
    std::uint32_t lightRecordIndex = 0;
    std::uint32_t lightRecordCount = 0;
    std::uint32_t lookAtRecordIndex = 0;
    std::uint32_t vertexColorBase = 0;
    std::uint8_t fogChanged = 0;
    std::uint8_t lightsChanged = 0;
    std::uint8_t lookAtChanged = 0;
    RSPLookAt lookAt;
    std::uint32_t otherModeStack[StackSize][2] = {};
    std::int32_t otherModeStackSize = 1;
    std::uint32_t geometryModeStack[StackSize] = {};
    std::int32_t geometryModeStackSize = 1;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint8_t textureOn = 0;
    std::uint16_t textureScaleS = 0;
    std::uint16_t textureScaleT = 0;
    std::uint32_t extraDrawValue = 0;
    // The record the last object command copied, and the object status words
    // texture-load records test and set.
    static constexpr std::uint32_t ObjectScratchBytes = 272;
    alignas(8) std::uint8_t objectScratch[ObjectScratchBytes] = {};
    std::uint32_t objectStatus[4] = {};
    RSPFog fog;
    std::uint8_t noN = 0;
    // This mask and the five after it correspond to the keys of GBIConstant. Their bits differ
    // between microcode families, unlike the geometry bits above, so they have to be taken from
    // the current family's table before its commands run. While they are 0 no bit of a parameter
    // matches.
    std::uint32_t cullBothMask = 0;
    std::uint32_t cullFrontMask = 0;
    std::uint32_t projectionMask = 0;
    std::uint32_t loadMask = 0;
    std::uint32_t pushMask = 0;
    std::uint32_t smoothShadingMask = 0;
    std::uint32_t segments[16] = {};
    // 0x800 is 2048, the value from which RDP::movedFromOrigin leaves an x where it is; on that
    // scale 512 is half the colour image's width.
    std::uint16_t viewportOrigin = 0x800;
    std::int16_t viewportOffsetX = 0;
    std::int16_t viewportOffsetY = 0;
    std::uint16_t viewportOrigins[StackSize] = {};
    std::uint8_t vertexTestMode = 0;
    std::uint32_t vertexTestIndex = 0;
    MatrixGroup modelViewGroups[GroupStackSize];
    std::int32_t modelViewGroupStackSize = 1;
    std::uint8_t modelViewGroupChanged = 0;
    std::uint32_t modelViewGroupIndex = 0;
    MatrixGroup projectionGroups[GroupStackSize];
    std::int32_t projectionGroupStackSize = 1;
    std::uint8_t projectionGroupChanged = 0;
    std::uint32_t projectionGroupIndex = 0;
    float4x4 viewCorrection;
    float4x4 projectionCorrection;
    float4x4 worldCorrection;
    float4 worldCorrectionRotation[3];
    float4x4 invViewCorrection;
    float4x4 invProjectionCorrection;
    float4x4 invWorldCorrection;
    std::uint32_t floatSourceAddresses[2] = {};
    std::uint32_t floatSourceBases[2] = {};
    std::uint8_t floatSourceEnabled[2] = {};
    std::uint8_t forceBranch = 0;

private:
    Workload& workload() const;
    // A load fills count consecutive slots from destination, so the two have to fit together: from
    // slot 250 there is room for 6 vertices, and a seventh would need slot 256.
    bool loadable(std::uint32_t count, std::uint32_t destination) const;
    // Takes a correction and its inverse together, because code that uses one of them relies on
    // the other belonging to the same matrix.
    void loadCorrection(std::uint32_t address, float4x4& matrix, float4x4& inverseMatrix);
    void prepareVertices();
    void emitVertices(std::uint32_t start, std::uint32_t end, bool withVelocity);
    void processLoaded(std::uint32_t address, std::uint32_t start, std::uint32_t end, bool withVelocity);
    void applyFloatSources(std::uint32_t address, std::uint32_t start, std::uint32_t end, std::uint32_t stride);
    std::int32_t currentProjectionType() const;
    float3 rotateByCorrection(float x, float y, float z) const;
    void branch(std::uint32_t branchAddress, DisplayList** cursor);
};

} // namespace Lanth
