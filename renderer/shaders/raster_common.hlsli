// Resources and render-state helpers shared by the raster programs. The uber
// programs read the draw's description from its RenderParams words; the
// specialisable ones (RASTER_SPEC) take it from specialization constants, which
// are only ever copied into a RenderParams so that every expression on them is
// an ordinary instruction the specialiser can fold.

#ifndef LANTH_RASTER_COMMON_HLSLI
#define LANTH_RASTER_COMMON_HLSLI

#include "lanth/records/other_mode.h"
#include "lanth/shaders/raster_flags.h"
#include "lanth/shaders/raster_texture_capacity.h"

typedef uint RenderFlags;
struct RenderParams {
    uint ccL;
    uint ccH;
    uint omL;
    uint omH;
    RenderFlags flags;
};

// Structured buffers are tightly packed: every member is a scalar or sits at
// an offset its vector alignment allows.
struct RasterParams {
    uint renderIndex;
    uint padding0;
    uint padding1;
    uint padding2;
    float2 screenScale;
    float2 screenOffset;
};

struct FrameParams {
    uint frameCount;
    uint viewUbershaders;
    float ditherNoiseStrength;
};

struct RDPParams {
    float4 primColor;
    float2 primLOD;
    float2 primDepth;
    float4 envColor;
    float4 fogColor;
    float4 blendColor;
    float keyCenterR, keyCenterG, keyCenterB;
    float keyScaleR, keyScaleG, keyScaleB;
    int convertK0, convertK1, convertK2, convertK3, convertK4, convertK5;
};

struct RDPTile {
    int fmt;
    int siz;
    int stride;
    int address;
    int palette;
    int masks;
    int maskt;
    float shifts;
    float shiftt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    int cms;
    int cmt;
    uint nativeSampler;
};

struct GPUTile {
    float ulScaleX, ulScaleY;
    float tcScaleX, tcScaleY;
    uint texelShiftX, texelShiftY;
    uint texelMaskX, texelMaskY;
    uint textureIndex;
    float textureWidth, textureHeight, textureDepth;
    uint flags;
};

struct RenderIndices {
    uint instanceIndex;
    uint faceIndicesStart;
    uint rdpTileIndex;
    uint rdpTileCount;
    uint highlightColor;
};

struct FramebufferParams {
    float2 resolution;
    float2 resolutionScale;
    float horizontalMisalignment;
    // Nonzero when the colour image keeps five bits a channel (16-bit): the
    // pixel stage dithers to them as the console does.
    uint fiveBitColor;
};

[[vk::push_constant]] ConstantBuffer<RasterParams> gConstants;
[[vk::binding(1, 0)]] ConstantBuffer<FrameParams> FrParams;
// The draw records, read as words (R32_UINT views): the draws' RDPParams (32
// words each), the tiles' RDPTile (16) and GPUTile (13) records, the draws'
// RenderIndices (5) and, for the uber programs, their RenderParams (5). No
// stage of a draw sees a storage buffer: a device may set a stage's storage
// buffers up anew on every draw.
[[vk::binding(2, 0)]] Buffer<uint> RDPParamsWords;
[[vk::binding(3, 0)]] Buffer<uint> RDPTileWords;
[[vk::binding(4, 0)]] Buffer<uint> GPUTileWords;
[[vk::binding(5, 0)]] Buffer<uint> RenderIndicesWords;
#ifndef RASTER_SPEC
[[vk::binding(6, 0)]] Buffer<uint> RenderParamsWords;
#endif
[[vk::binding(0, 3)]] ConstantBuffer<FramebufferParams> FbParams;

RenderIndices renderIndicesAt(uint index) {
    uint w = index * 5u;
    RenderIndices r;
    r.instanceIndex = RenderIndicesWords[w + 0u];
    r.faceIndicesStart = RenderIndicesWords[w + 1u];
    r.rdpTileIndex = RenderIndicesWords[w + 2u];
    r.rdpTileCount = RenderIndicesWords[w + 3u];
    r.highlightColor = RenderIndicesWords[w + 4u];
    return r;
}

uint4 paramsWords(uint base) {
    return uint4(RDPParamsWords[base + 0u], RDPParamsWords[base + 1u], RDPParamsWords[base + 2u],
                 RDPParamsWords[base + 3u]);
}

