// The UI's pixels: the texture at the coordinate, tinted by the vertex colour.

[[vk::binding(1, 0)]] SamplerState uiSampler : register(s1, space0);
[[vk::binding(2, 1)]] Texture2D<float4> uiTexture : register(t2, space1);

struct PixelInput {
    float4 position : SV_Position;
    [[vk::location(0)]] float4 color : COLOR;
    [[vk::location(1)]] float2 uv : TEXCOORD;
};

float4 PSMain(PixelInput input) : SV_Target {
    return uiTexture.Sample(uiSampler, input.uv) * input.color;
}
