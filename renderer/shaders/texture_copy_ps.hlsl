// Copies whole texels of a texture, scrolled and scaled. SAMPLE_COUNT
// averages every sample of a multisampled source (a resolve).

struct TextureCopyCB {
    float2 uvScroll;
    float2 uvScale;
};

[[vk::push_constant]] ConstantBuffer<TextureCopyCB> gConstants;
#ifdef SAMPLE_COUNT
[[vk::binding(1, 0)]] Texture2DMS<float4> gInput;
#else
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
#endif

float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    int2 texel = int2(gConstants.uvScroll + uv * gConstants.uvScale);
#ifdef SAMPLE_COUNT
    float4 sum = 0.0;
    for (uint i = 0; i < SAMPLE_COUNT; i++) {
        sum += gInput.Load(texel, i);
    }
    return sum / float(SAMPLE_COUNT);
#else
    return gInput.Load(int3(texel, 0));
#endif
}
