/*
 * Compiles a rule list into index lists and answers which properties an element gets. The
 * constructor files each selector under one key of its last compound and records the features it
 * tests, which GetReach later looks up. GetElementDefinition gathers candidates from those lists,
 * keeps the ones that match, sorts them into cascade order and merges their properties into one
 * ElementDefinition. Elements that match the same entries share that definition through a cache,
 * which is the only state that changes after construction and is guarded by cache_mutex.
 */
#include "StyleSheet.hpp"

#include "RmlUi/Core/Element.h"

#include <algorithm>

namespace Rml {

namespace {

// Definitions kept per sheet before the cache starts afresh.
constexpr std::size_t cached_definitions = 4096;

} // namespace

const Property* ElementDefinition::GetProperty(PropertyId id) const {
    const std::size_t slot = static_cast<std::size_t>(id);
    if (slot >= place.size() || place[slot] == 0) {
        return nullptr;
    }
    return &properties[place[slot] - 1u].second;
}

// Replaces the value in place when the property is already there, so a caller that applies rules
// from weakest to strongest ends with the strongest value. Ids outside the table are ignored.
void ElementDefinition::SetProperty(PropertyId id, const Property& property) {
    const std::size_t slot = static_cast<std::size_t>(id);
    if (id == PropertyId::Invalid || slot >= place.size()) {
        return;
    }
    if (place[slot] != 0) {
        properties[place[slot] - 1u].second = property;
        return;
    }
    properties.emplace_back(id, property);
    // The size after the append is the index plus one: the first property goes to properties[0]
    // and stores 1, which leaves 0 free to mean none.
    place[slot] = static_cast<std::uint8_t>(properties.size());
}

std::size_t StyleSheet::KeyHash::operator()(const std::vector<std::uint32_t>& key) const {
    std::size_t hash = 1469598103934665603ull;
    for (const std::uint32_t value : key) {
        hash = (hash ^ value) * 1099511628211ull;
    }
    return hash;
}

// Entries point into the rule blocks, so the rules member must hold those blocks for as long as
// the sheet lives.
StyleSheet::StyleSheet(style::RuleList in_rules) : rules(std::move(in_rules)) {
    for (const auto& rule : rules) {
        for (const style::Selector& selector : rule->selectors) {
            const style::Compound& last = selector.compounds.back();
            if (last.never) {
                continue;
            }
            const auto index = static_cast<std::uint32_t>(entries.size());
            entries.push_back({&selector, &rule->properties, selector.specificity});
            // One key is enough, since a matching element must have the id, or the first class, or
            // the tag; Matches tests the rest. For "p.a.b" the entry goes under class "a" only.
            if (!last.id.empty()) {
                by_id[last.id].push_back(index);
            } else if (!last.classes.empty()) {
                by_class[last.classes.front()].push_back(index);
            } else if (!last.tag.empty()) {
                by_tag[last.tag].push_back(index);
            } else {
                any_element.push_back(index);
            }
            selector.ForEachFeature([&](style::FeatureKey key, bool in_ancestor) {
                if (in_ancestor) {
                    ancestor_features.insert(key);
                }
                features.insert(std::move(key));
            });
        }
    }
}

StyleSheet::Reach StyleSheet::GetReach(const style::FeatureKey& key) const {
    // Ancestor features are in both sets, so the wider reach has to be tested first.
    if (ancestor_features.count(key) != 0) {
        return Reach::Subtree;
    }
    return features.count(key) != 0 ? Reach::Element : Reach::None;
}

void StyleSheet::add_candidates(const std::unordered_map<String, std::vector<std::uint32_t>>& index, const String& key,
                                std::vector<std::uint32_t>& out) const {
    if (const auto found = index.find(key); found != index.end()) {
        out.insert(out.end(), found->second.begin(), found->second.end());
    }
}

SharedPtr<const ElementDefinition> StyleSheet::GetElementDefinition(const Element& element) const {
    std::vector<std::uint32_t> candidates = any_element;
    if (!element.GetId().empty()) {
        add_candidates(by_id, element.GetId(), candidates);
    }
    for (const String& name : element.GetClassList()) {
        add_candidates(by_class, name, candidates);
    }
    add_candidates(by_tag, element.GetTagName(), candidates);

    // Each entry sits in one index list and an element's classes differ, so no
    // entry comes twice.
    std::vector<std::uint32_t> matched;
    for (const std::uint32_t index : candidates) {
        if (entries[index].selector->Matches(element)) {
            matched.push_back(index);
        }
    }
    if (matched.empty()) {
        return nullptr;
    }
    // The cascade order: by specificity, then by place in the sheet.
    std::sort(matched.begin(), matched.end(), [&](std::uint32_t a, std::uint32_t b) {
        return entries[a].specificity != entries[b].specificity ? entries[a].specificity < entries[b].specificity
                                                                : a < b;
    });

    // Matching above reads only data fixed at construction, so the lock is needed just for the
    // cache.
    std::lock_guard lock(cache_mutex);
    if (const auto found = definitions.find(matched); found != definitions.end()) {
        return found->second;
    }
    auto definition = std::make_shared<ElementDefinition>();
    for (const std::uint32_t index : matched) {
        for (const auto& [id, property] : entries[index].properties->GetProperties()) {
            // The rule's property is shared and const; the copy carries the specificity of the
            // selector that matched.
            Property applied = property;
            applied.specificity = entries[index].specificity;
            definition->SetProperty(id, applied);
        }
    }
    // Definitions already handed out survive the clearing through their shared pointers.
    if (definitions.size() >= cached_definitions) {
        definitions.clear();
    }
    definitions.emplace(std::move(matched), definition);
    return definition;
}

} // namespace Rml
