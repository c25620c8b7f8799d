// Encodes a render target into a guest-memory image, in the guest's byte
// order. DEPTH encodes depth words; DEPTH_MS reads sample 0 of a multisampled
// depth target. COLOR_DEPTH encodes a colour target and a single-sampled
// depth target in one pass, each into its own image over its own rows: one
// dispatch where two would each pay the device's fixed cost.

#include "pixel_formats.hlsli"

#if defined(COLOR_DEPTH)
// The colour readback's constants, then the depth readback's rows; the
// nested record keeps its eight-byte alignment, so those start at byte 40.
struct FbReadbackPairCB {
    FbCommonCB color;
    uint2 depthOffset;
    uint2 depthResolution;
};
[[vk::push_constant]] ConstantBuffer<FbReadbackPairCB> gPair;
[[vk::binding(1, 2)]] RWBuffer<uint> gDepthOutput;
[[vk::binding(0, 3)]] Texture2D<float4> gDepthInput;
#else
[[vk::push_constant]] ConstantBuffer<FbCommonCB> gConstants;
#endif
[[vk::binding(1, 0)]] RWBuffer<uint> gOutput;
#if defined(DEPTH_MS)
[[vk::binding(0, 1)]] Texture2DMS<float4> gInput;
#else
[[vk::binding(0, 1)]] Texture2D<float4> gInput;
#endif

// The pixel a thread reads and its element in the image; false past the rows.
bool readbackPixel(uint2 offset, uint2 resolution, uint2 id, out uint2 pixel, out uint index) {
    pixel = offset + id;
    index = pixel.y * resolution.x + pixel.x;
    return all(id < resolution);
}

uint colorWord(float4 color, uint fmt, uint siz, uint ditherPattern, uint ditherRandomSeed, uint usesHDR,
               uint2 pixel, uint index) {
    uint dither = transferDither(ditherPattern, pixel, ditherRandomSeed, index);
    uint value = 0;
    if (siz == Siz8) {
        value = encode8Bit(color, fmt, (pixel.x & 1u) != 0);
    } else if (siz == Siz16 && fmt == FmtRGBA) {
        value = encodeRGBA5551(color, dither, usesHDR != 0);
    } else if (siz == Siz32 && fmt == FmtRGBA) {
        value = encodeRGBA32(color);
    }
    return swapPixelBytes(value, siz);
}

// The colour word of the readback whose constants c are, at a pixel.
#define COLOR_WORD(c, pixel, index)                                                                                    \
    colorWord(gInput.Load(int3(pixel, 0)), c.fmt, c.siz, c.ditherPattern, c.ditherRandomSeed, c.usesHDR, pixel, index)

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    uint2 pixel;
    uint index;
#if defined(COLOR_DEPTH)
    if (readbackPixel(gPair.color.offset, gPair.color.resolution, id.xy, pixel, index)) {
        gOutput[index] = COLOR_WORD(gPair.color, pixel, index);
    }
    if (readbackPixel(gPair.depthOffset, gPair.depthResolution, id.xy, pixel, index)) {
        gDepthOutput[index] = swapPixelBytes(encodeDepth(gDepthInput.Load(int3(pixel, 0)).r), Siz16);
    }
#else
    if (!readbackPixel(gConstants.offset, gConstants.resolution, id.xy, pixel, index)) {
        return;
    }
#if defined(DEPTH_MS)
    gOutput[index] = swapPixelBytes(encodeDepth(gInput.Load(int2(pixel), 0).r), Siz16);
#elif defined(DEPTH)
    gOutput[index] = swapPixelBytes(encodeDepth(gInput.Load(int3(pixel, 0)).r), Siz16);
#else
    gOutput[index] = COLOR_WORD(gConstants, pixel, index);
#endif
#endif
}