// An RDPParams from its 32 words in their order, four at a time.
RDPParams rdpParamsOf(uint4 w0, uint4 w1, uint4 w2, uint4 w3, uint4 w4, uint4 w5, uint4 w6, uint4 w7) {
    RDPParams p;
    p.primColor = asfloat(w0);
    p.primLOD = asfloat(w1.xy);
    p.primDepth = asfloat(w1.zw);
    p.envColor = asfloat(w2);
    p.fogColor = asfloat(w3);
    p.blendColor = asfloat(w4);
    p.keyCenterR = asfloat(w5.x);
    p.keyCenterG = asfloat(w5.y);
    p.keyCenterB = asfloat(w5.z);
    p.keyScaleR = asfloat(w5.w);
    p.keyScaleG = asfloat(w6.x);
    p.keyScaleB = asfloat(w6.y);
    p.convertK0 = asint(w6.z);
    p.convertK1 = asint(w6.w);
    p.convertK2 = asint(w7.x);
    p.convertK3 = asint(w7.y);
    p.convertK4 = asint(w7.z);
    p.convertK5 = asint(w7.w);
    return p;
}

RDPParams rdpParamsAt(uint index) {
    uint w = index * 32u;
    return rdpParamsOf(paramsWords(w + 0u), paramsWords(w + 4u), paramsWords(w + 8u), paramsWords(w + 12u),
                       paramsWords(w + 16u), paramsWords(w + 20u), paramsWords(w + 24u), paramsWords(w + 28u));
}

#ifndef RASTER_SPEC
RenderParams renderParamsAt(uint index) {
    uint w = index * 5u;
    RenderParams rp;
    rp.ccL = RenderParamsWords[w + 0u];
    rp.ccH = RenderParamsWords[w + 1u];
    rp.omL = RenderParamsWords[w + 2u];
    rp.omH = RenderParamsWords[w + 3u];
    rp.flags = RenderParamsWords[w + 4u];
    return rp;
}
#endif

#ifdef RASTER_SPEC
[[vk::constant_id(0)]] const uint rpOtherModeL = 0;
[[vk::constant_id(1)]] const uint rpOtherModeH = 0;
#ifndef RASTER_VERTEX
[[vk::constant_id(2)]] const uint rpColorCombinerL = 0;
[[vk::constant_id(3)]] const uint rpColorCombinerH = 0;
#endif
[[vk::constant_id(4)]] const uint rpFlagsValue = 0;
#endif

#ifdef RASTER_VERTEX
// The draw of the vertex: the push constants', or, when they give
// RasterDrawFromVertices, the one the vertex carries with its transform (2D
// draws whose vertices follow each other draw as one).
static const uint DrawFromVertices = 0xFFFFFFFFu;
static bool vertexDrawTaken = false;
static uint vertexDraw = 0u;
static float4 vertexTransform = float4(1.0, 1.0, 0.0, 0.0);

void takeVertexDraw(float4 transform, uint drawIndex) {
    bool carried = gConstants.renderIndex == DrawFromVertices;
    vertexDraw = carried ? drawIndex : gConstants.renderIndex;
    vertexTransform = carried ? transform : float4(gConstants.screenScale, gConstants.screenOffset);
    vertexDrawTaken = true;
}

uint drawIndex() {
    return vertexDrawTaken ? vertexDraw : gConstants.renderIndex;
}

float4 drawTransform() {
    return vertexDrawTaken ? vertexTransform : float4(gConstants.screenScale, gConstants.screenOffset);
}
#endif

RenderParams getRenderParams() {
#ifdef RASTER_SPEC
    RenderParams rp;
    rp.omL = rpOtherModeL;
    rp.omH = rpOtherModeH;
#ifdef RASTER_VERTEX
    rp.ccL = 0u;
    rp.ccH = 0u;
#else
    rp.ccL = rpColorCombinerL;
    rp.ccH = rpColorCombinerH;
#endif
    rp.flags = rpFlagsValue;
    return rp;
#else
#ifdef RASTER_VERTEX
    return renderParamsAt(renderIndicesAt(drawIndex()).instanceIndex);
#else
    return renderParamsAt(renderIndicesAt(gConstants.renderIndex).instanceIndex);
#endif
#endif
}

uint cycleType(RenderParams rp) {
    return cycleType(rp.omH);
}

uint bitField(uint word, uint first, uint count) {
    return (word >> first) & ((1u << count) - 1u);
}

bool bitSet(uint word, uint bit) {
    return ((word >> bit) & 1u) != 0u;
}

bool hasFlag(RenderParams rp, uint flag) {
    return (rp.flags & flag) != 0u;
}

#endif
