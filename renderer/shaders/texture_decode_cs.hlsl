// Decodes a texture from the console's texture memory (4 KiB, one byte per
// texel of "TMEM") into RGBA: every texel format, palettes in the upper half,
// and odd rows with the two words of every 64-bit word swapped.

#include "pixel_formats.hlsli"

struct TextureDecodeCB {
    uint2 Resolution;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
};

[[vk::push_constant]] ConstantBuffer<TextureDecodeCB> gConstants;
[[vk::binding(1, 0)]] Texture1D<uint> TMEM;
[[vk::binding(2, 0)]] RWTexture2D<float4> RGBA32;

uint tmemAt(uint index) {
    return TMEM.Load(int2(index & 4095u, 0)) & 0xFFu;
}

// The byte at offset o of the texture in the half that starts at base.
uint tmemByte(uint o, uint base, uint mask, bool oddRow) {
    uint a = gConstants.address + o;
    if (oddRow) {
        uint stride = gConstants.stride;
        // A tile without a line length has no rows: its row starts at 0.
        uint rowStart = stride != 0 ? (o / stride) * stride : 0;
        a = gConstants.address + rowStart + ((((o - rowStart) / 4) ^ 1u) * 4) + (o & 3u);
    }
    return tmemAt((a & mask) | base);
}

float4 decodeTexel(uint2 p) {
    uint fmt = gConstants.fmt;
    uint siz = gConstants.siz;
    bool rgba32 = fmt == 0 && siz == 3;
    bool hasTLUT = gConstants.tlut > 0;
    uint shift = rgba32 ? 2 : siz;
    uint mask = (rgba32 || hasTLUT) ? 0x7FFu : 0xFFFu;
    bool oddRow = (p.y & 1u) != 0;
    bool oddColumn = (p.x & 1u) != 0;
    uint offset = p.y * gConstants.stride + ((p.x << shift) >> 1);
    uint b0 = tmemByte(offset, 0, mask, oddRow);
    uint b1 = tmemByte(offset + 1, 0, mask, oddRow);
    uint nibble = oddColumn ? (b0 & 0xFu) : (b0 >> 4);
    if (hasTLUT) {
        uint entry = siz == 0 ? 0x800 + (gConstants.palette << 7) + (nibble << 3) : 0x800 + (b0 << 3);
        uint v = (tmemAt(entry) << 8) | tmemAt(entry + 1);
        if (gConstants.tlut == 0x8000) {
            return decodeRGBA5551(v);
        }
        if (gConstants.tlut == 0xC000) {
            return float4((v >> 8).xxx, v & 0xFFu) / 255.0;
        }
        return float4(0.0, 0.0, 0.0, 1.0);
    }
    uint o2 = rgba32 ? offset : offset + 2;
    uint base2 = rgba32 ? 0x800 : 0;
    uint b2 = tmemByte(o2, base2, mask, oddRow);
    uint b3 = tmemByte(o2 + 1, base2, mask, oddRow);
    if (siz == 0) {
        if (fmt == 0 || fmt == 4) {
            return ((nibble << 4) | nibble).xxxx / 255.0;
        }
        if (fmt == 3) {
            uint i = nibble & 0xEu;
            uint intensity = (i << 4) | (i << 1) | (i >> 2);
            return float4(intensity.xxx / 255.0, (nibble & 1u) != 0 ? 1.0 : 0.0);
        }
        if (fmt == 2) {
            return ((gConstants.palette << 4) | nibble).xxxx / 255.0;
        }
    } else if (siz == 1) {
        if (fmt == 0 || fmt == 2 || fmt == 4) {
            return b0.xxxx / 255.0;
        }
        if (fmt == 3) {
            return float4(((b0 >> 4) * 17).xxx, (b0 & 0xFu) * 17) / 255.0;
        }
    } else if (siz == 2) {
        if (fmt == 0) {
            return decodeRGBA5551((b0 << 8) | b1);
        }
        if (fmt == 3) {
            return float4(b0, b0, b0, b1) / 255.0;
        }
        if (fmt == 2 || fmt == 4) {
            return float4(b0, b1, b0, b1) / 255.0;
        }
    } else if (siz == 3) {
        if (fmt == 0) {
            return float4(b0, b1, b2, b3) / 255.0;
        }
        if (fmt == 2 || fmt == 3 || fmt == 4) {
            return oddColumn ? float4(b0, b1, b0, b1) / 255.0 : float4(b2, b3, b2, b3) / 255.0;
        }
    }
    return float4(0.0, 0.0, 0.0, 1.0);
}

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (any(id.xy >= gConstants.Resolution)) {
        return;
    }
    RGBA32[id.xy] = decodeTexel(id.xy);
}
