/*
 * Parses a comma-separated selector list and tests the resulting selectors against elements.
 * ParseSelectorList cuts the text at its top-level commas and gives each piece to a
 * SelectorReader, whose methods advance one shared position. A selector ends as compounds in
 * written order with one combinator between each two, and Selector::Matches walks them from the
 * last compound up the element's ancestors. Some syntax that is accepted but cannot match sets a
 * never flag rather than failing the parse, so that it does not discard the rest of its list.
 */
#include "StyleSelector.hpp"

#include "StyleText.hpp"

#include "RmlUi/Core/Element.h"

#include <algorithm>

namespace Rml::style {

namespace {

// Specificity as ids, then classes, attributes and pseudo-classes, then types,
// each count capped so that the sum stays an int and a larger count never
// spills into the next place.
struct Weight {
    int ids = 0;
    int classes = 0;
    int types = 0;

    void add(const Weight& other) {
        ids += other.ids;
        classes += other.classes;
        types += other.types;
    }
    // For "ul#nav li.active a:hover" the counts are 1, 2 and 3, giving 1,002,003. The largest sum
    // is 2,000,999,999, just within a 32-bit int.
    int value() const {
        return std::min(ids, 2000) * 1'000'000 + std::min(classes, 999) * 1'000 + std::min(types, 999);
    }
};

// Bytes from 0x80 up are parts of UTF-8 characters, so such names stay whole; the cast is needed
// because a plain char may be negative.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Each reading method starts with pos on the first character it handles and leaves it after the
// last one. A false return ends the whole read, with the first reason kept in error.
class SelectorReader {
public:
    explicit SelectorReader(std::string_view in_text) : text(in_text) {}

    bool selector(Selector& out) {
        Weight weight;
        skip_space();
        while (true) {
            Compound compound;
            // this-> is needed because the local variable hides the method. One weight runs
            // through all compounds, so the specificity covers the entire selector.
            if (!this->compound(compound, weight, true)) {
                return false;
            }
            out.compounds.push_back(std::move(compound));
            // Space is remembered because it is a combinator only if no '>' follows: "a b" is a
            // descendant, "a > b" and "a>b" a child. Trailing space just ends the selector.
            const bool spaced = skip_space();
            if (at_end()) {
                break;
            }
            if (peek() == '>') {
                pos++;
                skip_space();
                out.combinators.push_back(Combinator::Child);
            } else if (spaced) {
                out.combinators.push_back(Combinator::Descendant);
            } else {
                return fail("unexpected character in selector");
            }
            if (at_end()) {
                return fail("selector ends with a combinator");
            }
        }
        out.specificity = weight.value();
        return true;
    }

    String error;

private:
    bool at_end() const { return pos >= text.size(); }
    char peek() const { return at_end() ? '\0' : text[pos]; }

    bool skip_space() {
        const std::size_t start = pos;
        while (!at_end() && is_space(text[pos])) {
            pos++;
        }
        return pos > start;
    }

    bool fail(const char* reason) {
        if (error.empty()) {
            error = reason;
        }
        return false;
    }

    bool name(String& out) {
        const std::size_t start = pos;
        while (!at_end() && is_name_char(text[pos])) {
            pos++;
        }
        if (pos == start) {
            return fail("a name is missing in selector");
        }
        out.assign(text.substr(start, pos - start));
        return true;
    }

    bool attribute(Compound& out) {
        pos++; // [
        skip_space();
        AttributeCondition condition;
        if (!name(condition.name)) {
            return false;
        }
        skip_space();
        if (peek() == '=') {
            pos++;
            skip_space();
            // The flag tells [a=""], which wants an empty value, from [a], which wants the
            // attribute only to exist.
            condition.has_value = true;
            if (peek() == '"' || peek() == '\'') {
                const char quote = text[pos++];
                // Quoted text runs to the next quote of the same kind, without escapes, so it may
                // hold a ] or a comma.
                const std::size_t close = text.find(quote, pos);
                if (close == std::string_view::npos) {
                    return fail("unclosed quote in attribute selector");
                }
                condition.value.assign(text.substr(pos, close - pos));
                pos = close + 1;
            } else if (!name(condition.value)) {
                return false;
            }
            skip_space();
        }
        if (peek() != ']') {
            return fail("attribute selector not closed by ]");
        }
        pos++;
        out.attributes.push_back(std::move(condition));
        return true;
    }

