// The UI's vertices: the markup layer's column-major matrix applied to the
// translated position. Written for clip space with y up; the SPIR-V form is
// built with y inverted.

struct PushConstants {
    column_major float4x4 transform;
    float2 translation;
};

// A root constant buffer (b0, space 0) where the graphics API has no push constants.
[[vk::push_constant]] ConstantBuffer<PushConstants> push;

struct VertexInput {
    [[vk::location(0)]] float2 position : POSITION;
    [[vk::location(1)]] float4 color : COLOR;
    [[vk::location(2)]] float2 uv : TEXCOORD;
};

struct VertexOutput {
    float4 position : SV_Position;
    [[vk::location(0)]] float4 color : COLOR;
    [[vk::location(1)]] float2 uv : TEXCOORD;
};

VertexOutput VSMain(VertexInput input) {
    VertexOutput output;
    output.position = mul(push.transform, float4(input.position + push.translation, 0.0, 1.0));
    output.color = input.color;
    output.uv = input.uv;
    return output;
}
