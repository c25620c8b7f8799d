// The draw's own records, read by the vertex stage once a vertex and handed to
// the pixel stage flat, word for word, with the draw's index from the push
// constants or from the vertex (2D draws drawn as one): a pixel program that
// reads structured buffers pays for every pixel what the vertex program pays
// once a vertex, and the pixel stage then reads neither storage buffers nor
// push constants, so a new draw changes nothing it sees. Where texture LOD
// picks a tile per pixel the pixel stage reads the tile's words itself.
//
// Named words, not an array: an array indexed in a loop stays indexed in the
// programs the device builds.

#ifndef LANTH_RASTER_DRAW_DATA_HLSLI
#define LANTH_RASTER_DRAW_DATA_HLSLI

#include "raster_common.hlsli"

// One tile's RDPTile (16 words) and GPUTile (13 words, then 3 of padding).
struct TileWords {
    uint4 w0;
    uint4 w1;
    uint4 w2;
    uint4 w3;
    uint4 w4;
    uint4 w5;
    uint4 w6;
    uint4 w7;
};

struct DrawData {
    // Tile index, tile count, highlight colour, the draw's index (renderIndex).
    nointerpolation uint4 indices : DRAWDATA0;
    // ccL, ccH, omL, omH: the description, for the uber programs.
    nointerpolation uint4 description : DRAWDATA1;
    // The draw's RDPParams in their order, 32 words.
    nointerpolation uint4 params0 : DRAWDATA2;
    nointerpolation uint4 params1 : DRAWDATA3;
    nointerpolation uint4 params2 : DRAWDATA4;
    nointerpolation uint4 params3 : DRAWDATA5;
    nointerpolation uint4 params4 : DRAWDATA6;
    nointerpolation uint4 params5 : DRAWDATA7;
    nointerpolation uint4 params6 : DRAWDATA8;
    nointerpolation uint4 params7 : DRAWDATA9;
    // Tile slot 0, then slot 1.
    nointerpolation uint4 tile0w0 : DRAWDATA10;
    nointerpolation uint4 tile0w1 : DRAWDATA11;
    nointerpolation uint4 tile0w2 : DRAWDATA12;
    nointerpolation uint4 tile0w3 : DRAWDATA13;
    nointerpolation uint4 tile0w4 : DRAWDATA14;
    nointerpolation uint4 tile0w5 : DRAWDATA15;
    nointerpolation uint4 tile0w6 : DRAWDATA16;
    nointerpolation uint4 tile0w7 : DRAWDATA17;
    nointerpolation uint4 tile1w0 : DRAWDATA18;
    nointerpolation uint4 tile1w1 : DRAWDATA19;
    nointerpolation uint4 tile1w2 : DRAWDATA20;
    nointerpolation uint4 tile1w3 : DRAWDATA21;
    nointerpolation uint4 tile1w4 : DRAWDATA22;
    nointerpolation uint4 tile1w5 : DRAWDATA23;
    nointerpolation uint4 tile1w6 : DRAWDATA24;
    nointerpolation uint4 tile1w7 : DRAWDATA25;
    // The description's flags, for the uber programs.
    nointerpolation uint4 flags : DRAWDATA26;
};