    // The argument of a functional pseudo-class that never matches, skipped.
    bool skip_arguments() {
        // Reading starts on the opening parenthesis, which makes depth 1, and stops after the one
        // that brings it back to 0, so nested pairs are skipped too.
        int depth = 0;
        while (!at_end()) {
            const char c = text[pos++];
            if (c == '(') {
                depth++;
            } else if (c == ')' && --depth == 0) {
                return true;
            }
        }
        return fail("pseudo-class argument not closed by )");
    }

    bool pseudo(Compound& out, Weight& weight, bool allow_negation) {
        pos++; // :
        const bool element = peek() == ':';
        if (element) {
            pos++;
        }
        String pseudo_name;
        if (!name(pseudo_name)) {
            return false;
        }
        pseudo_name = to_lower(pseudo_name);
        // A pseudo-element weighs as a type, and a function other than :not as a class, although
        // neither can match.
        if (element) {
            out.never = true;
            weight.types++;
            return true;
        }
        if (peek() != '(') {
            out.pseudo_classes.push_back(std::move(pseudo_name));
            weight.classes++;
            return true;
        }
        if (pseudo_name != "not") {
            out.never = true;
            weight.classes++;
            return skip_arguments();
        }
        if (!allow_negation) {
            return fail(":not inside :not");
        }
        pos++; // (
        skip_space();
        Compound negated;
        // The argument's weight is added to the outer one, while :not itself counts nothing:
        // "p:not(.a)" weighs one type and one class. A single compound is read, so ":not(a b)"
        // fails for want of its parenthesis.
        Weight inner;
        if (!compound(negated, inner, false)) {
            return false;
        }
        skip_space();
        if (peek() != ')') {
            return fail(":not( not closed by )");
        }
        pos++;
        weight.add(inner);
        out.negations.push_back(std::move(negated));
        return true;
    }

    bool compound(Compound& out, Weight& weight, bool allow_negation) {
        int parts = 0;
        // A * leaves tag empty, which Matches takes as any tag. It still counts as a part, so that
        // a lone "*" is not refused below.
        if (peek() == '*') {
            pos++;
            parts++;
        } else if (!at_end() && is_name_char(peek())) {
            if (!name(out.tag)) {
                return false;
            }
            weight.types++;
            parts++;
        }
        while (!at_end()) {
            const char c = peek();
            if (c == '#') {
                pos++;
                String id;
                if (!name(id)) {
                    return false;
                }
                // An element has one id: two different ones never match.
                if (!out.id.empty() && out.id != id) {
                    out.never = true;
                }
                out.id = std::move(id);
                weight.ids++;
            } else if (c == '.') {
                pos++;
                String class_name;
                if (!name(class_name)) {
                    return false;
                }
                out.classes.push_back(std::move(class_name));
                weight.classes++;
            } else if (c == '[') {
                if (!attribute(out)) {
                    return false;
                }
                weight.classes++;
            } else if (c == ':') {
                if (!pseudo(out, weight, allow_negation)) {
                    return false;
                }
            } else {
                break;
            }
            parts++;
        }
        // No parts are found when a selector starts with a combinator, as in "> a", or when a list
        // has nothing between two commas.
        if (parts == 0) {
            return fail(at_end() ? "empty selector" : "unexpected character in selector");
        }
        return true;
    }

