/*
 * Works out an element's computed style from the sheet rules that match it, its local properties
 * and its parent's values, and does so only where something was marked stale. The Mark functions
 * raise dirty and pending flags and a global count. Update then walks the pending parts of the
 * tree, while EnsureComputed refreshes one element through its ancestors. Both rely on
 * UpdateElement, which computes, compares with the old values, flags the children when inherited
 * values changed, and then notifies layout and the element. Parents must be computed before their
 * children.
 */
#include "ElementStyle.hpp"

#include "StyleSheet.hpp"
#include "core/EventDispatcher.hpp"
#include "layout/LayoutEngine.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/StyleSheetSpecification.h"
#include "RmlUi/Core/Transform.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace Rml {

namespace {

using Style::ComputedValues;

// Bumped whenever anything is marked anywhere: an element that was found up to
// date (with everything above it) at the current count still is.
std::atomic<std::uint64_t> style_epoch{1};

void bump_epoch() {
    style_epoch.fetch_add(1, std::memory_order_relaxed);
}
std::uint64_t current_epoch() {
    return style_epoch.load(std::memory_order_relaxed);
}

// What the resolvers share during one compute. The parent's font size is the base for a percentage
// font-size, and a percentage line-height waits here until the element's own font size is final.
struct Resolve {
    float ratio = 1.0f;
    float parent_font_size = 12.0f;
    bool line_height_percent = false;
    float line_height_percent_value = 0.0f;
};

// Writes out only on success; the resolvers depend on this to leave an earlier value in place when
// a new one is refused.
bool finite_number(const Property& property, float& out) {
    float value = 0;
    if (!property.value.GetInto(value) || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// The unit is checked as well as the number, so a length of 0 is not taken for keyword 0.
bool is_keyword(const Property& property, int keyword) {
    int value = 0;
    return property.unit == Unit::KEYWORD && property.value.GetInto(value) && value == keyword;
}

// px and dp as px.
bool pixels(const Property& property, const Resolve& resolve, float& out) {
    float value = 0;
    if ((property.unit != Unit::PX && property.unit != Unit::DP) || !finite_number(property, value)) {
        return false;
    }
    // At a ratio of 1.5, 10dp becomes 15 px.
    out = property.unit == Unit::DP ? value * resolve.ratio : value;
    return true;
}

bool length(const Property& property, float& out, Resolve& resolve) {
    return pixels(property, resolve, out);
}

// A percentage is kept as one, since the size it refers to is not known here; only px and dp
// become a fixed length. T must offer the Percentage and Length tags.
template <typename T>
bool length_or_percent(const Property& property, T& out, const Resolve& resolve) {
    float value = 0;
    if (property.unit == Unit::PERCENT && finite_number(property, value)) {
        out = {T::Percentage, value};
        return true;
    }
    if (pixels(property, resolve, value)) {
        out = {T::Length, value};
        return true;
    }
    return false;
}

bool length_percent(const Property& property, Style::LengthPercentage& out, Resolve& resolve) {
    return length_or_percent(property, out, resolve);
}

bool length_percent_auto(const Property& property, Style::LengthPercentageAuto& out, Resolve& resolve) {
    if (is_keyword(property, 0)) {
        out = {Style::LengthPercentageAuto::Auto, 0.0f};
        return true;
    }
    return length_or_percent(property, out, resolve);
}

bool length_percent_none(const Property& property, Style::LengthPercentageNone& out, Resolve& resolve) {
    if (is_keyword(property, 0)) {
        out = {Style::LengthPercentageNone::None, 0.0f};
        return true;
    }
    return length_or_percent(property, out, resolve);
}

// A percentage refers to the parent's size, not the element's own: 150% under a parent of 20 px
// gives 30. Negative sizes are refused, which keeps the earlier value.
bool font_size(const Property& property, float& out, Resolve& resolve) {
    float value = 0;
    if (property.unit == Unit::PERCENT && finite_number(property, value)) {
        value = resolve.parent_font_size * value / 100.0f;
    } else if (!pixels(property, resolve, value)) {
        return false;
    }
    if (value < 0.0f) {
        return false;
    }
    out = value;
    return true;
}

// A percentage needs the element's own font size: it is worked out at the end.
bool line_height(const Property& property, Style::LineHeight& out, Resolve& resolve) {
    // A plain number is stored as a factor, so a child that inherits it multiplies by its own font
    // size. A percentage becomes a fixed length that is inherited as it is. Under a 20 px parent,
    // a 10 px child gets 15 from a factor of 1.5 but 30 from 150%.
    float value = 0;
    if (property.unit == Unit::NUMBER && finite_number(property, value)) {
        out = {0.0f, true, value};
    } else if (property.unit == Unit::PERCENT && finite_number(property, value)) {
        out = {0.0f, false, 0.0f};
        resolve.line_height_percent = true;
        resolve.line_height_percent_value = value;
        return true;
    } else if (pixels(property, resolve, value)) {
        out = {value, false, 0.0f};
    } else {
        return false;
    }
    // Cancels a percentage seen earlier in the same compute. Without this, a rule's 150% would
    // overwrite a local 20px when compute finishes the line height.
    resolve.line_height_percent = false;
    return true;
}

bool number(const Property& property, float& out, Resolve&) {
    return property.unit == Unit::NUMBER && finite_number(property, out);
}

bool colour(const Property& property, Colourb& out, Resolve&) {
    return property.unit == Unit::COLOUR && property.value.GetInto(out);
}

// Strings whatever their unit (font-family comes from code without one).
bool text(const Property& property, String& out, Resolve&) {
    return property.value.GetType() == Variant::STRING && property.value.GetInto(out);
}

// Keywords 0 to 3 are cast straight to Nav::Type, so the numbering of both must agree. A string
// that is not such a keyword is taken as the id of the target.
bool nav(const Property& property, Style::Nav& out, Resolve&) {
    int keyword = 0;
    if (property.unit == Unit::KEYWORD && property.value.GetInto(keyword) && keyword >= 0 && keyword <= 3) {
        out = {static_cast<Style::Nav::Type>(keyword), String()};
        return true;
    }
    if (property.value.GetType() == Variant::STRING) {
        out = {Style::Nav::Id, property.value.Get<String>()};
        return true;
    }
    return false;
}

bool transform(const Property& property, TransformPtr& out, Resolve&) {
    if (property.unit != Unit::TRANSFORM) {
        return false;
    }
    if (property.value.GetType() == Variant::NONE) {
        out.reset();
        return true;
    }
    return property.value.GetInto(out);
}

bool font_weight(const Property& property, Style::FontWeight& out, Resolve&) {
    int weight = 0;
    if ((property.unit != Unit::KEYWORD && property.unit != Unit::NUMBER) || !property.value.GetInto(weight) ||
        weight < 1 || weight > 1000) {
        return false;
    }
    out = static_cast<Style::FontWeight>(weight);
    return true;
}

template <typename Enum, int count>
bool keyword(const Property& property, Enum& out, Resolve&) {
    int value = 0;
    if (property.unit != Unit::KEYWORD || !property.value.GetInto(value) || value < 0 || value >= count) {
        return false;
    }
    out = static_cast<Enum>(value);
    return true;
}

// The second argument is how many keyword numbers are accepted: 14 takes 0 to 13. The enum must
// follow the keyword numbering, and a value added at its end is refused until the count here is
// raised.
constexpr auto display = keyword<Style::Display, 14>;
constexpr auto position = keyword<Style::Position, 4>;
constexpr auto box_sizing = keyword<Style::BoxSizing, 2>;
constexpr auto overflow = keyword<Style::Overflow, 4>;
constexpr auto visibility = keyword<Style::Visibility, 2>;
constexpr auto font_style = keyword<Style::FontStyle, 2>;
constexpr auto text_align = keyword<Style::TextAlign, 4>;
constexpr auto text_transform = keyword<Style::TextTransform, 4>;
constexpr auto white_space = keyword<Style::WhiteSpace, 5>;
constexpr auto word_break = keyword<Style::WordBreak, 3>;
constexpr auto drag = keyword<Style::Drag, 5>;
constexpr auto tab_index = keyword<Style::TabIndex, 2>;
constexpr auto focus = keyword<Style::Focus, 2>;
constexpr auto pointer_events = keyword<Style::PointerEvents, 2>;
constexpr auto align_items = keyword<Style::AlignItems, 5>;
constexpr auto flex_direction = keyword<Style::FlexDirection, 4>;
constexpr auto justify_content = keyword<Style::JustifyContent, 6>;

// Every property: its id, its member of ComputedValues and how its values resolve.
#define RML_COMPUTED_PROPERTIES(X)                                         \
    X(MarginTop, margin_top, length_percent_auto)                          \
    X(MarginRight, margin_right, length_percent_auto)                      \
    X(MarginBottom, margin_bottom, length_percent_auto)                    \
    X(MarginLeft, margin_left, length_percent_auto)                        \
    X(PaddingTop, padding_top, length_percent)                             \
    X(PaddingRight, padding_right, length_percent)                         \
    X(PaddingBottom, padding_bottom, length_percent)                       \
    X(PaddingLeft, padding_left, length_percent)                           \
    X(BorderTopWidth, border_top_width, length)                            \
    X(BorderRightWidth, border_right_width, length)                        \
    X(BorderBottomWidth, border_bottom_width, length)                      \
    X(BorderLeftWidth, border_left_width, length)                          \
    X(BorderTopColor, border_top_color, colour)                            \
    X(BorderRightColor, border_right_color, colour)                        \
    X(BorderBottomColor, border_bottom_color, colour)                      \
    X(BorderLeftColor, border_left_color, colour)                          \
    X(BorderTopLeftRadius, border_top_left_radius, length_percent)         \
    X(BorderTopRightRadius, border_top_right_radius, length_percent)       \
    X(BorderBottomRightRadius, border_bottom_right_radius, length_percent) \
    X(BorderBottomLeftRadius, border_bottom_left_radius, length_percent)   \
    X(Display, display, display)                                           \
    X(Position, position, position)                                        \
    X(Top, top, length_percent_auto)                                       \
    X(Right, right, length_percent_auto)                                   \
    X(Bottom, bottom, length_percent_auto)                                 \
    X(Left, left, length_percent_auto)                                     \
    X(BoxSizing, box_sizing, box_sizing)                                   \
    X(Width, width, length_percent_auto)                                   \
    X(MinWidth, min_width, length_percent)                                 \
    X(MaxWidth, max_width, length_percent_none)                            \
    X(Height, height, length_percent_auto)                                 \
    X(MinHeight, min_height, length_percent)                               \
    X(MaxHeight, max_height, length_percent_none)                          \
    X(LineHeight, line_height, line_height)                                \
    X(OverflowX, overflow_x, overflow)                                     \
    X(OverflowY, overflow_y, overflow)                                     \
    X(Visibility, visibility, visibility)                                  \
    X(BackgroundColor, background_color, colour)                           \
    X(Color, color, colour)                                                \
    X(ImageColor, image_color, colour)                                     \
    X(Opacity, opacity, number)                                            \
    X(FontFamily, font_family, text)                                       \
    X(FontStyle, font_style, font_style)                                   \
    X(FontWeight, font_weight, font_weight)                                \
    X(FontSize, font_size, font_size)                                      \
    X(LetterSpacing, letter_spacing, length)                               \
    X(TextAlign, text_align, text_align)                                   \
    X(TextTransform, text_transform, text_transform)                       \
    X(WhiteSpace, white_space, white_space)                                \
    X(WordBreak, word_break, word_break)                                   \
    X(Cursor, cursor, text)                                                \
    X(Drag, drag, drag)                                                    \
    X(TabIndex, tab_index, tab_index)                                      \
    X(Focus, focus, focus)                                                 \
    X(PointerEvents, pointer_events, pointer_events)                       \
    X(NavUp, nav_up, nav)                                                  \
    X(NavRight, nav_right, nav)                                            \
    X(NavDown, nav_down, nav)                                              \
    X(NavLeft, nav_left, nav)                                              \
    X(Transform, transform, transform)                                     \
    X(RowGap, row_gap, length_percent)                                     \
    X(ColumnGap, column_gap, length_percent)                               \
    X(AlignItems, align_items, align_items)                                \
    X(FlexBasis, flex_basis, length_percent_auto)                          \
    X(FlexDirection, flex_direction, flex_direction)                       \
    X(FlexGrow, flex_grow, number)                                         \
    X(FlexShrink, flex_shrink, number)                                     \
    X(JustifyContent, justify_content, justify_content)

// A value that does not resolve leaves what was there: the rules' value under a
// local one, else the inherited or initial value.
void apply(PropertyId id, const Property& property, ComputedValues& values, Resolve& resolve) {
    // One case per row of the table above, so a property missing from that table is silently
    // ignored here, and is neither inherited nor compared.
    switch (id) {
#define RML_APPLY(id_name, member, resolver) \
    case PropertyId::id_name: resolver(property, values.member, resolve); break;
        RML_COMPUTED_PROPERTIES(RML_APPLY)
#undef RML_APPLY
    default: break;
    }
}

PropertyIdSet changed_between(const ComputedValues& before, const ComputedValues& after) {
    PropertyIdSet changed;
#define RML_COMPARE(id_name, member, resolver) \
    if (!(before.member == after.member)) {    \
        changed.Insert(PropertyId::id_name);   \
    }
    RML_COMPUTED_PROPERTIES(RML_COMPARE)
#undef RML_COMPARE
    return changed;
}

void inherit(const ComputedValues& parent, ComputedValues& values) {
    const PropertyIdSet& inherited = StyleSheetSpecification::GetRegisteredInheritedProperties();
#define RML_INHERIT(id_name, member, resolver)     \
    if (inherited.Contains(PropertyId::id_name)) { \
        values.member = parent.member;             \
    }
    RML_COMPUTED_PROPERTIES(RML_INHERIT)
#undef RML_INHERIT
}

#undef RML_COMPUTED_PROPERTIES

// Later layers overwrite earlier ones: initial values, inherited ones, the definition's rules,
// then local properties. The order of properties within a layer does not matter, since each writes
// its own member and only line-height needs another result, the font size, which is why it is
// finished after the loops. Without a parent, a percentage font-size refers to the default in
// Resolve.
ComputedValues compute(const Element& element, const ElementDefinition* definition, const ComputedValues* parent,
                       float ratio) {
    static const ComputedValues initial;
    ComputedValues values = initial;
    Resolve resolve;
    resolve.ratio = ratio;
    if (parent != nullptr) {
        inherit(*parent, values);
        resolve.parent_font_size = parent->font_size;
    }
    if (definition != nullptr) {
        for (const auto& [id, property] : definition->GetProperties()) {
            apply(id, property, values, resolve);
        }
    }
    for (const auto& [id, property] : element.GetLocalStyleProperties()) {
        apply(id, property, values, resolve);
    }
    // With a font size of 20, 150% gives 30. The number branch also runs for an inherited factor,
    // so the value copied from the parent is replaced by one based on this element's font size. An
    // inherited length or percentage result matches neither branch and stays.
    if (resolve.line_height_percent) {
        values.line_height.value = values.font_size * resolve.line_height_percent_value / 100.0f;
    } else if (values.line_height.is_number) {
        values.line_height.value = values.font_size * values.line_height.number;
    }
    // Clamped once all layers are in, so the resolvers need not check ranges: an opacity of 1.7
    // ends as 1, a negative flex factor as 0.
    values.opacity = std::fmin(std::fmax(values.opacity, 0.0f), 1.0f);
    values.flex_grow = std::fmax(values.flex_grow, 0.0f);
    values.flex_shrink = std::fmax(values.flex_shrink, 0.0f);
    return values;
}

// Visits parents before children with a stack of its own, so a deep tree does not use up the call
// stack. Children are pushed last to first, so the first is visited first. The visitor must not
// remove elements, as the stack holds plain pointers.
template <typename Visit>
void for_subtree(Element& top, Visit visit) {
    std::vector<Element*> pending{&top};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        visit(*element);
        for (int i = element->GetNumChildren(true) - 1; i >= 0; i--) {
            pending.push_back(element->GetChild(i));
        }
    }
}

} // namespace

// Stops at the first element already pending, which relies on the rule that everything above a
// pending element is pending too. Callers raise the element's own flag themselves and start from
// its parent; starting from the element after raising its flag would stop at once and leave the
// ancestors unmarked.
void ElementStyle::MarkPendingUpward(Element* element) {
    while (element != nullptr && !element->style_pending_) {
        element->style_pending_ = true;
        element = element->parent_;
    }
}

// Asks the sheet how far a change of this feature can reach and marks no more than that. With no
// sheet, or no reach, nothing is marked and the count stays as it is. For the element alone, only
// the definition is marked; its values are computed again only if the new lookup yields another
// definition.
void ElementStyle::MarkFeature(Element& element, char kind, const String& name) {
    const StyleSheet* sheet = SheetOf(element);
    if (sheet == nullptr) {
        return;
    }
    switch (sheet->GetReach(style::MakeFeatureKey(kind, name))) {
    case StyleSheet::Reach::None: return;
    case StyleSheet::Reach::Element:
        element.definition_dirty_ = true;
        element.style_pending_ = true;
        MarkPendingUpward(element.parent_);
        bump_epoch();
        return;
    case StyleSheet::Reach::Subtree: MarkSubtreeDefinition(element); return;
    }
}

// Every element below gets its pending flag directly in the walk, so only the ancestors of the top
// one are left to mark afterwards.
void ElementStyle::MarkSubtreeDefinition(Element& element) {
    for_subtree(element, [](Element& e) {
        e.definition_dirty_ = true;
        e.computed_dirty_ = true;
        e.style_pending_ = true;
    });
    MarkPendingUpward(element.parent_);
    bump_epoch();
}

void ElementStyle::MarkComputed(Element& element) {
    element.computed_dirty_ = true;
    element.style_pending_ = true;
    MarkPendingUpward(element.parent_);
    bump_epoch();
}

void ElementStyle::MarkSubtreeComputed(Element& element) {
    for_subtree(element, [](Element& e) {
        e.computed_dirty_ = true;
        e.style_pending_ = true;
    });
    MarkPendingUpward(element.parent_);
    bump_epoch();
}

// Lets a walk from the top down carry the sheet along instead of searching for the owner document
// at each element. A document switches to its own sheet, even a null one, for itself and what lies
// below it; other elements keep the one from above.
const StyleSheet* ElementStyle::SheetAt(const Element& element, const StyleSheet* above) {
    if (!element.is_document_) {
        return above;
    }
    return static_cast<const ElementDocument&>(element).style_sheet.get();
}

const StyleSheet* ElementStyle::SheetOf(const Element& element) {
    const ElementDocument* document = element.GetOwnerDocument();
    return document != nullptr ? document->style_sheet.get() : nullptr;
}

float ElementStyle::RatioOf(const Element& element) {
    const Context* context = element.GetContext();
    return context != nullptr ? context->GetDensityIndependentPixelRatio() : 1.0f;
}

// Refreshes only the rule lookup, for callers that need the definition but not the values. When
// the definition changed, the values are left marked for later, and the count moves on so that
// EnsureComputed does not trust its last check.
void ElementStyle::EnsureDefinition(const Element& element) {
    if (!element.definition_dirty_) {
        return;
    }
    const StyleSheet* sheet = element.is_text_ ? nullptr : SheetOf(element);
    SharedPtr<const ElementDefinition> definition = sheet != nullptr ? sheet->GetElementDefinition(element) : nullptr;
    element.definition_dirty_ = false;
    if (definition != element.definition_) {
        element.definition_ = std::move(definition);
        element.computed_dirty_ = true;
        bump_epoch();
    }
}

// The parent's computed_ must already be up to date, because inherited values are copied from it.
// Text elements get no definition of their own and live on inherited and local values. The sheet
// and ratio come from the caller, which finds them once per walk.
void ElementStyle::UpdateElement(const Element& element, const StyleSheet* sheet, float ratio) {
    if (element.definition_dirty_) {
        SharedPtr<const ElementDefinition> definition =
            sheet != nullptr && !element.is_text_ ? sheet->GetElementDefinition(element) : nullptr;
        element.definition_dirty_ = false;
        if (definition != element.definition_) {
            element.definition_ = std::move(definition);
            element.computed_dirty_ = true;
        }
    }
    if (!element.computed_dirty_) {
        return;
    }
    const Element* parent = element.parent_;
    ComputedValues values =
        compute(element, element.definition_.get(), parent != nullptr ? &parent->computed_ : nullptr, ratio);
    const PropertyIdSet changed = changed_between(element.computed_, values);
    element.computed_ = std::move(values);
    // The new values are stored and the flag is lowered before anyone is notified. A handler
    // therefore reads the new style, and a mark it makes on this element is not wiped out
    // afterwards.
    element.computed_dirty_ = false;
    if (changed.Empty()) {
        return;
    }
    // Only a change to an inherited property can alter what the children compute, so other changes
    // stop at this element. The children pass it on in the same way when their turn comes, level
    // by level.
    if (!(changed & StyleSheetSpecification::GetRegisteredInheritedProperties()).Empty()) {
        for (const ElementPtr& child : element.children_) {
            child->computed_dirty_ = true;
            child->style_pending_ = true;
        }
        // When EnsureComputed led here, this element and its ancestors may not be pending. Without
        // the flags, the next Update would stop above the children just marked and never reach
        // them.
        MarkPendingUpward(const_cast<Element*>(&element));
        bump_epoch();
    }
    LayoutEngine::OnStyleChange(const_cast<Element&>(element), changed);
    const_cast<Element&>(element).OnPropertyChange(changed);
}

// An unchanged count means nothing was marked since the last check, so the usual call costs one
// comparison. Otherwise the whole chain of ancestors is examined, since a dirty element anywhere
// above may change inherited values. Siblings and descendants are left for Update.
void ElementStyle::EnsureComputed(const Element& element) {
    if (element.style_checked_epoch_ == current_epoch()) {
        return;
    }
    const auto chain_dirty = [&](std::vector<const Element*>* chain) {
        bool dirty = false;
        for (const Element* walk = &element; walk != nullptr; walk = walk->parent_) {
            dirty = dirty || walk->definition_dirty_ || walk->computed_dirty_;
            if (chain != nullptr) {
                chain->push_back(walk);
            }
        }
        return dirty;
    };
    std::vector<const Element*> chain;
    if (chain_dirty(&chain)) {
        // From the top down, so every element computes from an up-to-date parent.
        EventDispatcher::HoldReleases hold;
        const Element* top = chain.back();
        const float ratio = top->context_ != nullptr ? top->context_->GetDensityIndependentPixelRatio() : 1.0f;
        const StyleSheet* sheet = nullptr;
        for (std::size_t i = chain.size(); i-- > 0;) {
            sheet = SheetAt(*chain[i], sheet);
            UpdateElement(*chain[i], sheet, ratio);
        }
        // A change handler may have marked the chain again.
        if (chain_dirty(nullptr)) {
            // Returning without recording the count makes the next call look at the chain again
            // instead of taking it as up to date.
            return;
        }
    }
    // Read again here, after the updates, since they may have moved the count on themselves; the
    // value from the start would make the next call repeat the check for nothing.
    element.style_checked_epoch_ = current_epoch();
}

// Goes down only through pending elements, so untouched branches cost nothing. Each element is met
// twice: once on the way in, to be updated before its children, and once on the way out, to settle
// its pending flag. Handlers run in between and may move elements or mark new ones, hence the
// checks on every step.
void ElementStyle::Update(Element& root) {
    if (!root.style_pending_) {
        return;
    }
    struct Step {
        Element* element;
        Element* parent; // where the element was when the step was planned
        const StyleSheet* sheet;
        bool leaving;
    };
    EventDispatcher::HoldReleases hold;
    const float ratio = RatioOf(root);
    std::vector<Step> steps{{&root, root.parent_, SheetOf(root), false}};
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        Element& element = *step.element;
        if (element.parent_ != step.parent) {
            continue; // moved meanwhile; it was marked where it went
        }
        if (step.leaving) {
            // Pending stays only for what change handlers marked meanwhile.
            bool pending = element.definition_dirty_ || element.computed_dirty_;
            for (const ElementPtr& child : element.children_) {
                pending = pending || child->style_pending_;
            }
            // The children have had their turn, so a child still pending was marked after it was
            // left. This element must then stay pending as well, or the next Update would stop
            // here and miss that child.
            element.style_pending_ = pending;
            continue;
        }
        if (!element.style_pending_) {
            continue;
        }
        const StyleSheet* sheet = SheetAt(element, step.sheet);
        UpdateElement(element, sheet, ratio);
        // Pushed before the children so that it is popped after them and everything planned below
        // them.
        steps.push_back({&element, step.parent, step.sheet, true});
        // Read after UpdateElement, so children it has just flagged are included. They are pushed
        // last to first to be handled in order, and they receive this element's sheet, which
        // differs from the step's when the element is a document.
        for (std::size_t i = element.children_.size(); i-- > 0;) {
            Element* child = element.children_[i].get();
            if (child->style_pending_) {
                steps.push_back({child, &element, sheet, false});
            }
        }
    }
}

} // namespace Rml
