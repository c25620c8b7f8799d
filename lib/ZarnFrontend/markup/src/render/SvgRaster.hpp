#pragma once

// SVG icons rasterised with librsvg over cairo into straight-alpha RGBA.

#include "RmlUi/Core/Types.h"

#include <vector>

namespace Rml::render {

// The document scaled to fill width x height pixels; false (with the reason)
// for data librsvg cannot read or a size it cannot draw.
bool RasteriseSvg(const byte* data, std::size_t size, int width, int height, std::vector<byte>& rgba, String& error);
// The document's own size in pixels; false when it names none or cannot be read.
bool SvgIntrinsicSize(const byte* data, std::size_t size, Vector2f& out);

} // namespace Rml::render
