/*
 * A map from names to variants kept as a plain list: lookups go through it entry by entry, entries
 * stay in insertion order, and each insertion searches first so that a key occurs once.
 */
#include "RmlUi/Core/Dictionary.h"

#include <algorithm>

namespace Rml {

// For a repeated key the last value wins but keeps the first one's place: a=1, b=2, a=3 gives a=3,
// b=2.
Dictionary::Dictionary(std::initializer_list<value_type> values) {
    for (const value_type& value : values) {
        (*this)[value.first] = value.second;
    }
}

Dictionary::iterator Dictionary::find(const String& key) {
    return std::find_if(entries.begin(), entries.end(), [&](const value_type& entry) { return entry.first == key; });
}

Dictionary::const_iterator Dictionary::find(const String& key) const {
    return std::find_if(entries.begin(), entries.end(), [&](const value_type& entry) { return entry.first == key; });
}

// Looking up a missing key adds it with an empty value; use find to test for one.
Variant& Dictionary::operator[](const String& key) {
    const iterator found = find(key);
    if (found != entries.end()) {
        return found->second;
    }
    entries.emplace_back(key, Variant());
    return entries.back().second;
}

// Unlike operator[] with an assignment, this leaves the value of an existing key alone and returns
// false with its position.
std::pair<Dictionary::iterator, bool> Dictionary::emplace(String key, Variant value) {
    const iterator found = find(key);
    if (found != entries.end()) {
        return {found, false};
    }
    entries.emplace_back(std::move(key), std::move(value));
    return {entries.end() - 1, true};
}

std::size_t Dictionary::erase(const String& key) {
    const const_iterator found = find(key);
    if (found == entries.cend()) {
        return 0;
    }
    entries.erase(found);
    return 1;
}

} // namespace Rml
