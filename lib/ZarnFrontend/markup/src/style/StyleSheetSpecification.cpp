/*
 * Holds the tables of properties and shorthands and parses declarations against them. The tables
 * are built once, on first use, and map lower-case names to ids and ids to definitions.
 * ParsePropertyDeclaration looks a name up as a property, then as a shorthand; a shorthand's value
 * is split into words and spread over its properties by the rule its Spread names. Results are
 * gathered in a temporary dictionary and merged into the caller's only when the whole declaration
 * parses. Value parsers are registered by name in slots kept elsewhere and are read and written
 * atomically.
 */
#include "RmlUi/Core/StyleSheetSpecification.h"

#include "ParserRegistry.hpp"
#include "PropertyTables.hpp"
#include "StyleText.hpp"

#include "RmlUi/Core/PropertyDefinition.h"
#include "RmlUi/Core/PropertyDictionary.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Rml {

namespace {

// Ids serve directly as array indices, so these counts size the tables below.
constexpr std::size_t num_properties = static_cast<std::size_t>(PropertyId::NumDefinedIds);
constexpr std::size_t num_shorthands = static_cast<std::size_t>(ShorthandId::NumDefinedIds);

// How a shorthand spreads its values over its properties.
enum class Spread {
    Box,    // 1 to 4 values: top, right, bottom, left (or the corners in that order)
    Pair,   // 1 or 2 values: the first, then the second (one value for both)
    Border, // a width and a colour in either order, for all four sides
    Single, // one value for the one property
    Flex,   // grow, shrink, basis with the flex keywords
};

// The order of properties matters: Box and Pair hand out words by position in this list, and
// ShorthandProperties returns it as it stands.
struct Shorthand {
    String name;
    Spread spread = Spread::Single;
    std::vector<PropertyId> properties;
};

const char* const display_keywords = "none, block, inline, inline-block, flow-root, flex, inline-flex, table, "
                                     "inline-table, table-row, table-row-group, table-column, table-column-group, "
                                     "table-cell";

// The constructor fills everything, and the functions here only read the tables afterwards, so
// lookups take no lock.
struct PropertyTables {
    PropertyTables() {
        using Id = PropertyId;
        // Registers four sides that share a default of 0px and a length parser. Margins also take
        // "auto"; paddings do not.
        const auto box_lengths = [&](std::array<Id, 4> ids, std::array<const char*, 4> names, bool with_auto) {
            for (std::size_t i = 0; i < 4; i++) {
                PropertyDefinition& definition = add(ids[i], names[i], "0px", false);
                if (with_auto) {
                    definition.AddParser("keyword", "auto");
                }
                definition.AddParser("length_percent");
            }
        };
        box_lengths({Id::MarginTop, Id::MarginRight, Id::MarginBottom, Id::MarginLeft},
                    {"margin-top", "margin-right", "margin-bottom", "margin-left"}, true);
        box_lengths({Id::PaddingTop, Id::PaddingRight, Id::PaddingBottom, Id::PaddingLeft},
                    {"padding-top", "padding-right", "padding-bottom", "padding-left"}, false);
        // The four widths have the same default and parser, and so do the four colours.
        // parse_border relies on this: it parses with the top side's definition and stores the
        // result on all four.
        add(Id::BorderTopWidth, "border-top-width", "0px", false).AddParser("length");
        add(Id::BorderRightWidth, "border-right-width", "0px", false).AddParser("length");
        add(Id::BorderBottomWidth, "border-bottom-width", "0px", false).AddParser("length");
        add(Id::BorderLeftWidth, "border-left-width", "0px", false).AddParser("length");
        add(Id::BorderTopColor, "border-top-color", "black", false).AddParser("color");
        add(Id::BorderRightColor, "border-right-color", "black", false).AddParser("color");
        add(Id::BorderBottomColor, "border-bottom-color", "black", false).AddParser("color");
        add(Id::BorderLeftColor, "border-left-color", "black", false).AddParser("color");
        add(Id::BorderTopLeftRadius, "border-top-left-radius", "0px", false).AddParser("length_percent");
        add(Id::BorderTopRightRadius, "border-top-right-radius", "0px", false).AddParser("length_percent");
        add(Id::BorderBottomRightRadius, "border-bottom-right-radius", "0px", false).AddParser("length_percent");
        add(Id::BorderBottomLeftRadius, "border-bottom-left-radius", "0px", false).AddParser("length_percent");

        add(Id::Display, "display", "inline", false).AddParser("keyword", display_keywords);
        add(Id::Position, "position", "static", false).AddParser("keyword", "static, relative, absolute, fixed");
        for (const auto& [id, name] : {std::pair{Id::Top, "top"}, std::pair{Id::Right, "right"},
                                       std::pair{Id::Bottom, "bottom"}, std::pair{Id::Left, "left"}}) {
            add(id, name, "auto", false).AddParser("keyword", "auto").AddParser("length_percent");
        }
        add(Id::BoxSizing, "box-sizing", "content-box", false).AddParser("keyword", "content-box, border-box");
        add(Id::Width, "width", "auto", false).AddParser("keyword", "auto").AddParser("length_percent");
        add(Id::MinWidth, "min-width", "0px", false).AddParser("length_percent");
        add(Id::MaxWidth, "max-width", "none", false).AddParser("keyword", "none").AddParser("length_percent");
        add(Id::Height, "height", "auto", false).AddParser("keyword", "auto").AddParser("length_percent");
        add(Id::MinHeight, "min-height", "0px", false).AddParser("length_percent");
        add(Id::MaxHeight, "max-height", "none", false).AddParser("keyword", "none").AddParser("length_percent");
        // The default is a bare number, not a length, which is why this property has a parser that
        // takes numbers as well. The true marks it as inherited.
        add(Id::LineHeight, "line-height", "1.2", true).AddParser("number_length_percent");
        add(Id::OverflowX, "overflow-x", "visible", false).AddParser("keyword", "visible, hidden, auto, scroll");
        add(Id::OverflowY, "overflow-y", "visible", false).AddParser("keyword", "visible, hidden, auto, scroll");
        add(Id::Visibility, "visibility", "visible", true).AddParser("keyword", "visible, hidden");

        add(Id::BackgroundColor, "background-color", "transparent", false).AddParser("color");
        add(Id::Color, "color", "white", true).AddParser("color");
        add(Id::ImageColor, "image-color", "white", false).AddParser("color");
        add(Id::Opacity, "opacity", "1", false).AddParser("number");

        add(Id::FontFamily, "font-family", "", true).AddParser("string");
        add(Id::FontStyle, "font-style", "normal", true).AddParser("keyword", "normal, italic");
        // The keyword list gives normal and bold explicit numbers, 400 and 700, and a second
        // parser is added beside it for font weights.
        add(Id::FontWeight, "font-weight", "normal", true)
            .AddParser("keyword", "normal=400, bold=700")
            .AddParser("font_weight");
        add(Id::FontSize, "font-size", "12px", true).AddParser("length_percent");
        add(Id::LetterSpacing, "letter-spacing", "0px", true).AddParser("length");
        add(Id::TextAlign, "text-align", "left", true).AddParser("keyword", "left, right, center, justify");
        add(Id::TextTransform, "text-transform", "none", true)
            .AddParser("keyword", "none, capitalize, uppercase, lowercase");
        add(Id::WhiteSpace, "white-space", "normal", true)
            .AddParser("keyword", "normal, pre, nowrap, pre-wrap, pre-line");
        add(Id::WordBreak, "word-break", "normal", true).AddParser("keyword", "normal, break-all, break-word");

        add(Id::Cursor, "cursor", "", true).AddParser("string");
        add(Id::Drag, "drag", "none", false).AddParser("keyword", "none, drag, drag-drop, block, clone");
        add(Id::TabIndex, "tab-index", "none", false).AddParser("keyword", "none, auto");
        add(Id::Focus, "focus", "auto", false).AddParser("keyword", "none, auto");
        add(Id::PointerEvents, "pointer-events", "auto", true).AddParser("keyword", "none, auto");
        for (const auto& [id, name] : {std::pair{Id::NavUp, "nav-up"}, std::pair{Id::NavRight, "nav-right"},
                                       std::pair{Id::NavDown, "nav-down"}, std::pair{Id::NavLeft, "nav-left"}}) {
            // Takes one of the listed keywords or, through the second parser, a string.
            add(id, name, "none", false).AddParser("keyword", "none, auto, horizontal, vertical").AddParser("string");
        }
        add(Id::Transform, "transform", "none", false).AddParser("transform");

        add(Id::RowGap, "row-gap", "0px", false).AddParser("length_percent");
        add(Id::ColumnGap, "column-gap", "0px", false).AddParser("length_percent");
        add(Id::AlignItems, "align-items", "stretch", false)
            .AddParser("keyword", "flex-start, flex-end, center, baseline, stretch");
        add(Id::FlexBasis, "flex-basis", "auto", false).AddParser("keyword", "auto").AddParser("length_percent");
        add(Id::FlexDirection, "flex-direction", "row", false)
            .AddParser("keyword", "row, row-reverse, column, column-reverse");
        add(Id::FlexGrow, "flex-grow", "0", false).AddParser("number");
        add(Id::FlexShrink, "flex-shrink", "1", false).AddParser("number");
        add(Id::JustifyContent, "justify-content", "flex-start", false)
            .AddParser("keyword", "flex-start, flex-end, center, space-between, space-around, space-evenly");

        // Box lists run top, right, bottom, left, in step with the columns of the sides table in
        // parse_box. A different order here would put values on the wrong sides.
        shorthand(ShorthandId::Margin, "margin", Spread::Box,
                  {Id::MarginTop, Id::MarginRight, Id::MarginBottom, Id::MarginLeft});
        shorthand(ShorthandId::Padding, "padding", Spread::Box,
                  {Id::PaddingTop, Id::PaddingRight, Id::PaddingBottom, Id::PaddingLeft});
        shorthand(ShorthandId::BorderWidth, "border-width", Spread::Box,
                  {Id::BorderTopWidth, Id::BorderRightWidth, Id::BorderBottomWidth, Id::BorderLeftWidth});
        shorthand(ShorthandId::BorderColor, "border-color", Spread::Box,
                  {Id::BorderTopColor, Id::BorderRightColor, Id::BorderBottomColor, Id::BorderLeftColor});
        // parse_border has its own lists of these ids and does not read this one, so a change to
        // the set has to be made in both places.
        shorthand(ShorthandId::Border, "border", Spread::Border,
                  {Id::BorderTopWidth, Id::BorderRightWidth, Id::BorderBottomWidth, Id::BorderLeftWidth,
                   Id::BorderTopColor, Id::BorderRightColor, Id::BorderBottomColor, Id::BorderLeftColor});
        // Corners run clockwise from the top left, so with two values the first goes to top-left
        // and bottom-right and the second to the other two.
        shorthand(ShorthandId::BorderRadius, "border-radius", Spread::Box,
                  {Id::BorderTopLeftRadius, Id::BorderTopRightRadius, Id::BorderBottomRightRadius,
                   Id::BorderBottomLeftRadius});
        shorthand(ShorthandId::Background, "background", Spread::Single, {Id::BackgroundColor});
        // parse_flex names its three properties itself; this list is what ShorthandProperties
        // reports.
        shorthand(ShorthandId::Flex, "flex", Spread::Flex, {Id::FlexGrow, Id::FlexShrink, Id::FlexBasis});
        // Row comes first: "gap: 4px 8px" sets row-gap to 4px and column-gap to 8px.
        shorthand(ShorthandId::Gap, "gap", Spread::Pair, {Id::RowGap, Id::ColumnGap});
        shorthand(ShorthandId::Overflow, "overflow", Spread::Pair, {Id::OverflowX, Id::OverflowY});
    }

