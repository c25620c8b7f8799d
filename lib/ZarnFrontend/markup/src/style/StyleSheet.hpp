#pragma once

// A style sheet compiled for matching: its rules indexed by the id, class or tag
// their selectors end with, the features they test, and the definitions (the
// winning rule properties) already made for the combinations of rules elements
// matched. A compiled sheet does not change; documents on several threads may
// share one.

#include "StyleSheetParser.hpp"

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/Types.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Rml {

// The properties an element takes from the rules it matches, each from the rule
// of highest specificity, the later one at equal specificity.
class ElementDefinition {
public:
    const Property* GetProperty(PropertyId id) const;
    const std::vector<std::pair<PropertyId, Property>>& GetProperties() const { return properties; }
    void SetProperty(PropertyId id, const Property& property);

private:
    std::array<std::uint8_t, static_cast<std::size_t>(PropertyId::NumDefinedIds)> place{}; // 0: none, else index + 1
    std::vector<std::pair<PropertyId, Property>> properties;
};

class StyleSheet : public NonCopyMoveable {
public:
    explicit StyleSheet(style::RuleList rules);

    // Null when no rule matches.
    SharedPtr<const ElementDefinition> GetElementDefinition(const Element& element) const;

    // What a change of one feature of an element can change: nothing, that
    // element's matches, or also those of the elements below it.
    enum class Reach { None, Element, Subtree };
    Reach GetReach(const style::FeatureKey& key) const;

    int GetNumSelectors() const { return static_cast<int>(entries.size()); }

private:
    struct Entry {
        const style::Selector* selector;
        const PropertyDictionary* properties;
        int specificity;
    };
    struct KeyHash {
        std::size_t operator()(const std::vector<std::uint32_t>& key) const;
    };

    void add_candidates(const std::unordered_map<String, std::vector<std::uint32_t>>& index, const String& key,
                        std::vector<std::uint32_t>& out) const;

    style::RuleList rules;
    std::vector<Entry> entries; // in rule order
    std::unordered_map<String, std::vector<std::uint32_t>> by_id, by_class, by_tag;
    std::vector<std::uint32_t> any_element;
    std::unordered_set<style::FeatureKey> features, ancestor_features;

    mutable std::mutex cache_mutex;
    mutable std::unordered_map<std::vector<std::uint32_t>, SharedPtr<const ElementDefinition>, KeyHash> definitions;
};

} // namespace Rml
