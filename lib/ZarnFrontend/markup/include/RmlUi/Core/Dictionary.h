#pragma once

// Named values (attributes, event parameters) kept in the order they were first
// added, so changes are reported in the order the markup or the caller gave them.

#include "RmlUi/Core/Types.h"
#include "RmlUi/Core/Variant.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace Rml {

class Dictionary {
public:
    using value_type = std::pair<String, Variant>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<value_type> values);

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }

    iterator find(const String& key);
    const_iterator find(const String& key) const;
    std::size_t count(const String& key) const { return find(key) != end() ? 1 : 0; }

    // The value under key, added as an empty value when it is missing.
    Variant& operator[](const String& key);
    // Adds key with value unless key is present (then nothing changes).
    std::pair<iterator, bool> emplace(String key, Variant value);
    std::size_t erase(const String& key);
    iterator erase(const_iterator position) { return entries.erase(position); }

    bool operator==(const Dictionary& other) const = default;

private:
    std::vector<value_type> entries;
};

using ElementAttributes = Dictionary;
using XMLAttributes = Dictionary;

} // namespace Rml
