#pragma once

// How well text of one colour reads on another: the ratio of their relative
// luminances (each plus 0.05), from 1 (the same) to 21 (black and white).
// 4.5 is the usual least for body text.

#include "RmlUi/Core/Types.h"

#include <algorithm>
#include <cmath>

namespace zarn::test {

inline double relative_luminance(const Rml::Colourb& colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

inline double contrast_ratio(const Rml::Colourb& a, const Rml::Colourb& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double least_text_contrast = 4.5;

} // namespace zarn::test
