// Encodes a render target into a guest-memory image, in the guest's byte
// order, where the pixel pass cannot: colour of 4-bit pixels and depth read
// from sample 0 of a multisampled target (DEPTH_MS), or on a device whose
// buffer copies want aligned rows. DEPTH encodes depth words.

#include "fb_readback.hlsli"

[[vk::push_constant]] ConstantBuffer<FbCommonCB> gConstants;
[[vk::binding(1, 0)]] RWBuffer<uint> gOutput;
#if defined(DEPTH_MS)
[[vk::binding(0, 1)]] Texture2DMS<float4> gInput;
#else
[[vk::binding(0, 1)]] Texture2D<float4> gInput;
#endif

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    uint2 pixel;
    uint index;
    if (!readbackPixel(gConstants.offset, gConstants.resolution, id.xy, pixel, index)) {
        return;
    }
#if defined(DEPTH_MS)
    gOutput[index] = swapPixelBytes(encodeDepth(gInput.Load(int2(pixel), 0).r), Siz16);
#elif defined(DEPTH)
    gOutput[index] = swapPixelBytes(encodeDepth(gInput.Load(int3(pixel, 0)).r), Siz16);
#else
    gOutput[index] = colorWord(gInput.Load(int3(pixel, 0)), gConstants.fmt, gConstants.siz, gConstants.ditherPattern,
                               gConstants.ditherRandomSeed, gConstants.usesHDR, pixel, index);
#endif
}
