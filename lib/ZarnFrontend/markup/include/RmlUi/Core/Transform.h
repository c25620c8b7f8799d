#pragma once

// The value of the transform property: an ordered list of primitives (translate,
// scale, rotate), applied about the element's box centre.

#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/Types.h"

#include <vector>

namespace Rml {

namespace Transforms {

// A number with its unit (px, dp or % for lengths; deg or rad for angles).
struct NumericValue {
    float number = 0.0f;
    Unit unit = Unit::PX;
    bool operator==(const NumericValue& other) const = default;
};

struct Translate2D {
    Translate2D(float x, float y, Unit unit = Unit::PX) : values{{x, unit}, {y, unit}} {}
    Translate2D(NumericValue x, NumericValue y) : values{x, y} {}
    NumericValue values[2];
};

struct Scale2D {
    explicit Scale2D(float xy) : values{xy, xy} {}
    Scale2D(float x, float y) : values{x, y} {}
    float values[2];
};

struct Rotate2D {
    explicit Rotate2D(float angle, Unit unit = Unit::DEG) : values{{angle, unit}} {}
    NumericValue values[1];
};

} // namespace Transforms

struct TransformPrimitive {
    enum Type {
        TRANSLATE2D,
        SCALE2D,
        ROTATE2D,
    };

    TransformPrimitive(Transforms::Translate2D p) : type(TRANSLATE2D), translate_2d(p) {}
    TransformPrimitive(Transforms::Scale2D p) : type(SCALE2D), scale_2d(p) {}
    TransformPrimitive(Transforms::Rotate2D p) : type(ROTATE2D), rotate_2d(p) {}

    bool operator==(const TransformPrimitive& other) const;

    Type type;
    union {
        Transforms::Translate2D translate_2d;
        Transforms::Scale2D scale_2d;
        Transforms::Rotate2D rotate_2d;
    };
};

class Transform {
public:
    using PrimitiveList = std::vector<TransformPrimitive>;

    Transform() = default;
    explicit Transform(PrimitiveList primitives);

    // A shared transform as the transform property holds it.
    static SharedPtr<Transform> MakeProperty(PrimitiveList primitives);

    void ClearPrimitives() { primitives.clear(); }
    void AddPrimitive(const TransformPrimitive& primitive) { primitives.push_back(primitive); }
    int GetNumPrimitives() const { return static_cast<int>(primitives.size()); }
    const TransformPrimitive& GetPrimitive(int index) const { return primitives[static_cast<std::size_t>(index)]; }
    const PrimitiveList& GetPrimitives() const { return primitives; }

    bool operator==(const Transform& other) const { return primitives == other.primitives; }

private:
    PrimitiveList primitives;
};

} // namespace Rml
