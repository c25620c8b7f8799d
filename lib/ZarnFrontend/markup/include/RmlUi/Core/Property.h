#pragma once

// One style property value with its unit, as elements keep them locally.

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Types.h"
#include "RmlUi/Core/Variant.h"

#include <cstdint>
#include <unordered_map>

namespace Rml {

enum class Unit : std::uint32_t {
    UNKNOWN = 0,
    KEYWORD = 1u << 0,
    STRING = 1u << 1,
    NUMBER = 1u << 2,
    PX = 1u << 3,
    DEG = 1u << 4,
    RAD = 1u << 5,
    COLOUR = 1u << 6,
    DP = 1u << 7,
    PERCENT = 1u << 8,
    TRANSFORM = 1u << 9,
};

class PropertyDefinition;
struct PropertySource;

class Property {
public:
    Property() = default;
    template <typename T>
    Property(T in_value, Unit in_unit, int in_specificity = -1)
        : value(Variant(in_value)), unit(in_unit), specificity(in_specificity) {}

    template <typename T>
    T Get() const {
        return value.Get<T>();
    }

    // Two values are the same property value when value and unit agree.
    bool operator==(const Property& other) const { return unit == other.unit && value == other.value; }

    Variant value;
    Unit unit = Unit::UNKNOWN;
    int specificity = -1;
    const PropertyDefinition* definition = nullptr;
    int parser_index = -1;
    SharedPtr<const PropertySource> source;
};

using PropertyMap = std::unordered_map<PropertyId, Property>;

} // namespace Rml
