// Encodes rows of a single-sampled render target into an integer target of
// one element per pixel, in the guest's byte order; a copy then moves the
// rows into the guest-memory image. The target's row 0 is the readback's
// first row. DEPTH encodes depth words.

#include "fb_readback.hlsli"

[[vk::push_constant]] ConstantBuffer<FbCommonCB> gConstants;
[[vk::binding(0, 0)]] Texture2D<float4> gInput;

uint PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    // The viewport is the readback's rows: uv runs over them.
    uint2 pixel;
    uint index;
    readbackPixel(gConstants.offset, gConstants.resolution, uint2(floor(uv * float2(gConstants.resolution))), pixel,
                  index);
#if defined(DEPTH)
    return swapPixelBytes(encodeDepth(gInput.Load(int3(pixel, 0)).r), Siz16);
#else
    return colorWord(gInput.Load(int3(pixel, 0)), gConstants.fmt, gConstants.siz, gConstants.ditherPattern,
                     gConstants.ditherRandomSeed, gConstants.usesHDR, pixel, index);
#endif
}
