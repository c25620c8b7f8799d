/*
 * Wraps a fixed-size bitset in which a property id's number is its bit position, so inserting,
 * erasing and testing need no search or allocation. Union and intersection work on whole bitsets,
 * and ToList turns the bits back into ids.
 */
#pragma once

// A set of property ids, one bit each.

#include "RmlUi/Core/ID.h"

#include <bitset>
#include <cstddef>
#include <vector>

namespace Rml {

class PropertyIdSet {
public:
    // Covers every value of the 8-bit PropertyId, 0 to 255, so set, reset and test cannot go out
    // of range.
    static constexpr std::size_t capacity = 256;

    void Insert(PropertyId id) { bits.set(static_cast<std::size_t>(id)); }
    void Erase(PropertyId id) { bits.reset(static_cast<std::size_t>(id)); }
    void Clear() { bits.reset(); }
    bool Contains(PropertyId id) const { return bits.test(static_cast<std::size_t>(id)); }
    bool Empty() const { return bits.none(); }
    // Counts the ids present, not the capacity.
    std::size_t Size() const { return bits.count(); }

    PropertyIdSet& operator|=(const PropertyIdSet& other) {
        bits |= other.bits;
        return *this;
    }
    PropertyIdSet operator&(const PropertyIdSet& other) const {
        PropertyIdSet result;
        result.bits = bits & other.bits;
        return result;
    }
    bool operator==(const PropertyIdSet& other) const = default;

    // The ids in ascending order.
    std::vector<PropertyId> ToList() const {
        std::vector<PropertyId> ids;
        // Walks all positions, so Invalid (bit 0) is listed too if it was inserted.
        for (std::size_t i = 0; i < capacity; i++) {
            if (bits.test(i)) {
                ids.push_back(static_cast<PropertyId>(i));
            }
        }
        return ids;
    }

private:
    std::bitset<capacity> bits;
};

} // namespace Rml
