/*
 * Compares transform primitives by type and value, and wraps a list of them in a shared Transform.
 */
#include "RmlUi/Core/Transform.h"

#include <utility>

namespace Rml {

bool TransformPrimitive::operator==(const TransformPrimitive& other) const {
    // The type picks which values are read below, so it has to match first.
    if (type != other.type) {
        return false;
    }
    switch (type) {
    case TRANSLATE2D:
        return translate_2d.values[0] == other.translate_2d.values[0] &&
               translate_2d.values[1] == other.translate_2d.values[1];
    case SCALE2D:
        return scale_2d.values[0] == other.scale_2d.values[0] && scale_2d.values[1] == other.scale_2d.values[1];
    case ROTATE2D: return rotate_2d.values[0] == other.rotate_2d.values[0];
    }
    // A type outside the three cases is unequal even to itself.
    return false;
}

Transform::Transform(PrimitiveList in_primitives) : primitives(std::move(in_primitives)) {}

SharedPtr<Transform> Transform::MakeProperty(PrimitiveList primitives) {
    return std::make_shared<Transform>(std::move(primitives));
}

} // namespace Rml
