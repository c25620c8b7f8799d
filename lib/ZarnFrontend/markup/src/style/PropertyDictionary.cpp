/*
 * Stores properties by id, at most one for each, and answers a lookup of an absent id with null.
 */
#include "RmlUi/Core/PropertyDictionary.h"

namespace Rml {

void PropertyDictionary::SetProperty(PropertyId id, const Property& property) {
    if (id != PropertyId::Invalid) {
        properties[id] = property;
    }
}

void PropertyDictionary::RemoveProperty(PropertyId id) {
    properties.erase(id);
}

const Property* PropertyDictionary::GetProperty(PropertyId id) const {
    const auto found = properties.find(id);
    return found != properties.end() ? &found->second : nullptr;
}

// Where both hold an id, other wins, so the weaker rules must be merged first.
void PropertyDictionary::Merge(const PropertyDictionary& other) {
    for (const auto& [id, property] : other.properties) {
        properties[id] = property;
    }
}

} // namespace Rml
