// Draws the changed pixels of a RAM scratch texture into a target; unchanged
// pixels are discarded. DEPTH writes the depth instead of the colour.

struct FbChangesDrawCommonCB {
    uint2 Resolution;
};

[[vk::push_constant]] ConstantBuffer<FbChangesDrawCommonCB> gConstants;
#ifdef DEPTH
[[vk::binding(2, 0)]] Texture2D<float4> gDepth;
#else
[[vk::binding(1, 0)]] Texture2D<float4> gColor;
#endif
[[vk::binding(3, 0)]] Texture2D<uint> gBoolean;

struct PixelOutput {
    float4 color : SV_Target;
#ifdef DEPTH
    float depth : SV_Depth;
#endif
};

PixelOutput PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) {
    int2 pixel = int2(floor(uv * float2(gConstants.Resolution)));
    if (gBoolean.Load(int3(pixel, 0)) == 0) {
        discard;
    }
    PixelOutput output;
#ifdef DEPTH
    output.color = 0.0;
    output.depth = gDepth.Load(int3(pixel, 0)).r;
#else
    output.color = gColor.Load(int3(pixel, 0));
#endif
    return output;
}
