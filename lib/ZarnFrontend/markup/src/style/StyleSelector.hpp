#pragma once

// Selectors: compounds of a type (or *), #id, .class, [attr], [attr=value],
// :pseudo-class and :not(compound), joined by descendant (white space) and child
// (>) combinators. A pseudo-class matches while the element has it set, so one
// nothing sets (:before) never matches; pseudo-elements (::name) and functional
// pseudo-classes other than :not never match.

#include "RmlUi/Core/Types.h"

#include <string_view>
#include <vector>

namespace Rml::style {

struct AttributeCondition {
    String name;
    String value;
    bool has_value = false;
};

struct Compound {
    String tag; // empty: any
    String id;
    std::vector<String> classes;
    std::vector<AttributeCondition> attributes;
    std::vector<String> pseudo_classes;
    std::vector<Compound> negations; // none of them may match; they hold no negations themselves
    bool never = false;

    bool Matches(const Element& element) const;
};

enum class Combinator : unsigned char { Descendant, Child };

// What a change on an element can touch: the features a selector tests, keyed
// by kind ('#' id, '.' class, '[' attribute, ':' pseudo-class) and name.
using FeatureKey = String;
FeatureKey MakeFeatureKey(char kind, std::string_view name);

struct Selector {
    std::vector<Compound> compounds;     // left to right
    std::vector<Combinator> combinators; // combinators[i] joins compounds[i] and compounds[i + 1]
    int specificity = 0;

    bool Matches(const Element& element) const;
    // Calls add(key, in_ancestor) for every feature; in_ancestor for the compounds
    // other than the last, whose features elements below the one that changed test.
    template <typename Add>
    void ForEachFeature(Add add) const;
};

// A comma list; false (with a reason) when any selector of it is malformed.
bool ParseSelectorList(std::string_view text, std::vector<Selector>& selectors, String& error);

template <typename Add>
void Selector::ForEachFeature(Add add) const {
    const auto compound_features = [&](const Compound& compound, bool in_ancestor) {
        if (!compound.id.empty()) {
            add(MakeFeatureKey('#', compound.id), in_ancestor);
        }
        for (const String& name : compound.classes) {
            add(MakeFeatureKey('.', name), in_ancestor);
        }
        for (const AttributeCondition& attribute : compound.attributes) {
            add(MakeFeatureKey('[', attribute.name), in_ancestor);
        }
        for (const String& name : compound.pseudo_classes) {
            add(MakeFeatureKey(':', name), in_ancestor);
        }
    };
    for (std::size_t i = 0; i < compounds.size(); i++) {
        const bool in_ancestor = i + 1 < compounds.size();
        compound_features(compounds[i], in_ancestor);
        for (const Compound& negation : compounds[i].negations) {
            compound_features(negation, in_ancestor);
        }
    }
}

} // namespace Rml::style
