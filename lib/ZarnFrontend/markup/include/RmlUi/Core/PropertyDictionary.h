#pragma once

// Property values by id, as a rule or a declaration list holds them.

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Property.h"

namespace Rml {

class PropertyDictionary {
public:
    // Replaces an earlier value of the id.
    void SetProperty(PropertyId id, const Property& property);
    void RemoveProperty(PropertyId id);
    // Null when the id has no value here.
    const Property* GetProperty(PropertyId id) const;
    int GetNumProperties() const { return static_cast<int>(properties.size()); }
    const PropertyMap& GetProperties() const { return properties; }
    // The other dictionary's values over these.
    void Merge(const PropertyDictionary& other);

    bool operator==(const PropertyDictionary& other) const = default;

private:
    PropertyMap properties;
};

} // namespace Rml
