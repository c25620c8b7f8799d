// Copies between a colour and a depth target through the console's 16-bit
// encodings. TO_DEPTH reads colour and writes depth; otherwise depth is read
// and written as colour. SAMPLE_COUNT reads every sample of a multisampled
// source and keeps the smallest depth.

#include "fullscreen_input.hlsli"
#include "pixel_formats.hlsli"

#ifdef TO_DEPTH
struct RenderTargetCopyCB {
    uint usesHDR;
};
[[vk::push_constant]] ConstantBuffer<RenderTargetCopyCB> gConstants;
#endif

#ifdef SAMPLE_COUNT
[[vk::binding(1, 0)]] Texture2DMS<float4> gInput;
#else
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
#endif

float4 readSample(int2 pixel, uint index) {
#ifdef SAMPLE_COUNT
    return gInput.Load(pixel, index);
#else
    return gInput.Load(int3(pixel, 0));
#endif
}

#ifdef SAMPLE_COUNT
static const uint sampleCount = SAMPLE_COUNT;
#else
static const uint sampleCount = 1;
#endif

#ifdef TO_DEPTH
struct PixelOutput {
    float4 color : SV_Target;
    float depth : SV_Depth;
};

float depthOfColor(float4 color) {
    return decodeDepth(encodeRGBA5551(color, 0, gConstants.usesHDR != 0));
}

PixelOutput PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) {
    keepCoordinates(uv);
    int2 pixel = int2(position.xy);
    PixelOutput output;
    output.color = 0.0;
#ifdef SAMPLE_COUNT
    output.depth = 1.0;
    for (uint i = 0; i < sampleCount; i++) {
        output.depth = min(output.depth, depthOfColor(readSample(pixel, i)));
    }
#else
    output.depth = depthOfColor(readSample(pixel, 0));
#endif
    return output;
}
#else
float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    keepCoordinates(uv);
    int2 pixel = int2(position.xy);
#ifdef SAMPLE_COUNT
    float depth = 1.0;
    for (uint i = 0; i < sampleCount; i++) {
        depth = min(depth, readSample(pixel, i).r);
    }
#else
    float depth = readSample(pixel, 0).r;
#endif
    // The depth rule without its clamp.
    return decodeRGBA5551(encodeDepthValue(uint(round(depth * 262143.0))));
}
#endif
