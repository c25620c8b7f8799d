#pragma once

// Style-sheet text to rules.
//
// Sheets come from mods, so anything is read without failing: comments are
// skipped anywhere, a declaration that names no property or gives a value the
// property does not take is dropped, a rule whose selector is malformed is
// dropped, a block left open ends with the text, stray ";" and "}" and at-rules
// are skipped. Each problem is logged with its line (the first few of a text one
// by one, then their number).

#include "StyleSelector.hpp"

#include "RmlUi/Core/PropertyDictionary.h"
#include "RmlUi/Core/Types.h"

#include <string_view>
#include <vector>

namespace Rml::style {

struct RuleBlock {
    std::vector<Selector> selectors;
    PropertyDictionary properties;
};
using RuleList = std::vector<SharedPtr<const RuleBlock>>;

class ParseProblems {
public:
    explicit ParseProblems(String in_source) : source(std::move(in_source)) {}
    ~ParseProblems();
    ParseProblems(const ParseProblems&) = delete;
    ParseProblems& operator=(const ParseProblems&) = delete;

    // what is quoted in the message, cut to a readable length.
    void Add(int line, const char* message, std::string_view what = {});
    int Count() const { return count; }

private:
    String source;
    int count = 0;
};

// Appends the text's rules, in order. first_line numbers the text's first line.
void ParseStyleSheet(std::string_view text, const String& source, int first_line, RuleList& rules);

// "name: value; ..." into properties, later declarations over earlier ones.
void ParseDeclarations(std::string_view text, PropertyDictionary& properties, ParseProblems& problems, int first_line);

} // namespace Rml::style