// Tile tileIndex's two records, word for word in their order.
TileWords tileWords(uint tileIndex) {
    uint r = tileIndex * 16u;
    uint g = tileIndex * 13u;
    TileWords w;
    w.w0 = uint4(RDPTileWords[r + 0u], RDPTileWords[r + 1u], RDPTileWords[r + 2u], RDPTileWords[r + 3u]);
    w.w1 = uint4(RDPTileWords[r + 4u], RDPTileWords[r + 5u], RDPTileWords[r + 6u], RDPTileWords[r + 7u]);
    w.w2 = uint4(RDPTileWords[r + 8u], RDPTileWords[r + 9u], RDPTileWords[r + 10u], RDPTileWords[r + 11u]);
    w.w3 = uint4(RDPTileWords[r + 12u], RDPTileWords[r + 13u], RDPTileWords[r + 14u], RDPTileWords[r + 15u]);
    w.w4 = uint4(GPUTileWords[g + 0u], GPUTileWords[g + 1u], GPUTileWords[g + 2u], GPUTileWords[g + 3u]);
    w.w5 = uint4(GPUTileWords[g + 4u], GPUTileWords[g + 5u], GPUTileWords[g + 6u], GPUTileWords[g + 7u]);
    w.w6 = uint4(GPUTileWords[g + 8u], GPUTileWords[g + 9u], GPUTileWords[g + 10u], GPUTileWords[g + 11u]);
    w.w7 = uint4(GPUTileWords[g + 12u], 0u, 0u, 0u);
    return w;
}

void unpackTile(TileWords w, out RDPTile t, out GPUTile g) {
    t.fmt = asint(w.w0.x);
    t.siz = asint(w.w0.y);
    t.stride = asint(w.w0.z);
    t.address = asint(w.w0.w);
    t.palette = asint(w.w1.x);
    t.masks = asint(w.w1.y);
    t.maskt = asint(w.w1.z);
    t.shifts = asfloat(w.w1.w);
    t.shiftt = asfloat(w.w2.x);
    t.uls = asfloat(w.w2.y);
    t.ult = asfloat(w.w2.z);
    t.lrs = asfloat(w.w2.w);
    t.lrt = asfloat(w.w3.x);
    t.cms = asint(w.w3.y);
    t.cmt = asint(w.w3.z);
    t.nativeSampler = w.w3.w;
    g.ulScaleX = asfloat(w.w4.x);
    g.ulScaleY = asfloat(w.w4.y);
    g.tcScaleX = asfloat(w.w4.z);
    g.tcScaleY = asfloat(w.w4.w);
    g.texelShiftX = w.w5.x;
    g.texelShiftY = w.w5.y;
    g.texelMaskX = w.w5.z;
    g.texelMaskY = w.w5.w;
    g.textureIndex = w.w6.x;
    g.textureWidth = asfloat(w.w6.y);
    g.textureHeight = asfloat(w.w6.z);
    g.textureDepth = asfloat(w.w6.w);
    g.flags = w.w7.x;
}

#ifdef RASTER_VERTEX

TileWords noTile() {
    TileWords t;
    t.w0 = uint4(0u, 0u, 0u, 0u);
    t.w1 = t.w0;
    t.w2 = t.w0;
    t.w3 = t.w0;
    t.w4 = t.w0;
    t.w5 = t.w0;
    t.w6 = t.w0;
    t.w7 = t.w0;
    return t;
}

// What the pixel stage reads of the draw rp describes, from the same records
// and under the same conditions as it would read them itself.
DrawData drawDataOf(RenderParams rp) {
    DrawData d;
    RenderIndices indices = renderIndicesAt(drawIndex());
    d.indices = uint4(indices.rdpTileIndex, indices.rdpTileCount, indices.highlightColor, drawIndex());
    d.description = uint4(rp.ccL, rp.ccH, rp.omL, rp.omH);
    d.flags = uint4(rp.flags, 0u, 0u, 0u);
    uint w = indices.instanceIndex * 32u;
    d.params0 = paramsWords(w + 0u);
    d.params1 = paramsWords(w + 4u);
    d.params2 = paramsWords(w + 8u);
    d.params3 = paramsWords(w + 12u);
    d.params4 = paramsWords(w + 16u);
    d.params5 = paramsWords(w + 20u);
    d.params6 = paramsWords(w + 24u);
    d.params7 = paramsWords(w + 28u);
    bool copyMode = cycleType(rp) == CycleCopy;
    uint tile0 = indices.rdpTileIndex;
    uint tile1 = indices.rdpTileCount > 1u ? tile0 + 1u : tile0;
    TileWords t0 = (hasFlag(rp, FlagTexel0) || copyMode) ? tileWords(tile0) : noTile();
    TileWords t1 = (hasFlag(rp, FlagTexel1) && !copyMode) ? tileWords(tile1) : noTile();
    d.tile0w0 = t0.w0;
    d.tile0w1 = t0.w1;
    d.tile0w2 = t0.w2;
    d.tile0w3 = t0.w3;
    d.tile0w4 = t0.w4;
    d.tile0w5 = t0.w5;
    d.tile0w6 = t0.w6;
    d.tile0w7 = t0.w7;
    d.tile1w0 = t1.w0;
    d.tile1w1 = t1.w1;
    d.tile1w2 = t1.w2;
    d.tile1w3 = t1.w3;
    d.tile1w4 = t1.w4;
    d.tile1w5 = t1.w5;
    d.tile1w6 = t1.w6;
    d.tile1w7 = t1.w7;
    return d;
}

