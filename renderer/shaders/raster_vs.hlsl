// The raster vertex stage: framebuffer pixels to clip space, the screen
// transform, the primitive depth, and the colour as both smooth and flat.
// RASTER_FLAT_OUTPUT adds the flat colour output ("COLOR1"). The draw and its
// transform come from the push constants or, for 2D draws drawn as one, with
// each vertex ("TRANSFORM", "DRAWINDEX").

#define RASTER_VERTEX
#include "raster_common.hlsli"
#include "raster_draw_data.hlsli"

void RasterVS(const RenderParams rp, in float4 iPosition, in float2 iUV, in float4 iColor, out float4 oPosition,
              out float2 oUV, out float4 oSmoothColor, out float4 oFlatColor) {
    uint instanceIndex = renderIndicesAt(drawIndex()).instanceIndex;
    float4 transform = drawTransform();
    float4 p = iPosition;
    if (!hasFlag(rp, FlagRectangle)) {
        float2 halfResolution = FbParams.resolution * 0.5;
        p.x = (p.x - halfResolution.x) / halfResolution.x;
        p.y = (p.y - halfResolution.y) / (-halfResolution.y);
        p.xyz *= p.w;
    }
    p.x = p.x * transform.x + transform.z * p.w;
    p.y = p.y * transform.y + transform.w * p.w;
    if (cycleType(rp) != CycleCopy && bitSet(rp.omL, 2u)) {
        p.z = rdpParamsAt(instanceIndex).primDepth.x * p.w;
    }
    p.y = -p.y;
    oPosition = p;
    oUV = iUV;
    oSmoothColor = iColor;
    oFlatColor = iColor;
}

#ifdef RASTER_FLAT_OUTPUT
void VSMain(in float4 iPosition : POSITION, in float2 iUV : TEXCOORD, in float4 iColor : COLOR,
            in float4 iTransform : TRANSFORM, in uint iDrawIndex : DRAWINDEX, out float4 oPosition : SV_POSITION,
            out float2 oUV : TEXCOORD, out float4 oSmoothColor : COLOR0, out float4 oFlatColor : COLOR1,
            out DrawData oDraw) {
    takeVertexDraw(iTransform, iDrawIndex);
    RenderParams rp = getRenderParams();
    RasterVS(rp, iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);
    oDraw = drawDataOf(rp);
}
#else
void VSMain(in float4 iPosition : POSITION, in float2 iUV : TEXCOORD, in float4 iColor : COLOR,
            in float4 iTransform : TRANSFORM, in uint iDrawIndex : DRAWINDEX, out float4 oPosition : SV_POSITION,
            out float2 oUV : TEXCOORD, out float4 oSmoothColor : COLOR0, out DrawData oDraw) {
    float4 oFlatColor;
    takeVertexDraw(iTransform, iDrawIndex);
    RenderParams rp = getRenderParams();
    RasterVS(rp, iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);
    oDraw = drawDataOf(rp);
}
#endif