    std::string_view text;
    std::size_t pos = 0;
};

// Whether compounds[first..last], joined by child combinators, match element
// and its ancestors upward (compounds[last] at element).
bool chain_matches(const Selector& selector, std::size_t first, std::size_t last, const Element* element) {
    // The test comes before i is lowered, so the unsigned index can reach 0 without wrapping.
    // Running out of ancestors is a mismatch.
    for (std::size_t i = last + 1; i-- > first;) {
        if (element == nullptr || !selector.compounds[i].Matches(*element)) {
            return false;
        }
        element = element->GetParentNode();
    }
    return true;
}

} // namespace

// The kind in front keeps equal names apart: a class open gives ".open", an attribute open gives
// "[open".
FeatureKey MakeFeatureKey(char kind, std::string_view name) {
    FeatureKey key;
    key.reserve(name.size() + 1);
    key += kind;
    key += name;
    return key;
}

bool Compound::Matches(const Element& element) const {
    if (never || (!tag.empty() && element.GetTagName() != tag) || (!id.empty() && element.GetId() != id)) {
        return false;
    }
    for (const String& name : classes) {
        if (!element.IsClassSet(name)) {
            return false;
        }
    }
    for (const AttributeCondition& condition : attributes) {
        const Variant* value = element.GetAttribute(condition.name);
        if (value == nullptr || (condition.has_value && value->Get<String>() != condition.value)) {
            return false;
        }
    }
    for (const String& name : pseudo_classes) {
        if (!element.IsPseudoClassSet(name)) {
            return false;
        }
    }
    // A negation that can never match, as in ":not(::before)", is always fulfilled.
    for (const Compound& negation : negations) {
        if (negation.Matches(element)) {
            return false;
        }
    }
    return true;
}

// Needs at least one compound, since size() - 1 would wrap on an empty selector; the reader fails
// rather than return one.
bool Selector::Matches(const Element& element) const {
    // From the right, chain by chain (compounds joined by child combinators). The
    // last chain must end at the element; each chain further left may sit at any
    // ancestor above the one before, and the lowest place that fits is always as
    // good as any higher one, so no backtracking is needed.
    std::size_t last = compounds.size() - 1;
    const Element* candidate = &element;
    bool anchored = true;
    while (true) {
        // Traced for "div > p .note": at first last and first are both 2, and .note must be the
        // element itself. Then last is 1 and first 0, and the ancestors are tried from the parent
        // up until one is a p whose parent is a div.
        std::size_t first = last;
        while (first > 0 && combinators[first - 1] == Combinator::Child) {
            first--;
        }
        const Element* at = candidate;
        while (at != nullptr && !chain_matches(*this, first, last, at)) {
            if (anchored) {
                return false;
            }
            at = at->GetParentNode();
        }
        if (at == nullptr) {
            return false;
        }
        if (first == 0) {
            return true;
        }
        // Climbs to the element that took compounds[first]; the next chain must start above it. No
        // null check is needed, because chain_matches has just walked the same parents.
        const Element* top = at;
        for (std::size_t i = first; i < last; i++) {
            top = top->GetParentNode();
        }
        candidate = top->GetParentNode();
        anchored = false;
        last = first - 1;
    }
}

bool ParseSelectorList(std::string_view text, std::vector<Selector>& selectors, String& error) {
    // Split at commas outside brackets, parentheses and quotes.
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    // One step past the end acts as a comma and closes the last piece, even inside an open quote
    // or bracket, so that the reader sees the piece and reports the error. Empty text yields one
    // empty piece and thus an error as well.
    for (std::size_t i = 0; i <= text.size(); i++) {
        const char c = i < text.size() ? text[i] : ',';
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
            if (i < text.size()) {
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            depth++;
        } else if ((c == ')' || c == ']') && depth > 0) {
            depth--;
        } else if (c == ',' && (depth == 0 || i == text.size())) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<Selector> parsed;
    for (const std::string_view part : parts) {
        SelectorReader reader(trim(part));
        Selector selector;
        if (!reader.selector(selector)) {
            error = reader.error;
            return false;
        }
        parsed.push_back(std::move(selector));
    }
    // Added only after every piece has parsed, so on failure selectors keeps just what it held
    // before.
    for (Selector& selector : parsed) {
        selectors.push_back(std::move(selector));
    }
    return true;
}

} // namespace Rml::style