    // Returns the new definition so that parsers can be chained onto it. The definition lives on
    // the heap, so the reference does not depend on the local slot variable. Names must be given
    // in lower case, because lookups convert the name asked for to lower case.
    PropertyDefinition& add(PropertyId id, const char* name, const char* default_value, bool inherited) {
        auto& slot = definitions[static_cast<std::size_t>(id)];
        slot = std::make_unique<PropertyDefinition>(id, name, default_value, inherited);
        property_ids.emplace(name, id);
        if (inherited) {
            inherited_properties.Insert(id);
        }
        return *slot;
    }

    // Takes the property list by value and moves it into the table. As with properties, the name
    // must be lower case to be found.
    void shorthand(ShorthandId id, const char* name, Spread spread, std::vector<PropertyId> properties) {
        Shorthand& entry = shorthands[static_cast<std::size_t>(id)];
        entry.name = name;
        entry.spread = spread;
        entry.properties = std::move(properties);
        shorthand_ids.emplace(name, id);
    }

    // Indexed by PropertyId. A slot stays null until add fills it, and definition_of dereferences
    // it without a test, so a new id needs an add call in the constructor.
    std::array<std::unique_ptr<PropertyDefinition>, num_properties> definitions;
    std::unordered_map<String, PropertyId> property_ids;
    std::array<Shorthand, num_shorthands> shorthands;
    std::unordered_map<String, ShorthandId> shorthand_ids;
    PropertyIdSet inherited_properties;
};

// Never destroyed: parsed properties point at their definitions.
PropertyTables& property_tables() {
    // Initialisation of a local static is thread-safe in C++, so the first calls may come from
    // several threads at once.
    static PropertyTables* instance = new PropertyTables();
    return *instance;
}

// Does no range check: id must be a defined one. GetProperty(PropertyId) tests ids from callers
// before it comes here.
const PropertyDefinition& definition_of(PropertyId id) {
    return *property_tables().definitions[static_cast<std::size_t>(id)];
}

// Parses into a fresh Property and stores it only on success, so a refused value leaves out as it
// was.
bool parse_into(PropertyDictionary& out, PropertyId id, std::string_view value) {
    Property property;
    if (!definition_of(id).ParseValue(property, String(value))) {
        return false;
    }
    out.SetProperty(id, property);
    return true;
}

// Spreads one to four words over four sides. With "1px 2px 3px" the third row of the table, {0, 1,
// 2, 1}, gives top 1px, right 2px, bottom 3px and left 2px.
bool parse_box(PropertyDictionary& out, const std::vector<PropertyId>& ids,
               const std::vector<std::string_view>& words) {
    // Which word each side takes, by the number of words.
    static constexpr int sides[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    // The empty case must be refused before the table is read, since words.size() - 1 would wrap
    // around.
    if (words.empty() || words.size() > 4) {
        return false;
    }
    for (std::size_t i = 0; i < 4; i++) {
        // A bad word can be met after earlier sides have been stored. The caller's dictionary is
        // not touched by that, because ParsePropertyDeclaration passes a temporary one.
        if (!parse_into(out, ids[i], words[static_cast<std::size_t>(sides[words.size() - 1][i])])) {
            return false;
        }
    }
    return true;
}

bool parse_border(PropertyDictionary& out, const std::vector<std::string_view>& words) {
    using Id = PropertyId;
    const Id widths[4] = {Id::BorderTopWidth, Id::BorderRightWidth, Id::BorderBottomWidth, Id::BorderLeftWidth};
    const Id colours[4] = {Id::BorderTopColor, Id::BorderRightColor, Id::BorderBottomColor, Id::BorderLeftColor};
    if (words.empty() || words.size() > 2) {
        return false;
    }
    // What is not given goes back to its initial value.
    Property width = *definition_of(widths[0]).GetDefaultValue();
    Property colour = *definition_of(colours[0]).GetDefaultValue();
    bool have_width = false;
    bool have_colour = false;
    for (const std::string_view word : words) {
        Property parsed;
        // Each word is tried as a width first and then as a colour, and each kind is taken once.
        // For "red 2px", "red" fails as a width and becomes the colour, then "2px" becomes the
        // width. In "1px 2px" the second word can only be tried as a colour, so the declaration
        // fails.
        if (!have_width && definition_of(widths[0]).ParseValue(parsed, String(word))) {
            width = parsed;
            have_width = true;
        } else if (!have_colour && definition_of(colours[0]).ParseValue(parsed, String(word))) {
            colour = parsed;
            have_colour = true;
        } else {
            return false;
        }
    }
    // Writes all eight properties even when one word was given: "border: 2px" also sets the four
    // colours back to their default, black.
    for (std::size_t i = 0; i < 4; i++) {
        out.SetProperty(widths[i], width);
        out.SetProperty(colours[i], colour);
    }
    return true;
}

// Tells only whether the word is a number; the value is dropped, since parse_flex passes the word
// itself on to be parsed.
bool is_number(std::string_view word) {
    float number = 0;
    return style::parse_number(word, number);
}

// none, auto, initial; grow; grow shrink; grow basis; grow shrink basis; basis.
bool parse_flex(PropertyDictionary& out, const std::vector<std::string_view>& words) {
    using Id = PropertyId;
    // Start from the same values as the defaults of the three properties, so each branch below
    // changes only what differs, and "initial" changes nothing.
    std::string_view grow = "0";
    std::string_view shrink = "1";
    std::string_view basis = "auto";
    // Lower case is needed for the keyword tests only. With no words the string is empty, no
    // branch applies and the function returns false.
    const String first = words.empty() ? String() : style::to_lower(words[0]);
    if (words.size() == 1 && first == "none") {
        shrink = "0";
    } else if (words.size() == 1 && first == "auto") {
        grow = "1";
    } else if (words.size() == 1 && first == "initial") {
        // the initial values
    } else if (words.size() == 1 && is_number(words[0])) {
        // A lone number is the grow factor and sets the basis to 0px instead of auto: "flex: 2"
        // gives grow 2, shrink 1, basis 0px.
        grow = words[0];
        basis = "0px";
    } else if (words.size() == 1) {
        // Any other single word is taken as the basis, with grow 1. Whether it really is one is
        // decided when flex-basis parses it below.
        grow = "1";
        basis = words[0];
    } else if (words.size() == 2 && is_number(words[0]) && is_number(words[1])) {
        grow = words[0];
        shrink = words[1];
        basis = "0px";
    } else if (words.size() == 2 && is_number(words[0])) {
        // The second word is not a number, so it is the basis and shrink stays 1: "flex: 2 auto"
        // gives grow 2, shrink 1, basis auto.
        grow = words[0];
        basis = words[1];
    } else if (words.size() == 3) {
        // Three words are taken by position without a test here; a word in the wrong place is
        // refused by its property's parser.
        grow = words[0];
        shrink = words[1];
        basis = words[2];
    } else {
        return false;
    }
    // Stops at the first part that fails, possibly after earlier parts have been stored in out,
    // which is the temporary dictionary of ParsePropertyDeclaration.
    return parse_into(out, Id::FlexGrow, grow) && parse_into(out, Id::FlexShrink, shrink) &&
           parse_into(out, Id::FlexBasis, basis);
}

// Picks the spreading rule for a shorthand. On failure out may hold some of the properties, so
// callers must discard it then.
bool parse_shorthand(PropertyDictionary& out, const Shorthand& shorthand, std::string_view value) {
    const std::vector<std::string_view> words = style::split_words(value);
    switch (shorthand.spread) {
    case Spread::Box: return parse_box(out, shorthand.properties, words);
    case Spread::Pair:
        if (words.empty() || words.size() > 2) {
            return false;
        }
        // The last word serves the second property: with one word that is index 0, the same word
        // again, and with two it is index 1.
        return parse_into(out, shorthand.properties[0], words[0]) &&
               parse_into(out, shorthand.properties[1], words[words.size() - 1]);
    case Spread::Border: return parse_border(out, words);
    // Passes the whole value, not the first word, so a value with spaces inside reaches the
    // property's parser in one piece.
    case Spread::Single: return parse_into(out, shorthand.properties[0], value);
    case Spread::Flex: return parse_flex(out, words);
    }
    return false;
}

// The name getters return references, so the answer for an unknown id needs a string that outlives
// the call. It is never destroyed, so it can still be used while other statics are torn down.
const String& empty_string() {
    static const String* empty = new String();
    return *empty;
}

} // namespace

namespace style {

// id must be a defined property; there is no check for Invalid here.
const Property& DefaultValue(PropertyId id) {
    return *definition_of(id).GetDefaultValue();
}

// The properties come in the order given at registration. id must be a defined shorthand, since it
// indexes the table directly.
const std::vector<PropertyId>& ShorthandProperties(ShorthandId id) {
    return property_tables().shorthands[static_cast<std::size_t>(id)].properties;
}

} // namespace style

// Stores the bare pointer and takes no ownership, so the parser must live as long as it can be
// looked up. Registering a name again replaces the parser in its slot.
bool StyleSheetSpecification::RegisterParser(const String& parser_name, PropertyParser* parser) {
    if (parser == nullptr || parser_name.empty()) {
        return false;
    }
    // The release store pairs with the acquire load in GetParser: a thread that sees the pointer
    // also sees the parser fully constructed.
    style::FindParserSlot(parser_name).parser.store(parser, std::memory_order_release);
    return true;
}

PropertyParser* StyleSheetSpecification::GetParser(const String& parser_name) {
    const ParserSlot* slot = style::FindExistingParserSlot(parser_name);
    // Null either when the name has no slot or when its slot holds no parser yet.
    return slot != nullptr ? slot->parser.load(std::memory_order_acquire) : nullptr;
}

const PropertyDefinition* StyleSheetSpecification::GetProperty(const String& property_name) {
    const PropertyId id = GetPropertyId(property_name);
    return id != PropertyId::Invalid ? &definition_of(id) : nullptr;
}

const PropertyDefinition* StyleSheetSpecification::GetProperty(PropertyId id) {
    // This test makes the unchecked table access in definition_of valid for ids that come from
    // outside.
    if (id == PropertyId::Invalid || id >= PropertyId::NumDefinedIds) {
        return nullptr;
    }
    return &definition_of(id);
}

// Case does not matter: "Margin-Top" is lowered and finds margin-top. Unknown names give Invalid,
// and so do shorthand names, which have a table of their own.
PropertyId StyleSheetSpecification::GetPropertyId(const String& property_name) {
    const auto& ids = property_tables().property_ids;
    const auto found = ids.find(style::to_lower(property_name));
    return found != ids.end() ? found->second : PropertyId::Invalid;
}

// An unknown id gives an empty string, not a failure, so the reference can be used without a test.
const String& StyleSheetSpecification::GetPropertyName(PropertyId id) {
    const PropertyDefinition* definition = GetProperty(id);
    return definition != nullptr ? definition->GetName() : empty_string();
}

ShorthandId StyleSheetSpecification::GetShorthandId(const String& shorthand_name) {
    const auto& ids = property_tables().shorthand_ids;
    const auto found = ids.find(style::to_lower(shorthand_name));
    return found != ids.end() ? found->second : ShorthandId::Invalid;
}

const String& StyleSheetSpecification::GetShorthandName(ShorthandId id) {
    // Invalid and out-of-range ids are turned away before the id is used as an index.
    if (id == ShorthandId::Invalid || id >= ShorthandId::NumDefinedIds) {
        return empty_string();
    }
    return property_tables().shorthands[static_cast<std::size_t>(id)].name;
}

// The set was filled by add during construction and does not change afterwards, so the reference
// stays good for the life of the program.
const PropertyIdSet& StyleSheetSpecification::GetRegisteredInheritedProperties() {
    return property_tables().inherited_properties;
}

// All or nothing: with "margin: 1px bogus" the top side parses and the right side fails, so the
// function returns false and dictionary keeps its old values.
bool StyleSheetSpecification::ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& property_name,
                                                       const String& property_value) {
    // A view into property_value, which stays alive for the whole call.
    const std::string_view value = style::trim(property_value);
    if (value.empty()) {
        return false;
    }
    PropertyDictionary parsed;
    // Property names are tried before shorthand names, so a name present in both tables would be
    // read as a property.
    if (const PropertyId id = GetPropertyId(property_name); id != PropertyId::Invalid) {
        if (!parse_into(parsed, id, value)) {
            return false;
        }
    } else if (const ShorthandId shorthand = GetShorthandId(property_name); shorthand != ShorthandId::Invalid) {
        if (!parse_shorthand(parsed, property_tables().shorthands[static_cast<std::size_t>(shorthand)], value)) {
            return false;
        }
    } else {
        return false;
    }
    // Reached only when every part has parsed, so the caller's dictionary never receives half a
    // shorthand.
    dictionary.Merge(parsed);
    return true;
}

} // namespace Rml