#else

// A word of every member: a pixel program that does not use the draw data
// reads it through this, so that it stays in the interface its vertex stage
// writes.
uint drawDataWords(DrawData d) {
    return d.indices.x ^ d.description.x ^ d.params0.x ^ d.params1.x ^ d.params2.x ^ d.params3.x ^ d.params4.x ^
           d.params5.x ^ d.params6.x ^ d.params7.x ^ d.tile0w0.x ^ d.tile0w1.x ^ d.tile0w2.x ^ d.tile0w3.x ^
           d.tile0w4.x ^ d.tile0w5.x ^ d.tile0w6.x ^ d.tile0w7.x ^ d.tile1w0.x ^ d.tile1w1.x ^ d.tile1w2.x ^
           d.tile1w3.x ^ d.tile1w4.x ^ d.tile1w5.x ^ d.tile1w6.x ^ d.tile1w7.x ^ d.flags.x;
}

// The draw data, set by the pixel program's entry point: the pixel stage
// reads neither the push constants nor the draw's storage buffers.
static DrawData drawData;

void takeDrawData(DrawData d) {
    drawData = d;
}

RenderParams drawRenderParams() {
    RenderParams rp;
    rp.ccL = drawData.description.x;
    rp.ccH = drawData.description.y;
    rp.omL = drawData.description.z;
    rp.omH = drawData.description.w;
    rp.flags = drawData.flags.x;
    return rp;
}

RenderIndices drawIndices() {
    RenderIndices indices;
    indices.instanceIndex = 0u;
    indices.faceIndicesStart = 0u;
    indices.rdpTileIndex = drawData.indices.x;
    indices.rdpTileCount = drawData.indices.y;
    indices.highlightColor = drawData.indices.z;
    return indices;
}

RDPParams drawParams() {
    return rdpParamsOf(drawData.params0, drawData.params1, drawData.params2, drawData.params3, drawData.params4,
                       drawData.params5, drawData.params6, drawData.params7);
}

// Tile slot 0 or 1 as the vertex stage read it.
void drawTile(uint slot, out RDPTile t, out GPUTile g) {
    TileWords w;
    if (slot == 0u) {
        w.w0 = drawData.tile0w0;
        w.w1 = drawData.tile0w1;
        w.w2 = drawData.tile0w2;
        w.w3 = drawData.tile0w3;
        w.w4 = drawData.tile0w4;
        w.w5 = drawData.tile0w5;
        w.w6 = drawData.tile0w6;
        w.w7 = drawData.tile0w7;
    } else {
        w.w0 = drawData.tile1w0;
        w.w1 = drawData.tile1w1;
        w.w2 = drawData.tile1w2;
        w.w3 = drawData.tile1w3;
        w.w4 = drawData.tile1w4;
        w.w5 = drawData.tile1w5;
        w.w6 = drawData.tile1w6;
        w.w7 = drawData.tile1w7;
    }
    unpackTile(w, t, g);
}

#endif

#endif
