/*
 * Turns styled elements into boxes. LayoutEngine::Update walks down from the root through the
 * elements flagged pending and hands the dirty ones to a Formatter, whose Format sizes a box and
 * whose LayoutContent arranges the children, as a flex row or column or as stacked blocks and
 * lines of text, calling Format again for nested boxes. Absolute and fixed boxes wait in a shared
 * list until the box they are placed against has its final size. The results are written into the
 * elements as a box, an offset from the parent's border box and scroll sizes, which the Element
 * getters at the end read. Style changes have to set the flags through MarkDirty before Update,
 * which does nothing for a root with neither flag.
 */
#include "LayoutEngine.hpp"

#include "font/FontDatabase.hpp"

#include "render/ElementRenderer.hpp"
#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Rml {

// An absolutely placed box waiting for its containing block. Outside the
// file's unnamed namespace, since the engine's formatter holds a list of them.
struct LayoutAbsolute {
    Element* element;
    Element* containing_block; // null for a fixed box
    Vector2f static_position;  // border box from the parent's border box, where the flow was
};

namespace {

using Absolute = LayoutAbsolute;

using Style::ComputedValues;
using Style::Display;
using Style::Overflow;
using Style::Position;

// Being finite, it comes through size_or_zero unchanged, where an infinity would turn into 0.
constexpr float unbounded = 1e9f; // an available width without limit
// Layout recurses once per nested box; boxes nested deeper than this are left
// out (laid out empty) so a runaway document cannot exhaust the thread's stack.
constexpr int max_layout_depth = 256;

// Negative and non-finite sizes lay out as 0.
float size_or_zero(float value) {
    // NaN and both infinities fail isfinite, so callers can pass the result of any subtraction,
    // such as a width less its edges, without checking it first.
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}
// Unlike size_or_zero this lets negative numbers through, which margins and insets such as left
// and top may have.
float finite_or_zero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

// A percentage of an indefinite base (negative) gives nothing.
std::optional<float> resolve(const Style::LengthPercentageAuto& length, float base) {
    // Nothing means the caller has to find the size itself, while 0 is a real size. 50% of a base
    // of 300 gives 150; 50% of a base of -1 gives nothing, the same as auto.
    switch (length.type) {
    case Style::LengthPercentageAuto::Auto: return std::nullopt;
    case Style::LengthPercentageAuto::Length: return finite_or_zero(length.value);
    case Style::LengthPercentageAuto::Percentage:
        if (base < 0.0f) {
            return std::nullopt;
        }
        return finite_or_zero(length.value * base / 100.0f);
    }
    return std::nullopt;
}

// For values that have no auto, such as padding, gaps and minimum sizes: a percentage of an
// indefinite base comes out as 0, which leaves them without effect.
float resolve(const Style::LengthPercentage& length, float base) {
    if (length.type == Style::LengthPercentage::Percentage) {
        return base < 0.0f ? 0.0f : finite_or_zero(length.value * base / 100.0f);
    }
    return finite_or_zero(length.value);
}

// Used for the maximum sizes. Nothing means no limit, so make_sizing then leaves its maximum at
// unbounded; returning 0 here would squeeze the box to nothing.
std::optional<float> resolve(const Style::LengthPercentageNone& length, float base) {
    if (length.type == Style::LengthPercentageNone::None ||
        (length.type == Style::LengthPercentageNone::Percentage && base < 0.0f)) {
        return std::nullopt;
    }
    return length.type == Style::LengthPercentageNone::Percentage ? finite_or_zero(length.value * base / 100.0f)
                                                                  : finite_or_zero(length.value);
}

// These boxes share lines with text. In FlowChildren a plain Inline box is opened and its children
// join the line, while the others are laid out on their own and set on the line whole.
bool is_inline_level(Display display) {
    return display == Display::Inline || display == Display::InlineBlock || display == Display::InlineFlex ||
           display == Display::InlineTable;
}
bool is_flex(Display display) {
    return display == Display::Flex || display == Display::InlineFlex;
}
// Such boxes take no room among their siblings: the flow and flex code queue them in the absolutes
// list, and MaxContentWidth passes over them.
bool is_out_of_flow(const ComputedValues& values) {
    return values.position == Position::Absolute || values.position == Position::Fixed;
}

// An element's box before its content is laid out: edges resolved, sizes of
// the content box (none for auto) and their limits.
struct Sizing {
    // Holds margins, borders and padding from make_sizing on. The content size is filled in later,
    // first the width and then the height.
    Box box;
    // Already reduced by padding and border for border-box elements, so these are compared with
    // the limits below and with measured content directly.
    std::optional<float> width, height;
    float min_width = 0, max_width = unbounded, min_height = 0, max_height = unbounded;
    // An auto margin is held as 0 in the box and flagged here; Format and FlexChildren decide
    // afterwards whether free space goes to it.
    bool auto_margin[4] = {false, false, false, false}; // top, right, bottom, left

    float horizontal_edges() const {
        return box.GetEdge(BoxArea::Padding, BoxEdge::Left) + box.GetEdge(BoxArea::Padding, BoxEdge::Right) +
               box.GetEdge(BoxArea::Border, BoxEdge::Left) + box.GetEdge(BoxArea::Border, BoxEdge::Right);
    }
    float vertical_edges() const {
        return box.GetEdge(BoxArea::Padding, BoxEdge::Top) + box.GetEdge(BoxArea::Padding, BoxEdge::Bottom) +
               box.GetEdge(BoxArea::Border, BoxEdge::Top) + box.GetEdge(BoxArea::Border, BoxEdge::Bottom);
    }
    float horizontal_margins() const {
        return box.GetEdge(BoxArea::Margin, BoxEdge::Left) + box.GetEdge(BoxArea::Margin, BoxEdge::Right);
    }
    float vertical_margins() const {
        return box.GetEdge(BoxArea::Margin, BoxEdge::Top) + box.GetEdge(BoxArea::Margin, BoxEdge::Bottom);
    }
    // The minimum is applied last and wins over a smaller maximum: w = 50 with a maximum of 100
    // and a minimum of 200 gives 200.
    float clamp_width(float w) const { return std::max(std::min(w, max_width), min_width); }
    float clamp_height(float h) const { return std::max(std::min(h, max_height), min_height); }
};

Sizing make_sizing(const Element& element, const ComputedValues& v, Vector2f cb) {
    Sizing s;
    // The arrays follow the order top, right, bottom, left, because the loop index is cast
    // straight to BoxEdge and is also the index into auto_margin.
    const Style::LengthPercentageAuto* margins[4] = {&v.margin_top, &v.margin_right, &v.margin_bottom, &v.margin_left};
    const Style::LengthPercentage* paddings[4] = {&v.padding_top, &v.padding_right, &v.padding_bottom, &v.padding_left};
    const float borders[4] = {v.border_top_width, v.border_right_width, v.border_bottom_width, v.border_left_width};
    for (int edge = 0; edge < 4; edge++) {
        // Margins and padding of every side are percentages of the containing block's width.
        const std::optional<float> margin = resolve(*margins[edge], cb.x);
        s.auto_margin[edge] = margins[edge]->type == Style::LengthPercentageAuto::Auto;
        s.box.SetEdge(BoxArea::Margin, static_cast<BoxEdge>(edge), margin.value_or(0.0f));
        s.box.SetEdge(BoxArea::Padding, static_cast<BoxEdge>(edge), size_or_zero(resolve(*paddings[edge], cb.x)));
        s.box.SetEdge(BoxArea::Border, static_cast<BoxEdge>(edge), size_or_zero(borders[edge]));
    }
    const bool border_box = v.box_sizing == Style::BoxSizing::BorderBox;
    const float h_edges = border_box ? s.horizontal_edges() : 0.0f;
    const float v_edges = border_box ? s.vertical_edges() : 0.0f;
    // Floors twice: a negative size counts as 0 before the edges come off, and the result cannot
    // go below 0. With border-box, a width of 200, padding of 10 and borders of 2 on both sides
    // leave 200 - 24 = 176; with content-box the edges passed are 0 and 200 stays.
    const auto content = [](float size, float edges) { return size_or_zero(size_or_zero(size) - edges); };
    if (const auto w = resolve(v.width, cb.x)) {
        s.width = content(*w, h_edges);
    }
    if (const auto h = resolve(v.height, cb.y)) {
        s.height = content(*h, v_edges);
    }
    // The limits go through the same box-sizing subtraction as the sizes, so that clamp_width and
    // clamp_height compare content with content.
    s.min_width = content(resolve(v.min_width, cb.x), h_edges);
    s.min_height = content(resolve(v.min_height, cb.y), v_edges);
    if (const auto w = resolve(v.max_width, cb.x)) {
        s.max_width = content(*w, h_edges);
    }
    if (const auto h = resolve(v.max_height, cb.y)) {
        s.max_height = content(*h, v_edges);
    }
    // Images and icons take the size their source gives where the style gives none,
    // keeping its aspect ratio when only one side is given.
    Vector2f intrinsic;
    // A height given as a percentage of an unknown height did not resolve above, so it counts as
    // not given here. For a source of 200 by 100 and a style height of 50, the width becomes 50 *
    // 200 / 100 = 100. The checks against 0 below avoid a division by zero and fall back to the
    // source's own side.
    if ((!s.width || !s.height) && render::IntrinsicSize(element, intrinsic)) {
        if (!s.width && !s.height) {
            s.width = intrinsic.x;
            s.height = intrinsic.y;
        } else if (!s.width) {
            s.width = intrinsic.y > 0.0f ? *s.height * intrinsic.x / intrinsic.y : intrinsic.x;
        } else {
            s.height = intrinsic.x > 0.0f ? *s.width * intrinsic.y / intrinsic.x : intrinsic.y;
        }
    }
    return s;
}

const ComputedValues& values_of(const Element& element) {
    return element.GetComputedValues();
}

// The text as white-space and text-transform leave it. Collapsible white space
// becomes single spaces; kept line feeds stay.
String prepare_text(const String& text, const ComputedValues& v) {
    // The two questions are separate because Preline answers them differently from the rest: its
    // spaces collapse, yet its line feeds stay.
    const bool collapse_spaces = v.white_space != Style::WhiteSpace::Pre && v.white_space != Style::WhiteSpace::Prewrap;
    const bool keep_breaks = v.white_space != Style::WhiteSpace::Normal && v.white_space != Style::WhiteSpace::Nowrap;
    String out;
    out.reserve(text.size());
    bool word_start = true;
    for (const char raw : text) {
        char c = raw;
        // Dropped in every mode, so a carriage return followed by a line feed counts as one line
        // feed.
        if (c == '\r') {
            continue;
        }
        if (c == '\n' && !keep_breaks) {
            c = ' ';
        }
        if (c == '\t' && collapse_spaces) {
            c = ' ';
        }
        // A space at the very start of the text is kept, since this function cannot see what
        // stands before it on the line. AddText drops it later if the line already ends in a space
        // or has just begun.
        if (collapse_spaces && c == ' ' && !out.empty() && (out.back() == ' ' || out.back() == '\n')) {
            continue;
        }
        // A space before a kept line feed gives way to it, so "a \nb" becomes "a\nb". When line
        // feeds are not kept, they were turned into spaces above and do not get here.
        if (collapse_spaces && c == '\n' && !out.empty() && out.back() == ' ') {
            out.back() = '\n';
            continue;
        }
        // Case changes touch ASCII letters alone; the bytes of other UTF-8 characters pass through
        // as they are.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        switch (v.text_transform) {
        case Style::TextTransform::Uppercase:
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            }
            break;
        case Style::TextTransform::Lowercase:
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + 32);
            }
            break;
        case Style::TextTransform::Capitalize:
            if (word_start && c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            }
            break;
        case Style::TextTransform::None: break;
        }
        // Decides whether Capitalize raises the next letter. A hyphen starts a word and an
        // apostrophe does not, so "well-known" becomes "Well-Known" but "don't" becomes "Don't".
        // Bytes from 0x80 up count as part of a word.
        word_start =
            c == ' ' || c == '\n' || c == '\t' || (!letter && static_cast<unsigned char>(c) < 0x80 && c != '\'');
        out += c;
    }
    return out;
}

font::Font font_of(const ComputedValues& v) {
    return font::Resolve(v.font_family, v.font_style, v.font_weight, v.font_size);
}

// Above and below the baseline of a text's inline box: the face's ascent and
// descent with half the leading on each side.
void text_extent(const ComputedValues& v, const font::Font& font, float& above, float& below, float& ascent) {
    const font::Metrics metrics = font::GetMetrics(font);
    // With a line height of 20, an ascent of 12 and a descent of 4, half the leading is 2, so
    // above is 14 and below is 6, together the line height again. A line height smaller than the
    // face makes this negative and lets lines overlap.
    const float half_leading = (size_or_zero(v.line_height.value) - (metrics.ascent + metrics.descent)) / 2.0f;
    ascent = metrics.ascent;
    above = metrics.ascent + half_leading;
    below = metrics.descent + half_leading;
}

bool wraps(const ComputedValues& v) {
    return v.white_space == Style::WhiteSpace::Normal || v.white_space == Style::WhiteSpace::Prewrap ||
           v.white_space == Style::WhiteSpace::Preline;
}

// Offsets of children count from the parent's border box while the formatting code works in
// content box coordinates; adding this converts from one to the other.
Vector2f content_origin(const Box& box) {
    return box.GetPosition(BoxArea::Content);
}

struct Extent {
    float width = 0;  // right edge of what the content placed, from the content box
    float height = 0; // bottom edge of the last box or line
};

// The root and documents count as positioned whatever their style says, so the search in
// ContainingBlockOf goes no further up than the document.
bool is_positioned(const Element& element, const ComputedValues& v) {
    return v.position != Position::Static || element.GetParentNode() == nullptr ||
           dynamic_cast<const ElementDocument*>(&element) != nullptr;
}

} // namespace

// The state of one layout pass: the viewport, the absolute boxes still waiting and the nesting
// depth. Format is the way in for a box whose parent is being laid out, Relayout for a dirty
// element that Update has found.
class LayoutEngine::Formatter {
public:
    explicit Formatter(Vector2f in_viewport) : viewport(in_viewport) {}

    // A boundary has set lengths for both width and height, so nothing inside it can change its
    // outer size. MarkDirty stops climbing here, and Relayout can redo the content without
    // touching the parent.
    static bool IsBoundary(const Element& element) {
        if (element.parent_ == nullptr || element.is_document_) {
            return true;
        }
        // An element that has not been laid out has no box for Relayout to keep, so the dirty mark
        // has to climb on to its parent.
        if (element.is_text_ || !element.has_layout_) {
            return false;
        }
        // The values as last computed: a change that turns this off marks the parent itself.
        const ComputedValues& v = element.computed_;
        return v.display != Display::None && v.display != Display::Inline &&
               v.width.type == Style::LengthPercentageAuto::Length &&
               v.height.type == Style::LengthPercentageAuto::Length;
    }

    // Resets an element and everything below it to empty boxes. It works through its own stack
    // instead of recursing, as LayoutContent also calls it for subtrees that are already nested
    // too deep.
    static void HideSubtree(Element& element) {
        std::vector<Element*> pending{&element};
        while (!pending.empty()) {
            Element* e = pending.back();
            pending.pop_back();
            e->box_ = Box();
            e->layout_offset_ = {};
            e->scrollbar_size_ = {};
            // With this off, the early return in Format cannot take the emptied box for a valid
            // result, and IsBoundary says no.
            e->has_layout_ = false; // laid out afresh when shown again
            e->layout_dirty_ = false;
            e->layout_pending_ = false;
            if (e->is_text_) {
                static_cast<ElementText*>(e)->lines.clear();
            }
            // Passing true includes the scrollbars, which are children outside the DOM.
            for (int i = 0; i < e->GetNumChildren(true); i++) {
                pending.push_back(e->GetChild(i));
            }
        }
    }

    // Adds up the offsets from the descendant up to, but not including, the ancestor, and so gives
    // the descendant's border box from the ancestor's. Offsets of 10 and 5 on the way give 15.
    // Scrolling is left out. With an ancestor that is not on the way, or null, the sum runs up to
    // the root.
    static Vector2f ChainOffset(const Element* descendant, const Element* ancestor) {
        Vector2f offset;
        for (const Element* walk = descendant; walk != nullptr && walk != ancestor; walk = walk->parent_) {
            offset = offset + walk->layout_offset_;
        }
        return offset;
    }

    void FormatDocument(Element& document) {
        const ComputedValues& v = values_of(document);
        if (v.display == Display::None) {
            HideSubtree(document);
            return;
        }
        // The viewport serves as both containing block and available width. The document is not
        // shrunk to its content, so an auto width fills the viewport.
        Format(document, viewport, viewport.x, false, std::nullopt, std::nullopt);
        // No parent flow positions a document, so its own margins are its offset.
        document.layout_offset_ = {document.box_.GetEdge(BoxArea::Margin, BoxEdge::Left),
                                   document.box_.GetEdge(BoxArea::Margin, BoxEdge::Top)};
        // The document has already placed the boxes that belong to it or to something inside it;
        // what is left are the fixed ones, which are queued with a null containing block.
        PlaceAbsolutes(nullptr);
    }

    // A boundary keeps its box; its content is laid out again.
    void Relayout(Element& element) {
        if (element.is_document_) {
            FormatDocument(element);
            return;
        }
        // The root has no layout of its own: its documents are laid out independently of each
        // other and it takes the size of the viewport. Its flags are cleared by hand, because
        // LayoutContent does not run for it.
        if (element.parent_ == nullptr) {
            for (int i = 0; i < element.GetNumChildren(); i++) {
                FormatDocument(*element.GetChild(i));
            }
            element.box_ = Box(viewport);
            element.layout_dirty_ = element.layout_pending_ = false;
            element.has_layout_ = true;
            return;
        }
        if (values_of(element).display == Display::None) {
            HideSubtree(element);
            return;
        }
        Sizing sizing = make_sizing(element, values_of(element), element.layout_containing_block_);
        // The sizing is made afresh for its limits alone. The element keeps the box it has, in
        // which auto margins and any size forced by a flex parent are already settled; the edges
        // in the new sizing would lose the auto margins.
        sizing.box = element.box_;
        // Handing in the present height as a definite one keeps the outer size, however much the
        // content has grown.
        LayoutContent(element, sizing, element.box_.GetSize().y);
        PlaceAbsolutes(nullptr);
    }

    // Sizes one box and lays out its content. cb is the base for percentages, available the width
    // offered to the margin box, shrink asks for the content's width instead of the full one, and
    // the forced sizes are border box sizes settled by a flex parent. The position is not set
    // here: the caller writes layout_offset_ afterwards.
    void Format(Element& element, Vector2f cb, float available, bool shrink, std::optional<float> forced_width,
                std::optional<float> forced_height) {
        // A size that is not forced is recorded as -1, so that it can be compared with what the
        // last layout was given.
        const float forced[2] = {forced_width.value_or(-1.0f), forced_height.value_or(-1.0f)};
        // The old result holds if nothing below is flagged and every input is exactly equal. A box
        // with layout_escapes_ set is done again regardless: absolute boxes inside it belong to a
        // block further out, and they reach the waiting list again only if its content is walked.
        if (!element.layout_dirty_ && !element.layout_pending_ && element.has_layout_ && !element.layout_escapes_ &&
            element.layout_containing_block_ == cb && element.layout_available_ == available &&
            element.layout_shrink_ == shrink && element.layout_forced_[0] == forced[0] &&
            element.layout_forced_[1] == forced[1]) {
            return; // nothing in it changed, and it is given what it had
        }
        element.layout_available_ = available;
        element.layout_shrink_ = shrink;
        element.layout_forced_[0] = forced[0];
        element.layout_forced_[1] = forced[1];
        const ComputedValues& v = values_of(element);
        Sizing s = make_sizing(element, v, cb);
        element.layout_containing_block_ = cb;
        float content_width = 0.0f;
        if (forced_width) {
            // A forced width skips the limits and auto margins below, since the flex code has
            // dealt with those. A forced 100 with edges of 24 leaves a content width of 76.
            content_width = size_or_zero(*forced_width - s.horizontal_edges());
        } else {
            if (s.width) {
                content_width = *s.width;
            } else if (shrink) {
                const float room = available - s.horizontal_margins() - s.horizontal_edges();
                // MaxContentWidth measures the margin box, so margins and edges come off to leave
                // the content. With a longest line of 180, a room of 120 gives 120 and a room of
                // 400 gives 180.
                const float preferred = MaxContentWidth(element, cb.x) - s.horizontal_margins() - s.horizontal_edges();
                content_width = std::min(preferred, std::max(room, 0.0f));
            } else {
                // An auto width fills what is offered: 400 available, margins of 10 on both sides
                // and edges of 24 leave 356.
                content_width = available - s.horizontal_margins() - s.horizontal_edges();
            }
            content_width = s.clamp_width(size_or_zero(content_width));
            if (!shrink && (s.auto_margin[1] || s.auto_margin[3])) {
                // Auto margins still count as 0 here, so this is the space they can share. With
                // 400 available, a content width of 176 and edges of 24, rest is 200 and two auto
                // margins get 100 each, which centres the box. Without space to spare they stay 0.
                const float rest = available - content_width - s.horizontal_edges() - s.horizontal_margins();
                if (rest > 0.0f) {
                    if (s.auto_margin[1] && s.auto_margin[3]) {
                        s.box.SetEdge(BoxArea::Margin, BoxEdge::Left, rest / 2.0f);
                        s.box.SetEdge(BoxArea::Margin, BoxEdge::Right, rest / 2.0f);
                    } else if (s.auto_margin[3]) {
                        s.box.SetEdge(BoxArea::Margin, BoxEdge::Left, rest);
                    } else {
                        s.box.SetEdge(BoxArea::Margin, BoxEdge::Right, rest);
                    }
                }
            }
        }
        // Left without a value for an auto height, which LayoutContent then takes from the
        // content.
        std::optional<float> content_height;
        if (forced_height) {
            content_height = size_or_zero(*forced_height - s.vertical_edges());
        } else if (s.height) {
            content_height = s.clamp_height(*s.height);
        }
        // The box has to be on the element before its content is laid out: LayoutContent reads the
        // content width from it, and the children read the edges to find the content origin. The
        // height of 0 is a placeholder until the content is known.
        s.box.SetContent({content_width, 0.0f});
        element.box_ = s.box;
        LayoutContent(element, s, content_height);
    }

    // Lays out the children, then settles height, scrollbars and scroll size. Expects element.box_
    // to hold the edges and the content width. An empty content_height means the height follows
    // the content, within the limits of s.
    void LayoutContent(Element& element, const Sizing& s, std::optional<float> content_height) {
        const Depth depth(*this);
        // The depth guard has already counted this level. A box beyond the limit is emptied
        // together with its subtree, and its parent carries on with a box of size 0.
        if (depth.too_deep()) {
            HideSubtree(element);
            return;
        }
        const ComputedValues& v = values_of(element);
        const float content_width = element.box_.GetSize().x;
        const bool scrollable = v.overflow_x != Overflow::Visible || v.overflow_y != Overflow::Visible;
        const bool may_v = v.overflow_y == Overflow::Scroll || v.overflow_y == Overflow::Auto;
        const bool may_h = v.overflow_x == Overflow::Scroll || v.overflow_x == Overflow::Auto;
        // Asked for only where the style allows a bar, because ScrollbarThickness creates the
        // bar's elements when there are none.
        const float v_thickness = may_v ? ScrollbarThickness(element, 0) : 0.0f;
        const float h_thickness = may_h ? ScrollbarThickness(element, 1) : 0.0f;
        // Scroll shows its bar from the start; Auto begins without one and gets it in the loop if
        // the content turns out too large.
        bool v_bar = v.overflow_y == Overflow::Scroll;
        bool h_bar = v.overflow_x == Overflow::Scroll;
        const std::size_t absolutes_before = absolutes.size();
        Extent extent;
        float final_height = 0.0f;
        // A vertical bar narrows the room, which can make text taller or push content past the
        // side, and a horizontal bar takes from the height. Bars are added but not taken away
        // again in this loop, so three attempts cover no bars, one bar and both.
        for (int attempt = 0; attempt < 3; attempt++) {
            // The previous attempt queued the absolute boxes inside this element; dropping them
            // keeps each from being placed twice. Entries queued before this element stay.
            absolutes.resize(absolutes_before);
            // With a content width of 300 and a bar of 12, the children are given 288.
            const float inner_width = size_or_zero(content_width - (v_bar ? v_thickness : 0.0f));
            std::optional<float> inner_height;
            if (content_height) {
                inner_height = size_or_zero(*content_height - (h_bar ? h_thickness : 0.0f));
            }
            extent = is_flex(v.display) ? FlexChildren(element, inner_width, inner_height)
                                        : FlowChildren(element, inner_width, inner_height);
            // An auto height makes room for the horizontal bar below the content: 80 of content
            // and a bar of 10 give 90, before the limits apply.
            final_height =
                content_height ? *content_height : s.clamp_height(extent.height + (h_bar ? h_thickness : 0.0f));
            bool again = false;
            // For an auto height this can come true only when the maximum height cuts the content
            // off. The margin of 0.01 keeps a rounding difference from bringing up a bar.
            if (v.overflow_y == Overflow::Auto && !v_bar && v_thickness > 0.0f &&
                extent.height > final_height - (h_bar ? h_thickness : 0.0f) + 0.01f) {
                v_bar = again = true;
            }
            if (v.overflow_x == Overflow::Auto && !h_bar && h_thickness > 0.0f && extent.width > inner_width + 0.01f) {
                h_bar = again = true;
            }
            if (!again) {
                break;
            }
        }
        // The height is written only now, so children could not read it from the box; they got it,
        // where it was known, through inner_height.
        element.box_.SetContent({content_width, final_height});
        element.scrollbar_size_ = {v_bar ? v_thickness : 0.0f, h_bar ? h_thickness : 0.0f};
        const Box& box = element.box_;
        // Measures the content with its padding, even where that is smaller than the box.
        // GetScrollWidth and GetScrollHeight raise it to the visible size when read.
        element.scroll_size_ = {box.GetEdge(BoxArea::Padding, BoxEdge::Left) + extent.width +
                                    box.GetEdge(BoxArea::Padding, BoxEdge::Right),
                                box.GetEdge(BoxArea::Padding, BoxEdge::Top) + extent.height +
                                    box.GetEdge(BoxArea::Padding, BoxEdge::Bottom)};
        element.has_layout_ = true;
        element.layout_dirty_ = false;
        element.layout_pending_ = false;
        // Comes after the final height is set, since bottom and percentage heights of the boxes
        // placed here are measured against this element's padding box.
        if (is_positioned(element, v)) {
            PlaceAbsolutes(&element);
        }
        // What is still queued belongs to a block further out, so the early return in Format must
        // not skip this element next time.
        element.layout_escapes_ = absolutes.size() > absolutes_before;
        // Runs last, as it reads the scroll size, bar sizes and box set above. Existing bars count
        // too, so that they get hidden after the overflow style has gone back to Visible.
        if (scrollable || element.scrollbars_[0] != nullptr || element.scrollbars_[1] != nullptr) {
            ClampScroll(element);
        }
    }

    // Absolute boxes of this containing block; with null, every one left (their
    // containing blocks lie outside what was laid out, as they were).
    void PlaceAbsolutes(Element* containing_block) {
        // The matching entries are moved out of the shared list first: placing a box lays out its
        // content, which can append to that list and would upset a loop running over it.
        std::vector<Absolute> mine;
        for (std::size_t i = 0; i < absolutes.size();) {
            if (containing_block == nullptr || absolutes[i].containing_block == containing_block) {
                mine.push_back(absolutes[i]);
                absolutes.erase(absolutes.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                i++;
            }
        }
        for (const Absolute& absolute : mine) {
            PlaceAbsolute(absolute);
        }
        if (containing_block == nullptr && !absolutes.empty()) {
            PlaceAbsolutes(nullptr); // fixed boxes found inside the ones just placed
        }
    }

    // The width of the margin box if its lines broke nowhere but at forced breaks. It measures by
    // recursion and changes no element, so it may be asked before the box is laid out. Callers
    // that want the content width take margins and edges off again.
    float MaxContentWidth(Element& element, float cb_width) {
        const Depth depth(*this);
        if (depth.too_deep()) {
            return 0.0f;
        }
        if (element.is_text_) {
            const String text = prepare_text(static_cast<ElementText&>(element).GetText(), values_of(element));
            const font::Font font = font_of(values_of(element));
            float widest = 0.0f;
            std::size_t start = 0;
            // Measures the text line by line at its kept line feeds and keeps the widest. Using <=
            // lets an empty text through once with an empty piece; after the last line start
            // becomes size + 1, which ends the loop.
            while (start <= text.size()) {
                std::size_t end = text.find('\n', start);
                if (end == String::npos) {
                    end = text.size();
                }
                std::string_view piece(text.data() + start, end - start);
                while (!piece.empty() && piece.front() == ' ' &&
                       values_of(element).white_space != Style::WhiteSpace::Pre &&
                       values_of(element).white_space != Style::WhiteSpace::Prewrap) {
                    piece.remove_prefix(1);
                }
                widest = std::max(widest, font::MeasureString(font, piece, values_of(element).letter_spacing));
                start = end + 1;
            }
            return widest;
        }
        const ComputedValues& v = values_of(element);
        if (v.display == Display::None) {
            return 0.0f;
        }
        // The height is passed as unknown, so percentage heights do not resolve and an image with
        // one falls back to its source's size.
        const Sizing s = make_sizing(element, v, {cb_width, -1.0f});
        float content = 0.0f;
        if (s.width) {
            content = *s.width;
        } else {
            const float inner_base = -1.0f; // percentages of an unknown width give nothing here
            if (is_flex(v.display)) {
                const bool row = v.flex_direction == Style::FlexDirection::Row ||
                                 v.flex_direction == Style::FlexDirection::RowReverse;
                int count = 0;
                for (int i = 0; i < element.GetNumChildren(true); i++) {
                    Element& child = *element.GetChild(i);
                    if (child.scroll_part_) {
                        continue;
                    }
                    if (!child.is_text_ &&
                        (values_of(child).display == Display::None || is_out_of_flow(values_of(child)))) {
                        continue;
                    }
                    const float w = MaxContentWidth(child, inner_base);
                    // Items of 40 and 60 with a gap of 10 need 110 in a row, but only 60 in a
                    // column, where they stand one above the other.
                    content = row ? content + w : std::max(content, w);
                    count++;
                }
                if (row && count > 1) {
                    content += resolve(v.column_gap, inner_base) * static_cast<float>(count - 1);
                }
            } else {
                // Inline content adds up in run until a br or a block ends it; each finished run
                // competes with the widest so far. Pieces of 30 and 50, a br and then a piece of
                // 60 give 80.
                float run = 0.0f;
                for (int i = 0; i < element.GetNumChildren(true); i++) {
                    Element& child = *element.GetChild(i);
                    if (child.scroll_part_) {
                        continue;
                    }
                    if (child.is_text_) {
                        run += MaxContentWidth(child, inner_base);
                        continue;
                    }
                    const ComputedValues& cv = values_of(child);
                    if (cv.display == Display::None || is_out_of_flow(cv)) {
                        continue;
                    }
                    if (child.GetTagName() == "br") {
                        content = std::max(content, run);
                        run = 0.0f;
                    } else if (is_inline_level(cv.display)) {
                        run += MaxContentWidth(child, inner_base);
                    } else {
                        content = std::max({content, run, MaxContentWidth(child, inner_base)});
                        run = 0.0f;
                    }
                }
                content = std::max(content, run);
            }
        }
        // The limits apply to the content before the edges and margins are added, the same order
        // as in Format.
        return s.clamp_width(size_or_zero(content)) + s.horizontal_edges() + s.horizontal_margins();
    }

private:
    class Lines;

    // Counts one nesting level for as long as it lives, so every early return gives the level
    // back. LayoutContent and MaxContentWidth share the counter, because both recurse on the same
    // thread's stack.
    struct Depth {
        explicit Depth(Formatter& in_formatter) : formatter(in_formatter) {
            // The count passes this value each time the limit is crossed; the warned flag keeps
            // the log to one message per Formatter, which is one per Update.
            if (++formatter.nesting == max_layout_depth + 1 && !formatter.warned) {
                formatter.warned = true;
                Log::Message(Log::LT_WARNING, "Boxes nested deeper than %d levels are left out of the layout.",
                             max_layout_depth);
            }
        }
        ~Depth() { formatter.nesting--; }
        // A copy would lower the counter twice for one raise.
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        bool too_deep() const { return formatter.nesting > max_layout_depth; }
        Formatter& formatter;
    };

    Extent FlowChildren(Element& element, float width, std::optional<float> height);
    Extent FlexChildren(Element& element, float width, std::optional<float> height);
    void PlaceAbsolute(const Absolute& absolute);

    static Element* ContainingBlockOf(const Element& element) {
        // Null stands for the viewport here. PlaceAbsolute reads it that way, and PlaceAbsolutes
        // leaves such entries until it is called with null.
        if (values_of(element).position == Position::Fixed) {
            return nullptr;
        }
        for (Element* walk = element.parent_; walk != nullptr; walk = walk->parent_) {
            if (is_positioned(*walk, values_of(*walk))) {
                return walk;
            }
        }
        return nullptr;
    }

    // Shifts a laid out box by its insets. It adds to layout_offset_, so the normal position must
    // have been written before. Siblings do not notice the shift, as they are placed from box
    // sizes and not from offsets.
    static void ApplyRelative(Element& element, Vector2f cb) {
        const ComputedValues& v = values_of(element);
        if (v.position != Position::Relative) {
            return;
        }
        const auto left = resolve(v.left, cb.x), right = resolve(v.right, cb.x);
        const auto top = resolve(v.top, cb.y), bottom = resolve(v.bottom, cb.y);
        // Left wins over right and top over bottom. A right of 10 without a left moves the box 10
        // to the left.
        element.layout_offset_.x += left ? *left : (right ? -*right : 0.0f);
        element.layout_offset_.y += top ? *top : (bottom ? -*bottom : 0.0f);
    }

    // The width of the vertical bar (0) or height of the horizontal one (1), as
    // its style gives it; the bar and its parts are made on first need.
    float ScrollbarThickness(Element& element, int which) {
        // A reference into the element, so that a bar made below is kept there and found again by
        // the next layout.
        Element*& bar = element.scrollbars_[which];
        if (bar == nullptr) {
            // The last argument, false, keeps the bar out of the DOM children, so loops that count
            // children without passing true do not meet it.
            bar = element.AppendChild(Factory::InstanceElement(&element, "*",
                                                               which == 0 ? "scrollbarvertical" : "scrollbarhorizontal",
                                                               XMLAttributes()),
                                      false);
            if (bar == nullptr) {
                return 0.0f;
            }
            // The flow, flex and width loops skip children with this mark; without it the bar
            // would be laid out as content.
            bar->scroll_part_ = true;
            // The order matters: ClampScroll takes the parts by index as track, bar and the two
            // arrows.
            for (const char* part : {"slidertrack", "sliderbar", "sliderarrowdec", "sliderarrowinc"}) {
                bar->AppendChild(Factory::InstanceElement(bar, "*", part, XMLAttributes()), false);
            }
        }
        const ComputedValues& v = values_of(*bar);
        // With an unknown base, a percentage or auto thickness resolves to nothing and the bar
        // counts as 0 thick, which hides it.
        const auto thickness = resolve(which == 0 ? v.width : v.height, -1.0f);
        return size_or_zero(thickness.value_or(0.0f));
    }

    Vector2f viewport;
    // Boxes out of the flow, in the order they were met, until their containing block has its
    // size. LayoutContent remembers the length on entry to tell its own entries from earlier ones.
    std::vector<Absolute> absolutes;
    int nesting = 0;
    bool warned = false;
};

// Inline formatting: text, inline boxes and atomic inline boxes in line boxes.
class LayoutEngine::Formatter::Lines {
public:
    // Expected use: add texts, boxes and breaks in document order, call Resolve, then read Finish
    // and Right. in_origin is the content box from the container's border box, in_top the height
    // in the content box at which the first line starts. The container's own font gives the strut,
    // the height for lines that hold nothing but a break or the edges of inline boxes.
    Lines(Element& in_container, float in_width, Vector2f in_origin, float in_top)
        : container(in_container), width(in_width), origin(in_origin), top(in_top) {
        const ComputedValues& v = values_of(container);
        align = v.text_align;
        wrap = wraps(v);
        float ascent = 0;
        text_extent(v, font_of(v), strut_above, strut_below, ascent);
    }

    // Cuts the prepared text into words, runs of spaces and line feeds and pushes them onto the
    // current line. NewLine later writes the finished pieces into text.lines, which is why that
    // list is emptied first.
    void AddText(ElementText& text) {
        const ComputedValues& v = values_of(text);
        const String prepared = prepare_text(text.GetText(), v);
        text.lines.clear();
        text.layout_dirty_ = text.layout_pending_ = false;
        text.has_layout_ = true;
        Note(text);
        const font::Font font = font_of(v);
        float above = 0, below = 0, ascent = 0;
        text_extent(v, font, above, below, ascent);
        const bool keep_spaces = v.white_space == Style::WhiteSpace::Pre || v.white_space == Style::WhiteSpace::Prewrap;
        const bool may_wrap = wraps(v);
        std::size_t i = 0;
        while (i < prepared.size()) {
            const char c = prepared[i];
            if (c == '\n') {
                Break(above, below);
                i++;
                continue;
            }
            std::size_t end = i;
            if (c == ' ') {
                while (end < prepared.size() && prepared[end] == ' ') {
                    end++;
                }
                // last_space belongs to the line and not to the text, so spaces collapse across
                // elements: with "a " in one element and " b" in the next, a single space remains.
                // It is also set at the start of a line, where a collapsible space takes no room.
                if (!keep_spaces && last_space) {
                    i = end;
                    continue;
                }
                const std::string_view run(prepared.data() + i, end - i);
                // Kept spaces go in as Text, so they stay when the line ends; collapsible ones go
                // in as Space, which NewLine trims from the end.
                Push({&text, String(run), font::MeasureString(font, run, v.letter_spacing), above, below, ascent,
                      keep_spaces ? Kind::Text : Kind::Space});
                last_space = !keep_spaces;
                i = end;
                continue;
            }
            while (end < prepared.size() && prepared[end] != ' ' && prepared[end] != '\n') {
                end++;
            }
            const std::string_view word(prepared.data() + i, end - i);
            const float w = font::MeasureString(font, word, v.letter_spacing);
            // The small tolerance keeps a box that was shrunk to exactly its text's width from
            // wrapping its last word over a rounding difference.
            const bool overflows = x + w > width + 0.001f;
            // BreakAll breaks any word that reaches past the end of the line, at the place where
            // it does. BreakWord breaks only a word that would not fit on a line of its own; any
            // other word moves down whole.
            if (may_wrap && overflows &&
                (v.word_break == Style::WordBreak::BreakAll ||
                 (v.word_break == Style::WordBreak::BreakWord && w > width + 0.001f))) {
                PushBroken(text, word, font, v.letter_spacing, above, below, ascent,
                           v.word_break == Style::WordBreak::BreakWord);
            } else {
                // A word too wide for an empty line stays on it and sticks out, as another empty
                // line would be no wider.
                if (may_wrap && HasContent() && overflows) {
                    NewLine(false);
                }
                Push({&text, String(word), w, above, below, ascent, Kind::Text});
            }
            last_space = false;
            i = end;
        }
    }

    // A word broken between its characters where the line ends (break-word
    // starts it on a line of its own); a character wider than a whole line
    // stands alone on it.
    void PushBroken(ElementText& text, std::string_view word, const font::Font& font, float letter_spacing, float above,
                    float below, float ascent, bool own_line) {
        if (own_line && HasContent()) {
            NewLine(false);
        }
        const auto next_character = [](std::string_view rest, std::size_t at) {
            // UTF-8 continuation bytes have the form 10xxxxxx, which is what the mask tests.
            // Skipping them keeps a character of several bytes in one piece.
            at++;
            while (at < rest.size() && (static_cast<unsigned char>(rest[at]) & 0xC0) == 0x80) {
                at++;
            }
            return at;
        };
        std::string_view rest = word;
        while (!rest.empty()) {
            std::size_t cut = 0;
            for (std::size_t at = next_character(rest, 0);; at = next_character(rest, at)) {
                if (x + font::MeasureString(font, rest.substr(0, at), letter_spacing) > width + 0.001f) {
                    break;
                }
                cut = at;
                if (at >= rest.size()) {
                    break;
                }
            }
            // Not even one character fits. If the line has content, the same rest is tried on a
            // fresh line; if it has none, one character is taken anyway, so the loop always moves
            // forward.
            if (cut == 0) {
                if (HasContent()) {
                    NewLine(false);
                    continue;
                }
                cut = next_character(rest, 0);
            }
            const std::string_view piece = rest.substr(0, cut);
            Push({&text, String(piece), font::MeasureString(font, piece, letter_spacing), above, below, ascent,
                  Kind::Text});
            rest.remove_prefix(cut);
            // No new line after the last piece, so what follows the word continues beside it.
            if (!rest.empty()) {
                NewLine(false);
            }
        }
    }

    // Sets a box that is already laid out on the line as one unit; its margin box must be final,
    // so Format has to come before. All of its height counts as above the baseline, so its bottom
    // margin edge rests on it.
    void AddAtomic(Element& element) {
        const float w = element.box_.GetSize(BoxArea::Margin).x;
        if (wrap && HasContent() && x + w > width + 0.001f) {
            NewLine(false);
        }
        Push({&element, String(), w, element.box_.GetSize(BoxArea::Margin).y, 0.0f, 0.0f, Kind::Atomic});
        last_space = false;
    }

    // Starts an inline box. Its content size is unknown until Resolve has seen its fragments; only
    // its left margin, border and padding take up room on the line now. Noting it before its
    // children gives the order in which Resolve expects parents and children.
    void OpenInline(Element& element, const Sizing& sizing) {
        element.box_ = sizing.box;
        element.layout_dirty_ = element.layout_pending_ = false;
        element.has_layout_ = true;
        Note(element);
        const float lead = sizing.box.GetEdge(BoxArea::Margin, BoxEdge::Left) +
                           sizing.box.GetEdge(BoxArea::Border, BoxEdge::Left) +
                           sizing.box.GetEdge(BoxArea::Padding, BoxEdge::Left);
        Push({&element, String(), lead, 0, 0, 0, Kind::Edge});
    }

    // Adds the right margin, border and padding after the last child, read from the box that
    // OpenInline stored.
    void CloseInline(Element& element) {
        const Box& box = element.box_;
        const float tail = box.GetEdge(BoxArea::Margin, BoxEdge::Right) + box.GetEdge(BoxArea::Border, BoxEdge::Right) +
                           box.GetEdge(BoxArea::Padding, BoxEdge::Right);
        Push({&element, String(), tail, 0, 0, 0, Kind::Edge});
    }

    // The br goes on the line as an item without width, so that it gets a position, and the line
    // is then ended. The strut gives an otherwise empty line its height, so two breaks in a row
    // leave a blank line.
    void AddBreak(Element& br) {
        br.box_ = Box();
        br.layout_dirty_ = br.layout_pending_ = false;
        Note(br);
        Push({&br, String(), 0, 0, 0, 0, Kind::Edge});
        Break(strut_above, strut_below);
    }

    // Where a box out of the flow would have stood: the start of the current line.
    Vector2f StaticPosition() const { return {0.0f, top}; }

    // Ends the last line; the top of what follows.
    float Finish() {
        // After Resolve the line is already empty and this adds nothing to top.
        NewLine(false);
        return top;
    }
    // The right edge of the line reaching furthest, with its alignment shift included. Items
    // sticking out past the container count too, which is how overflowing text leads to a
    // horizontal bar.
    float Right() const { return right; }

    // Turns the positions found (content box of the container) into offsets from each parent.
    void Resolve() {
        // The last line is still open at this point, and its items have no positions until it is
        // ended.
        NewLine(false);
        // Every box's fragments count for the inline boxes around it: children
        // come after their parents, so one backward pass gathers them.
        for (std::size_t i = placed_elements.size(); i-- > 0;) {
            const Placed& placed = placed_elements[i];
            // Children directly in the container stop here, as the container itself is not among
            // the placed elements.
            if (placed.bounds_set && placed.element->parent_ != &container) {
                Grow(placed.element->parent_, placed.min, placed.max);
            }
        }
        for (Placed& placed : placed_elements) {
            Element& e = *placed.element;
            if (placed.bounds_set && !e.is_text_ && e.GetTagName() != "br" && !placed.atomic) {
                // An inline box: the union of its fragments, its padding and borders around them.
                const Box& box = e.box_;
                const float left_edges =
                    box.GetEdge(BoxArea::Border, BoxEdge::Left) + box.GetEdge(BoxArea::Padding, BoxEdge::Left);
                const float right_edges =
                    box.GetEdge(BoxArea::Border, BoxEdge::Right) + box.GetEdge(BoxArea::Padding, BoxEdge::Right);
                const float margin_left = box.GetEdge(BoxArea::Margin, BoxEdge::Left);
                const float margin_right = box.GetEdge(BoxArea::Margin, BoxEdge::Right);
                Box inline_box = box;
                // The bounds run across the margins and edges, which took room on the line, so
                // those come off sideways. Bounds from 10 to 110 with margins of 5 and edges of 3
                // on both sides leave 100 - 10 - 6 = 84, and the border box starts at 15. Upwards,
                // padding and border took no room on the line, so they go outside the bounds.
                inline_box.SetContent(
                    {size_or_zero(placed.max.x - placed.min.x - margin_left - margin_right - left_edges - right_edges),
                     size_or_zero(placed.max.y - placed.min.y)});
                e.box_ = inline_box;
                placed.position = {placed.min.x + margin_left, placed.min.y -
                                                                   box.GetEdge(BoxArea::Border, BoxEdge::Top) -
                                                                   box.GetEdge(BoxArea::Padding, BoxEdge::Top)};
            } else if (e.is_text_) {
                auto& text = static_cast<ElementText&>(e);
                // A text whose spaces all collapsed away has no pieces; it gets an empty box where
                // the lines end.
                if (!placed.bounds_set) {
                    placed.min = placed.max = {0.0f, top};
                }
                // Lines were stored in the container's content box; here they become relative to
                // the text element's own corner, so that they move with its offset.
                for (ElementText::Line& text_line : text.lines) {
                    text_line.position = text_line.position - placed.min;
                    text_line.baseline -= placed.min.y;
                }
                e.box_ = Box(Vector2f{placed.max.x - placed.min.x, placed.max.y - placed.min.y});
                placed.position = placed.min;
            }
        }
        // A separate pass, since an offset is the difference of two positions and the parent's has
        // to be final as well.
        for (Placed& placed : placed_elements) {
            Element& e = *placed.element;
            const Placed* parent = e.parent_ != &container ? Find(e.parent_) : nullptr;
            // A direct child has no placed parent. Its offset counts from the container's border
            // box, which lies at minus origin in content coordinates: a position of 30 with an
            // origin of 12 gives an offset of 42.
            const Vector2f parent_position = parent != nullptr ? parent->position : Vector2f{} - origin;
            e.layout_offset_ = placed.position - parent_position;
            if (placed.atomic) {
                ApplyRelative(e, {width, -1.0f});
            }
        }
    }

private:
    // Text and Atomic make up a line's content. Space can be trimmed from its end. Edge takes
    // width for an inline box's margin, border and padding, but adds nothing to the line's height.
    enum class Kind { Text, Space, Atomic, Edge };
    // One piece on the current line. above and below are its extents from the baseline; its
    // horizontal place follows from the widths of the items before it.
    struct Item {
        Element* element;
        String text;
        float width;
        float above, below, ascent;
        Kind kind;
    };
    struct Placed {
        Element* element;
        Vector2f position; // border box in the container's content box
        Vector2f min, max;
        // Until this is set min and max mean nothing. It tells an element without fragments from
        // one whose bounds happen to be at 0.
        bool bounds_set = false;
        bool atomic = false;
    };

    void Note(Element& element) {
        // The index stores places in the vector rather than pointers, because the vector moves its
        // contents when it grows. For the same reason a pointer from Find must not be used after
        // another Note.
        index.emplace(&element, placed_elements.size());
        placed_elements.push_back({&element, {}, {}, {}, false, false});
    }
    Placed* Find(const Element* element) {
        const auto found = index.find(element);
        return found != index.end() ? &placed_elements[found->second] : nullptr;
    }
    // Widens one box's bounds (Resolve passes them on to the boxes around it).
    void Grow(const Element* element, Vector2f min, Vector2f max) {
        Placed* placed = element != nullptr ? Find(element) : nullptr;
        if (placed == nullptr) {
            return;
        }
        if (!placed->bounds_set) {
            placed->min = min;
            placed->max = max;
            placed->bounds_set = true;
        } else {
            placed->min = {std::min(placed->min.x, min.x), std::min(placed->min.y, min.y)};
            placed->max = {std::max(placed->max.x, max.x), std::max(placed->max.y, max.y)};
        }
    }

    // Spaces and edges do not count. Breaking before a word that has only those in front of it
    // would leave a line with nothing on it and win no useful room.
    bool HasContent() const {
        return std::any_of(line.begin(), line.end(),
                           [](const Item& item) { return item.kind == Kind::Text || item.kind == Kind::Atomic; });
    }
    void Push(Item item) {
        x += item.width;
        line.push_back(std::move(item));
    }
    // Ends the line even if it is empty. The extents passed in give a line without text or boxes
    // its height.
    void Break(float above, float below) {
        forced_above = std::max(forced_above, above);
        forced_below = std::max(forced_below, below);
        NewLine(true);
    }

    // Ends the current line: trims it, works out its height, places its items and moves top below
    // it. A forced line exists even when empty; an unforced one without items vanishes without
    // taking up height.
    void NewLine(bool forced) {
        // Trimming comes before alignment, so a space at the end does not push right-aligned or
        // centred text to the left.
        while (!line.empty() && line.back().kind == Kind::Space) {
            x -= line.back().width;
            line.pop_back();
        }
        float above = 0, below = 0;
        bool sized = false;
        // The highest part above and the lowest part below the baseline are found separately. Text
        // with 14 above and 6 below beside an image 40 high gives 40 and 6, a line of 46.
        for (const Item& item : line) {
            if (item.kind != Kind::Edge) {
                above = std::max(above, item.above);
                below = std::max(below, item.below);
                sized = true;
            }
        }
        // Nothing on the line has a height of its own. An empty forced line takes the extents
        // given to Break; a line holding only edges is at least as high as the strut.
        if (!sized && (forced || !line.empty())) {
            above = std::max(forced_above, line.empty() ? 0.0f : strut_above);
            below = std::max(forced_below, line.empty() ? 0.0f : strut_below);
            sized = forced || !line.empty();
        }
        forced_above = forced_below = 0.0f;
        if (!sized) {
            return;
        }
        float shift = 0.0f;
        // In a width of 200, items taking up 140 shift by 60 for right and by 30 for centre. A
        // line wider than the container starts at 0, so that its beginning stays visible.
        if (align == Style::TextAlign::Right) {
            shift = std::max(width - x, 0.0f);
        } else if (align == Style::TextAlign::Center) {
            shift = std::max((width - x) / 2.0f, 0.0f);
        }
        const float baseline = top + above;
        float at = shift;
        for (const Item& item : line) {
            const Vector2f min{at, baseline - item.above};
            const Vector2f max{at + item.width, baseline + item.below};
            switch (item.kind) {
            case Kind::Text:
            case Kind::Space: {
                auto& text = static_cast<ElementText&>(*item.element);
                // Pieces of one text on the same line are joined into one entry. The check for an
                // empty list has to come first: last_line gives 0 for a text it has not seen,
                // which is also the number of the first line.
                if (!text.lines.empty() && last_line[&text] == line_number) {
                    text.lines.back().text += item.text;
                    text.lines.back().width += item.width;
                } else {
                    text.lines.push_back({item.text, min, item.width, baseline});
                    last_line[&text] = line_number;
                }
                Grow(item.element, min, max);
                break;
            }
            case Kind::Atomic: {
                Placed* placed = Find(item.element);
                if (placed == nullptr) {
                    // Atomic boxes are noted when their line is placed. The inline boxes around
                    // them were noted when opened, so parents still come before children.
                    Note(*item.element);
                    placed = &placed_elements.back();
                }
                placed->atomic = true;
                // The position is that of the border box, so the margins are added, while the
                // bounds grown below keep the margin box, which is what the surrounding inline box
                // has to enclose.
                placed->position = {at + item.element->box_.GetEdge(BoxArea::Margin, BoxEdge::Left),
                                    baseline - item.above + item.element->box_.GetEdge(BoxArea::Margin, BoxEdge::Top)};
                Grow(item.element, min, max);
                break;
            }
            case Kind::Edge: {
                if (item.element->GetTagName() == "br") {
                    if (Placed* placed = Find(item.element)) {
                        placed->position = {at, top};
                    }
                    Grow(item.element, min, {max.x, baseline + below});
                } else {
                    // An edge has no height of its own, so it takes the line's. That gives an
                    // inline box without any text bounds as well.
                    Grow(item.element, {min.x, baseline - above}, {max.x, baseline + below});
                }
                break;
            }
            }
            at += item.width;
        }
        right = std::max(right, shift + x);
        top = baseline + below;
        line.clear();
        x = 0.0f;
        // Makes AddText drop collapsible spaces at the beginning of the next line.
        last_space = true;
        line_number++;
    }

    Element& container;
    float width;
    Vector2f origin;
    float top;
    Style::TextAlign align = Style::TextAlign::Left;
    bool wrap = true;
    float strut_above = 0, strut_below = 0;
    // The least extents for a line without content, set by Break and cleared whenever NewLine
    // runs.
    float forced_above = 0, forced_below = 0;
    std::vector<Item> line;
    // The width used so far on the open line, trailing spaces included until NewLine trims them.
    float x = 0;
    float right = 0;
    bool last_space = true;
    int line_number = 0;
    std::vector<Placed> placed_elements;
    std::unordered_map<const Element*, std::size_t> index; // into placed_elements
    std::unordered_map<const ElementText*, int> last_line; // the line a text's last piece is on
};

// Stacks block children from top to bottom and gathers neighbouring inline children into lines.
// Returns how far the content reaches, from which LayoutContent takes an auto height and decides
// on scrollbars.
Extent LayoutEngine::Formatter::FlowChildren(Element& element, float width, std::optional<float> height) {
    const Vector2f origin = content_origin(element.box_);
    const Vector2f cb{width, height.value_or(-1.0f)};
    Extent extent;
    float y = 0.0f;
    std::optional<Lines> lines;
    const auto inline_context = [&]() -> Lines& {
        // Lines are made on the first inline child after a block, so they start at the y reached
        // by then and the container's font is not looked up for a box holding only blocks.
        if (!lines) {
            lines.emplace(element, width, origin, y);
        }
        return *lines;
    };
    const auto end_inline = [&]() {
        if (lines) {
            // Resolve comes first, as it writes the offsets and ends the last line; after the
            // reset the gathered positions are gone.
            lines->Resolve();
            y = lines->Finish();
            extent.width = std::max(extent.width, lines->Right());
            lines.reset();
        }
    };
    // Inline boxes are walked into: their children join the same lines.
    struct Step {
        Element* element;
        bool closing;
    };
    std::vector<Step> steps;
    // Pushed from last to first, so that the first child is on top of the stack and document order
    // is kept.
    for (int i = element.GetNumChildren(true) - 1; i >= 0; i--) {
        if (!element.GetChild(i)->scroll_part_) {
            steps.push_back({element.GetChild(i), false});
        }
    }
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        Element& child = *step.element;
        // Comes off the stack once all children of the inline box are done, so its right edges
        // land after the last of them.
        if (step.closing) {
            inline_context().CloseInline(child);
            continue;
        }
        if (child.is_text_) {
            inline_context().AddText(static_cast<ElementText&>(child));
            continue;
        }
        const ComputedValues& v = values_of(child);
        if (v.display == Display::None) {
            // Clears what an earlier layout may have left, so that a hidden child has no stale
            // box.
            HideSubtree(child);
            continue;
        }
        const bool nested = child.parent_ != &element; // inside an inline box
        if (is_out_of_flow(v)) {
            const Vector2f at = lines ? lines->StaticPosition() : Vector2f{0.0f, y};
            // Queued and not placed: its size may depend on the height of its containing block,
            // which is not settled while the flow is still running.
            absolutes.push_back({&child, ContainingBlockOf(child),
                                 origin + at - ChainOffset(child.parent_, &element) * (nested ? 1.0f : 0.0f)});
            continue;
        }
        if (child.GetTagName() == "br") {
            inline_context().AddBreak(child);
            continue;
        }
        // Replaced elements such as images have no children to run into the line, so they go
        // further down and are placed whole, even with display inline.
        if (v.display == Display::Inline && !render::IsReplaced(child)) {
            inline_context().OpenInline(child, make_sizing(child, v, cb));
            // Goes under the children on the stack, so the inline box is closed after they have
            // been handled.
            steps.push_back({&child, true});
            for (int i = child.GetNumChildren(true) - 1; i >= 0; i--) {
                if (!child.GetChild(i)->scroll_part_) {
                    steps.push_back({child.GetChild(i), false});
                }
            }
            continue;
        }
        if (is_inline_level(v.display) || nested) {
            // A block inside an inline box is treated like an inline-block: it shrinks to its
            // content and sits on the line. Format has to run before AddAtomic, which reads the
            // finished box.
            Format(child, cb, width, true, std::nullopt, std::nullopt);
            inline_context().AddAtomic(child);
            continue;
        }
        // The lines before a block have to be finished, so that y stands below them.
        end_inline();
        Format(child, cb, width, false, std::nullopt, std::nullopt);
        const Box& box = child.box_;
        // The y reached so far plus the child's top margin is where its border box starts; origin
        // turns content coordinates into an offset from the parent's border box.
        child.layout_offset_ = origin + Vector2f{box.GetEdge(BoxArea::Margin, BoxEdge::Left),
                                                 y + box.GetEdge(BoxArea::Margin, BoxEdge::Top)};
        ApplyRelative(child, cb);
        // Margins add up instead of collapsing: a bottom margin of 10 and a following top margin
        // of 20 leave 30 between two blocks. The step uses the box's size, so a relative shift of
        // the child does not move what comes after it.
        y += box.GetSize(BoxArea::Margin).y;
        extent.width = std::max(extent.width, box.GetSize(BoxArea::Margin).x);
    }
    end_inline();
    extent.height = y;
    return extent;
}

// Lays the children out as one row or column without wrapping. It finds each item's base size,
// stretches or shrinks the items to fill the main size, formats them to learn their cross sizes,
// and then positions them. Sizes named base and target are content sizes; margins and edges are
// added through outer.
Extent LayoutEngine::Formatter::FlexChildren(Element& element, float width, std::optional<float> height) {
    const ComputedValues& v = values_of(element);
    const bool row =
        v.flex_direction == Style::FlexDirection::Row || v.flex_direction == Style::FlexDirection::RowReverse;
    const bool reverse =
        v.flex_direction == Style::FlexDirection::RowReverse || v.flex_direction == Style::FlexDirection::ColumnReverse;
    const Vector2f origin = content_origin(element.box_);
    const Vector2f cb{width, height.value_or(-1.0f)};
    // A row's width is always known, a column's height only if it was given. Without a main size
    // there is no free space to share out, and the items keep their clamped base sizes.
    const std::optional<float> main_size = row ? std::optional<float>(width) : height;
    const std::optional<float> cross_size = row ? height : std::optional<float>(width);
    const float gap = size_or_zero(resolve(row ? v.column_gap : v.row_gap, row ? width : height.value_or(-1.0f)));

    struct Item {
        Element* element;
        Sizing sizing;
        // base is the size before flexing and target the size settled on, which the flexing loop
        // rewrites each round. Both are content sizes along the main axis.
        float base = 0, target = 0, min = 0, max = unbounded;
        float edges_main = 0, margins_main = 0, edges_cross = 0, margins_cross = 0;
        float factor_grow = 0, factor_shrink = 0;
        bool frozen = false;
        // main_position is where the border box starts; cross_outer is the margin box across,
        // known once the item has been formatted.
        float main_position = 0, cross_outer = 0;
        bool auto_main_start = false, auto_main_end = false, auto_cross_start = false, auto_cross_end = false;
        bool text = false;
    };
    std::vector<Item> items;
    const BoxEdge main_start = row ? BoxEdge::Left : BoxEdge::Top, main_end = row ? BoxEdge::Right : BoxEdge::Bottom;
    const BoxEdge cross_start = row ? BoxEdge::Top : BoxEdge::Left, cross_end = row ? BoxEdge::Bottom : BoxEdge::Right;
    const auto edge_sum = [](const Box& box, BoxEdge a, BoxEdge b) {
        return box.GetEdge(BoxArea::Border, a) + box.GetEdge(BoxArea::Border, b) + box.GetEdge(BoxArea::Padding, a) +
               box.GetEdge(BoxArea::Padding, b);
    };
    for (int i = 0; i < element.GetNumChildren(true); i++) {
        Element& child = *element.GetChild(i);
        if (child.scroll_part_) {
            continue;
        }
        Item item{&child, Sizing()};
        if (child.is_text_) {
            // Text directly in a flex box is one item on one line.
            item.text = true;
            const ComputedValues& tv = values_of(child);
            float above = 0, below = 0, ascent = 0;
            text_extent(tv, font_of(tv), above, below, ascent);
            const float w = MaxContentWidth(child, width);
            // Text has no style box of its own: its edges and minimum stay 0, it does not grow,
            // and its size comes from its measured width and line height.
            item.base = item.target = row ? w : above + below;
            item.sizing.box.SetContent({w, above + below});
            item.cross_outer = row ? above + below : w;
            item.factor_shrink = 1.0f;
            items.push_back(item);
            continue;
        }
        const ComputedValues& cv = values_of(child);
        if (cv.display == Display::None) {
            // Takes no part in the gaps either, since no item is added for it.
            HideSubtree(child);
            continue;
        }
        if (is_out_of_flow(cv)) {
            absolutes.push_back({&child, ContainingBlockOf(child), origin});
            continue;
        }
        item.sizing = make_sizing(child, cv, cb);
        const Sizing& s = item.sizing;
        item.edges_main = edge_sum(s.box, main_start, main_end);
        item.edges_cross = edge_sum(s.box, cross_start, cross_end);
        item.margins_main = s.box.GetEdge(BoxArea::Margin, main_start) + s.box.GetEdge(BoxArea::Margin, main_end);
        item.margins_cross = s.box.GetEdge(BoxArea::Margin, cross_start) + s.box.GetEdge(BoxArea::Margin, cross_end);
        item.auto_main_start = s.auto_margin[static_cast<int>(main_start)];
        item.auto_main_end = s.auto_margin[static_cast<int>(main_end)];
        item.auto_cross_start = s.auto_margin[static_cast<int>(cross_start)];
        item.auto_cross_end = s.auto_margin[static_cast<int>(cross_end)];
        item.min = row ? s.min_width : s.min_height;
        item.max = row ? s.max_width : s.max_height;
        item.factor_grow = cv.flex_grow;
        item.factor_shrink = cv.flex_shrink;
        // The base size comes from the first of these that gives one: the flex basis, the width or
        // height from the style, the content. A percentage basis in a column of unknown height
        // resolves to nothing and passes on to the next.
        std::optional<float> basis = resolve(cv.flex_basis, main_size.value_or(-1.0f));
        if (basis) {
            // A border-box basis includes padding and border, and these are added back by outer:
            // 200 with edges of 24 makes a content size of 176.
            if (cv.box_sizing == Style::BoxSizing::BorderBox) {
                *basis -= item.edges_main;
            }
            basis = size_or_zero(*basis);
        } else if (row ? s.width.has_value() : s.height.has_value()) {
            basis = row ? *s.width : *s.height;
        } else if (row) {
            basis = MaxContentWidth(child, width) - item.margins_main - item.edges_main;
        } else {
            // The content's height at the width the item will have.
            const float across = cross_size ? *cross_size - item.margins_cross : width;
            // Laid out here just to learn the height; format_item calls Format again once the main
            // size is settled. The cross margins are off already, because a forced width is that
            // of the border box.
            Format(child, cb, across, s.width.has_value() || !cross_size,
                   s.width ? std::nullopt : std::optional<float>(across), std::nullopt);
            basis = child.box_.GetSize().y;
        }
        item.base = size_or_zero(*basis);
        // The upper bound is raised to the minimum where the limits cross, since std::clamp
        // requires ordered bounds. The minimum wins, as it does in clamp_width.
        item.target = std::clamp(item.base, item.min, std::max(item.min, item.max));
        items.push_back(item);
    }

    // Gaps stand between items only: three items with a gap of 10 take up 20.
    const float gaps = items.size() > 1 ? gap * static_cast<float>(items.size() - 1) : 0.0f;
    const auto outer = [](const Item& item, float size) { return size + item.edges_main + item.margins_main; };
    float hypothetical = gaps;
    for (const Item& item : items) {
        hypothetical += outer(item, item.target);
    }
    // With an unknown main size the container is as long as its items, so no free space remains
    // for justify-content either.
    const float container_main = main_size ? *main_size : hypothetical;
    // Flexible lengths: grow or shrink the unfrozen items and freeze those their limits hold.
    if (main_size && !items.empty()) {
        // Whether the items grow or shrink is decided once from their clamped sizes and holds for
        // all rounds.
        const bool grow = container_main - hypothetical > 0.0f;
        float initial_free = container_main - gaps;
        for (Item& item : items) {
            const float factor = grow ? item.factor_grow : item.factor_shrink;
            // Items that cannot take part are settled at once: those without a factor, and those
            // whose limit already moved them against the direction, such as a maximum below the
            // base while growing. The rest start over from their base.
            item.frozen = factor <= 0.0f || (grow ? item.base > item.target : item.base < item.target);
            if (!item.frozen) {
                item.target = item.base;
            }
            initial_free -= outer(item, item.frozen ? item.target : item.base);
        }
        // Every round freezes at least one item, so one round per item is enough to settle them
        // all.
        for (std::size_t round = 0; round <= items.size(); round++) {
            float used = gaps;
            float factors = 0.0f, scaled = 0.0f;
            bool all_frozen = true;
            for (const Item& item : items) {
                used += outer(item, item.frozen ? item.target : item.base);
                if (!item.frozen) {
                    all_frozen = false;
                    factors += grow ? item.factor_grow : item.factor_shrink;
                    scaled += item.factor_shrink * item.base;
                }
            }
            if (all_frozen) {
                break;
            }
            float free = container_main - used;
            // Factors adding up to less than 1 take just that share of the space: with 100 free
            // and a single item with a grow factor of 0.5, the item gets 50 and the other 50 stays
            // empty.
            if (factors < 1.0f && std::fabs(initial_free * factors) < std::fabs(free)) {
                free = initial_free * factors;
            }
            float violation = 0.0f;
            std::vector<float> unclamped(items.size(), 0.0f);
            for (std::size_t i = 0; i < items.size(); i++) {
                Item& item = items[i];
                if (item.frozen) {
                    continue;
                }
                float size = item.base;
                if (grow && factors > 0.0f) {
                    // In a container of 400 with two items of base 50 and factors 1 and 2, 300 is
                    // free, so they get 100 and 200 and end at 150 and 250.
                    size += free * item.factor_grow / factors;
                } else if (!grow && scaled > 0.0f) {
                    // Shrinking is weighted by base size, so large items give up more. Bases of
                    // 300 and 100 with equal factors in a container of 300 lose 75 and 25 and end
                    // at 225 and 75.
                    size += free * item.factor_shrink * item.base / scaled;
                }
                size = size_or_zero(size);
                unclamped[i] = size;
                item.target = std::clamp(size, item.min, std::max(item.min, item.max));
                // The sum of what the limits changed: positive if minimums added more than
                // maximums took away, negative the other way round.
                violation += item.target - size;
            }
            for (std::size_t i = 0; i < items.size(); i++) {
                Item& item = items[i];
                if (item.frozen) {
                    continue;
                }
                const float diff = item.target - unclamped[i];
                // Freezes the items on the side that prevails and shares the rest out again. Take
                // the 400 container with bases of 50 and factors 1 and 2, the second item limited
                // to 120: it falls from 250 to 120, violation is -130 and it is frozen. The next
                // round has 230 free for the first item, which ends at 280, and 280 + 120 fills
                // the container.
                if (std::fabs(violation) < 0.001f || (violation > 0.0f && diff > 0.0f) ||
                    (violation < 0.0f && diff < 0.0f)) {
                    item.frozen = true;
                }
            }
        }
    }

    // Cross sizes: lay every item out at its main size; stretched ones again at the line's size.
    float line_cross = cross_size.value_or(0.0f);
    const auto format_item = [&](Item& item, std::optional<float> cross) {
        // Text was measured when its item was made and is put on its line during positioning.
        if (item.text) {
            return;
        }
        Element& child = *item.element;
        // Format expects forced sizes as border box sizes, so the edges are added to the content
        // size here.
        const float main_border = item.target + item.edges_main;
        if (row) {
            Format(child, cb, width, false, main_border, cross);
            item.cross_outer = child.box_.GetSize(BoxArea::Margin).y;
        } else {
            Format(child, cb, width, false, cross, main_border);
            item.cross_outer = child.box_.GetSize(BoxArea::Margin).x;
        }
    };
    // An item stretches if the container asks for it, neither cross margin is auto and its style
    // gives no size across. Auto margins would otherwise have no space left to take.
    const auto stretches = [&](const Item& item) {
        if (item.text || item.auto_cross_start || item.auto_cross_end || v.align_items != Style::AlignItems::Stretch) {
            return false;
        }
        return row ? !item.sizing.height.has_value() : !item.sizing.width.has_value();
    };
    for (Item& item : items) {
        std::optional<float> cross;
        if (!row && !stretches(item) && !item.sizing.width) {
            // Shrink to the content across a column.
            const float content = MaxContentWidth(*item.element, width) - item.margins_cross;
            // Without this an auto width would fill the column, because format_item does not ask
            // Format to shrink. Both candidates are border box widths.
            cross = std::min(content, size_or_zero(width - item.margins_cross));
        }
        if (stretches(item) && cross_size) {
            cross = size_or_zero(*cross_size - item.margins_cross);
        }
        format_item(item, cross);
        // With no cross size given, the line becomes as thick as its largest item.
        if (!cross_size) {
            line_cross = std::max(line_cross, item.cross_outer);
        }
    }
    // The line's thickness is known only after the first round, so stretched items are formatted a
    // second time: items 40, 70 and 55 high in a row all become 70.
    if (!cross_size) {
        for (Item& item : items) {
            if (stretches(item)) {
                format_item(item, size_or_zero(line_cross - item.margins_cross));
            }
        }
    }

    // Main positions: auto margins take free space first, else justify-content spreads it.
    float used = gaps;
    int auto_margins = 0;
    for (const Item& item : items) {
        // Added up again, since the targets may have changed since hypothetical was worked out.
        used += outer(item, item.target);
        auto_margins += int(item.auto_main_start) + int(item.auto_main_end);
    }
    float free = container_main - used;
    float lead = 0.0f, between = gap;
    float auto_share = 0.0f;
    const float n = static_cast<float>(items.size());
    if (auto_margins > 0 && free > 0.0f) {
        // 90 free with three auto margins gives 30 to each. Nothing is then left for
        // justify-content, so lead stays 0 and between stays the plain gap.
        auto_share = free / static_cast<float>(auto_margins);
    } else if (!items.empty()) {
        switch (v.justify_content) {
        case Style::JustifyContent::FlexStart: break;
        // free is negative when the items are too long; lead then goes negative as well, and the
        // items stick out at the start, or at both ends when centred.
        case Style::JustifyContent::FlexEnd: lead = free; break;
        case Style::JustifyContent::Center: lead = free / 2.0f; break;
        case Style::JustifyContent::SpaceBetween:
            // With 60 free and three items, SpaceBetween widens the two gaps by 30 each.
            // SpaceAround puts 10 before the first item and 20 more between items, SpaceEvenly 15
            // in each place. Without free space SpaceBetween packs the items at the start and the
            // other two centre them.
            if (free > 0.0f && items.size() > 1) {
                between += free / (n - 1.0f);
            }
            break;
        case Style::JustifyContent::SpaceAround:
            if (free > 0.0f) {
                lead = free / n / 2.0f;
                between += free / n;
            } else {
                lead = free / 2.0f;
            }
            break;
        case Style::JustifyContent::SpaceEvenly:
            if (free > 0.0f) {
                lead = free / (n + 1.0f);
                between += free / (n + 1.0f);
            } else {
                lead = free / 2.0f;
            }
            break;
        }
    }
    float at = lead;
    for (Item& item : items) {
        const float start_margin =
            item.sizing.box.GetEdge(BoxArea::Margin, main_start) + (item.auto_main_start ? auto_share : 0.0f);
        const float end_margin =
            item.sizing.box.GetEdge(BoxArea::Margin, main_end) + (item.auto_main_end ? auto_share : 0.0f);
        const float size = item.target + item.edges_main;
        // The reverse directions measure from the far end: without margins, the first item of size
        // 50 in a container of 300 starts at 250.
        item.main_position = reverse ? container_main - at - start_margin - size : at + start_margin;
        at += start_margin + size + end_margin + between;
    }
    for (Item& item : items) {
        float cross_position = 0.0f;
        // The space left beside the item across the line. With a line of 70 and an item of 40 it
        // is 30: FlexEnd moves the item by 30, Center by 15. Auto cross margins are looked at
        // first and override align-items.
        const float rest = line_cross - item.cross_outer;
        if (item.auto_cross_start || item.auto_cross_end) {
            cross_position =
                item.auto_cross_start && item.auto_cross_end ? rest / 2.0f : (item.auto_cross_start ? rest : 0.0f);
        } else if (v.align_items == Style::AlignItems::FlexEnd) {
            cross_position = rest;
        } else if (v.align_items == Style::AlignItems::Center) {
            cross_position = rest / 2.0f;
        }
        Element& child = *item.element;
        if (item.text) {
            // One line at the item's place.
            const Vector2f place =
                row ? Vector2f{item.main_position, cross_position} : Vector2f{cross_position, item.main_position};
            Lines lines(element, unbounded, origin + place, 0.0f);
            lines.AddText(static_cast<ElementText&>(child));
            lines.Resolve();
            continue;
        }
        // Up to here this was the place of the margin box; the offset needs that of the border
        // box.
        cross_position += child.box_.GetEdge(BoxArea::Margin, cross_start);
        child.layout_offset_ = origin + (row ? Vector2f{item.main_position, cross_position}
                                             : Vector2f{cross_position, item.main_position});
        ApplyRelative(child, cb);
    }
    Extent extent;
    // What the items, their margins and the gaps take up, without the space justify-content
    // spread. Items too long for the container therefore show up as overflow.
    const float main_extent = std::max(used, 0.0f);
    extent.width = row ? main_extent : line_cross;
    extent.height = row ? line_cross : main_extent;
    return extent;
}

// Sizes and positions one box out of the flow once its containing block is final. Sizes resolve
// against the block's padding box, or the viewport for a fixed box, and the position is converted
// at the end to an offset from the parent, which need not be the containing block.
void LayoutEngine::Formatter::PlaceAbsolute(const Absolute& absolute) {
    Element& element = *absolute.element;
    const ComputedValues& v = values_of(element);
    Element* parent = element.parent_;
    const bool fixed = absolute.containing_block == nullptr;
    Vector2f cb_size = viewport;
    Vector2f cb_origin; // the containing block's padding box from the parent's border box
    if (!fixed) {
        Element& block = *absolute.containing_block;
        // The root gets its box only after its documents are laid out, so the viewport is used in
        // its place.
        cb_size = block.parent_ == nullptr ? viewport : block.box_.GetSize(BoxArea::Padding);
        // The way from the parent's border box to the block's padding box. With a block border of
        // 2 and a parent lying 30 inside the block, this is 2 - 30 = -28.
        cb_origin = block.box_.GetPosition(BoxArea::Padding) - ChainOffset(parent, &block);
    } else if (parent != nullptr) {
        // For a fixed box the origin is the viewport's corner seen from the parent, so scrolling
        // of the parent's ancestors is taken into account.
        cb_origin = Vector2f{} - parent->GetAbsoluteOffset(BoxArea::Border);
    }
    Sizing s = make_sizing(element, v, cb_size);
    element.layout_containing_block_ = cb_size;
    const auto left = resolve(v.left, cb_size.x), right = resolve(v.right, cb_size.x);
    const auto top = resolve(v.top, cb_size.y), bottom = resolve(v.bottom, cb_size.y);
    float content_width = 0.0f;
    if (s.width) {
        content_width = *s.width;
    } else if (left && right) {
        // With both insets given, an auto width fills the space between them: a block of 400, left
        // 20, right 30 and edges of 24 leave 326.
        content_width = cb_size.x - *left - *right - s.horizontal_margins() - s.horizontal_edges();
    } else {
        // With one inset or none the box shrinks to its content, limited to the room that remains.
        const float room =
            cb_size.x - left.value_or(0.0f) - right.value_or(0.0f) - s.horizontal_margins() - s.horizontal_edges();
        content_width = std::min(MaxContentWidth(element, cb_size.x) - s.horizontal_margins() - s.horizontal_edges(),
                                 std::max(room, 0.0f));
    }
    content_width = s.clamp_width(size_or_zero(content_width));
    std::optional<float> content_height;
    if (s.height) {
        content_height = s.clamp_height(*s.height);
    } else if (top && bottom) {
        // An auto height fills the space between top and bottom if both are given; with one alone
        // it stays empty and follows the content.
        content_height =
            s.clamp_height(size_or_zero(cb_size.y - *top - *bottom - s.vertical_margins() - s.vertical_edges()));
    }
    s.box.SetContent({content_width, 0.0f});
    element.box_ = s.box;
    // GetAbsoluteOffset ends its walk at a box marked this way, since its offset already counts
    // from the viewport.
    element.layout_fixed_ = fixed;
    // Has to come before the position: a box held by right or bottom is placed from its finished
    // size.
    LayoutContent(element, s, content_height);
    const Vector2f border = element.box_.GetSize(BoxArea::Border);
    const Vector2f static_in_cb = absolute.static_position - cb_origin;
    // Left wins over right, and without either the box stays where the flow would have had it. In
    // a block of 400, a right of 10 puts a border box of 100 without margins at 290.
    const float x = left    ? *left + s.box.GetEdge(BoxArea::Margin, BoxEdge::Left)
                    : right ? cb_size.x - *right - s.box.GetEdge(BoxArea::Margin, BoxEdge::Right) - border.x
                            : static_in_cb.x + s.box.GetEdge(BoxArea::Margin, BoxEdge::Left);
    const float y = top      ? *top + s.box.GetEdge(BoxArea::Margin, BoxEdge::Top)
                    : bottom ? cb_size.y - *bottom - s.box.GetEdge(BoxArea::Margin, BoxEdge::Bottom) - border.y
                             : static_in_cb.y + s.box.GetEdge(BoxArea::Margin, BoxEdge::Top);
    element.layout_offset_ = fixed ? Vector2f{x, y} : cb_origin + Vector2f{x, y};
}

Vector2f LayoutEngine::ChainOffset(const Element* descendant, const Element* ancestor) {
    return Formatter::ChainOffset(descendant, ancestor);
}

// Two flags travel upwards. Dirty means this element's content must be laid out again and stops at
// a boundary; pending means something at or below needs work and goes on to the root, so that
// Update can find its way down.
void LayoutEngine::MarkDirty(Element& element) {
    // A dirty parent has its chain up to the boundary dirty already, and a
    // pending one its chain to the root pending: both walks end there.
    Element* walk = &element;
    while (true) {
        const bool was_dirty = walk->layout_dirty_;
        walk->layout_dirty_ = true;
        // An ancestor already dirty ends the walk, but the starting element does not:
        // OnStyleChange sets an element's flag directly, without marking the elements above it.
        if (walk->parent_ == nullptr || Formatter::IsBoundary(*walk) || (was_dirty && walk != &element)) {
            break;
        }
        walk = walk->parent_;
    }
    for (Element* up = &element; up != nullptr && !(up->layout_pending_ && up != &element); up = up->parent_) {
        up->layout_pending_ = true;
    }
}

void LayoutEngine::OnStyleChange(Element& element, const PropertyIdSet& changed) {
    // What only paints leaves the layout alone.
    static const PropertyId paint_only[] = {PropertyId::BorderTopColor,
                                            PropertyId::BorderRightColor,
                                            PropertyId::BorderBottomColor,
                                            PropertyId::BorderLeftColor,
                                            PropertyId::BorderTopLeftRadius,
                                            PropertyId::BorderTopRightRadius,
                                            PropertyId::BorderBottomRightRadius,
                                            PropertyId::BorderBottomLeftRadius,
                                            PropertyId::Visibility,
                                            PropertyId::BackgroundColor,
                                            PropertyId::Color,
                                            PropertyId::ImageColor,
                                            PropertyId::Opacity,
                                            PropertyId::Cursor,
                                            PropertyId::Drag,
                                            PropertyId::TabIndex,
                                            PropertyId::Focus,
                                            PropertyId::PointerEvents,
                                            PropertyId::NavUp,
                                            PropertyId::NavRight,
                                            PropertyId::NavDown,
                                            PropertyId::NavLeft,
                                            PropertyId::Transform};
    // Works on a copy and strikes out what has no effect on layout; if nothing remains, no flag is
    // set and the boxes stay as they are.
    PropertyIdSet layout = changed;
    for (const PropertyId id : paint_only) {
        layout.Erase(id);
    }
    if (layout.Empty()) {
        return;
    }
    // The element is flagged itself, so that Format does not reuse its old result. The walk starts
    // at the parent because the element's own box may change, and an element of set size would
    // otherwise stop the mark at itself and keep its old box.
    element.layout_dirty_ = true;
    MarkDirty(element.parent_ != nullptr ? *element.parent_ : element);
}

void LayoutEngine::Update(Context& context) {
    Element& root = *context.GetRootElement();
    // Cheap when nothing has changed: MarkDirty carries pending up to the root, so a root without
    // flags means that no element below it is marked.
    if (!root.layout_dirty_ && !root.layout_pending_) {
        return;
    }
    const Vector2i dimensions = context.GetDimensions();
    Formatter formatter({static_cast<float>(dimensions.x), static_cast<float>(dimensions.y)});
    std::vector<Element*> pending{&root};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        // Going from the top down, this meets the outermost dirty element first. Relayout covers
        // everything below it, so its children are not visited again.
        if (element->layout_dirty_) {
            formatter.Relayout(*element);
            continue;
        }
        if (!element->layout_pending_) {
            continue;
        }
        // Cleared before going down, since an element that is merely on the way to a dirty one
        // gets no layout of its own that would clear it.
        element->layout_pending_ = false;
        for (int i = element->GetNumChildren(true) - 1; i >= 0; i--) {
            pending.push_back(element->GetChild(i));
        }
    }
}

namespace {

// The furthest offset on each axis: 500 of content in a view of 300 can scroll by 200, and content
// that fits by 0.
Vector2f max_scroll(const Element& element) {
    return {std::max(element.GetScrollWidth() - element.GetClientWidth(), 0.0f),
            std::max(element.GetScrollHeight() - element.GetClientHeight(), 0.0f)};
}

// Where the box is asked to scroll to, within what its layout allows now.
void request_scroll(Element& element, Vector2f& request, Vector2f wanted) {
    // Requests are cut to what the layout of the moment allows, so scrolling far past the end is
    // not remembered as such.
    const Vector2f limit = max_scroll(element);
    request = {std::clamp(wanted.x, 0.0f, limit.x), std::clamp(wanted.y, 0.0f, limit.y)};
}

} // namespace

// Settles the scroll offset and places the scrollbars with their parts. Expects box_, scroll_size_
// and scrollbar_size_ to be current, so it runs at the end of a layout and after every scroll
// request.
void LayoutEngine::ClampScroll(Element& element) {
    const Vector2f limit = max_scroll(element);
    // Derived from the request, which is left alone here. If the limit drops from 200 to 50, a
    // request of 200 gives an offset of 50, and once the content has grown back the offset returns
    // to 200.
    element.scroll_offset_.x = std::clamp(element.scroll_request_.x, 0.0f, limit.x);
    element.scroll_offset_.y = std::clamp(element.scroll_request_.y, 0.0f, limit.y);
    const Box& box = element.box_;
    const Vector2f padding = box.GetPosition(BoxArea::Padding);
    const Vector2f padding_size = box.GetSize(BoxArea::Padding);
    for (int which = 0; which < 2; which++) {
        Element* bar = element.scrollbars_[which];
        if (bar == nullptr) {
            continue;
        }
        const bool vertical = which == 0;
        const float thickness = vertical ? element.scrollbar_size_.x : element.scrollbar_size_.y;
        if (thickness <= 0.0f) {
            // A bar that is not needed is emptied and stays attached, ready for the next time the
            // content overflows.
            Formatter::HideSubtree(*bar);
            continue;
        }
        // The client size leaves out the other bar, so two bars do not overlap in the corner.
        const float length = vertical ? element.GetClientHeight() : element.GetClientWidth();
        // Takes a value along the bar and one across it and gives x and y, so the code below
        // serves both directions.
        const auto along = [&](float a, float b) { return vertical ? Vector2f{b, a} : Vector2f{a, b}; };
        bar->box_ = Box(along(length, thickness));
        // The bar lies along the right or bottom inner edge of the padding box, over the strip
        // that GetClientWidth or GetClientHeight leaves out.
        bar->layout_offset_ = vertical ? Vector2f{padding.x + padding_size.x - thickness, padding.y}
                                       : Vector2f{padding.x, padding.y + padding_size.y - thickness};
        bar->layout_dirty_ = bar->layout_pending_ = false;
        bar->has_layout_ = true;
        // Parts: track, bar, then the two arrows at the ends, as long as their style makes them.
        Element* parts[4] = {bar->GetChild(0), bar->GetChild(1), bar->GetChild(2), bar->GetChild(3)};
        const auto part_length = [&](Element* part) {
            if (part == nullptr) {
                return 0.0f;
            }
            const ComputedValues& pv = values_of(*part);
            return size_or_zero(resolve(vertical ? pv.height : pv.width, -1.0f).value_or(0.0f));
        };
        // On a short bar the arrows are cut so that nothing goes negative, the first one taking
        // precedence. A length of 100 with arrows of 16 leaves a track of 68.
        const float dec = std::min(part_length(parts[2]), length);
        const float inc = std::min(part_length(parts[3]), length - dec);
        const float track = length - dec - inc;
        const float extent = vertical ? element.GetScrollHeight() : element.GetScrollWidth();
        // The handle takes the share of the track that the view has of the content: a view of 100
        // over 400 gives 68 * 100 / 400 = 17.
        const float handle = extent > 0.0f ? track * std::min(length / extent, 1.0f) : track;
        const float range = vertical ? limit.y : limit.x;
        const float offset = vertical ? element.scroll_offset_.y : element.scroll_offset_.x;
        // The handle travels over the track less its own length. With the same numbers, a range of
        // 300 and an offset of 150, it stands at 16 + 51 * 150 / 300 = 41.5. A range of 0 would
        // divide by zero and puts it at the start of the track.
        const float handle_at = dec + (range > 0.0f ? (track - handle) * offset / range : 0.0f);
        // Start and length along the bar, in the order of parts.
        const float places[4][2] = {{dec, track}, {handle_at, handle}, {0.0f, dec}, {dec + track, inc}};
        for (int p = 0; p < 4; p++) {
            if (parts[p] == nullptr) {
                continue;
            }
            parts[p]->box_ = Box(along(places[p][1], thickness));
            parts[p]->layout_offset_ = along(places[p][0], 0.0f);
            parts[p]->scroll_part_ = true;
            parts[p]->layout_dirty_ = parts[p]->layout_pending_ = false;
            parts[p]->has_layout_ = true;
        }
    }
}

// The element API that reads the layout.

Vector2f Element::GetAbsoluteOffset(BoxArea area) const {
    // Starts from where the asked area lies in the element's own box, then adds the offsets up to
    // the root and takes off how far each parent is scrolled.
    Vector2f offset = box_.GetPosition(area);
    for (const Element* walk = this; walk != nullptr; walk = walk->parent_) {
        offset = offset + walk->layout_offset_;
        // Stops before the parent's scrolling is taken off, so a fixed box stays put while the
        // boxes around it scroll.
        if (walk->layout_fixed_) {
            break;
        }
        // Scrollbars and their parts belong to the frame of the box and do not move with its
        // content.
        if (walk->parent_ != nullptr && !walk->scroll_part_) {
            offset = offset - walk->parent_->scroll_offset_;
        }
    }
    return offset;
}

// The nearest ancestor that is a document or is positioned. Null when there is none, in which case
// the offset getters measure absolutely.
Element* Element::GetOffsetParent() const {
    for (Element* walk = parent_; walk != nullptr; walk = walk->parent_) {
        if (walk->is_document_ || walk->GetComputedValues().position != Style::Position::Static) {
            return walk;
        }
    }
    return nullptr;
}

namespace {

// The border box from the offset parent's padding box, as laid out (scrolling
// inside the offset parent does not count).
template <typename Chain>
Vector2f offset_from_parent(const Element& element, const Element* parent, Chain chain) {
    if (parent == nullptr) {
        return element.GetAbsoluteOffset(BoxArea::Border);
    }
    // The chain gives the distance between border boxes; taking off the padding box's position
    // leaves out the parent's border. It is passed as a callable so that it runs only when there
    // is an offset parent.
    return chain() - parent->GetBox().GetPosition(BoxArea::Padding);
}

} // namespace

float Element::GetOffsetLeft() const {
    const Element* parent = GetOffsetParent();
    return offset_from_parent(*this, parent, [&] { return LayoutEngine::ChainOffset(this, parent); }).x;
}

float Element::GetOffsetTop() const {
    const Element* parent = GetOffsetParent();
    return offset_from_parent(*this, parent, [&] { return LayoutEngine::ChainOffset(this, parent); }).y;
}

float Element::GetClientWidth() const {
    // The padding box less the vertical bar: 300 with a bar of 12 gives 288.
    return std::max(box_.GetSize(BoxArea::Padding).x - scrollbar_size_.x, 0.0f);
}
float Element::GetClientHeight() const {
    return std::max(box_.GetSize(BoxArea::Padding).y - scrollbar_size_.y, 0.0f);
}
float Element::GetScrollWidth() const {
    // Content smaller than the view counts as the size of the view, so comparing the two shows
    // whether there is anything to scroll.
    return std::max(scroll_size_.x, GetClientWidth());
}
float Element::GetScrollHeight() const {
    return std::max(scroll_size_.y, GetClientHeight());
}

void Element::SetScrollLeft(float scroll_left) {
    // A value that is not finite scrolls to 0. The other axis is requested where it stands now, so
    // it does not move. The limits are those of the last layout.
    request_scroll(*this, scroll_request_, {finite_or_zero(scroll_left), scroll_offset_.y});
    LayoutEngine::ClampScroll(*this);
}

void Element::SetScrollTop(float scroll_top) {
    request_scroll(*this, scroll_request_, {scroll_offset_.x, finite_or_zero(scroll_top)});
    LayoutEngine::ClampScroll(*this);
}

void Element::ScrollIntoView(bool align_with_top) {
    ScrollIntoViewOptions options;
    options.vertical = align_with_top ? ScrollAlignment::Start : ScrollAlignment::End;
    ScrollIntoView(options);
}

void Element::ScrollIntoView(ScrollIntoViewOptions options) {
    // Innermost scrolling box first, so the outer ones show the result.
    for (Element* box = parent_; box != nullptr; box = box->parent_) {
        const Style::ComputedValues& v = box->GetComputedValues();
        // A box scrolls here unless both directions are Visible, so one with hidden overflow is
        // moved as well.
        if (v.overflow_x == Style::Overflow::Visible && v.overflow_y == Style::Overflow::Visible) {
            continue;
        }
        // Worked out anew for each box, because scrolling an inner one has just moved the element
        // within the outer ones.
        const Vector2f position = GetAbsoluteOffset(BoxArea::Border) - box->GetAbsoluteOffset(BoxArea::Padding);
        const Vector2f size = box_.GetSize(BoxArea::Border);
        // How far to scroll from the present offset. For a view of 100 and an element 20 long
        // starting at 130, Start gives 130, Center 130 - 40 = 90, and End 50.
        const auto amount = [](ScrollAlignment alignment, float start, float extent, float view) {
            switch (alignment) {
            case ScrollAlignment::Start: return start;
            case ScrollAlignment::Center: return start + (extent - view) / 2.0f;
            case ScrollAlignment::End: return start + extent - view;
            case ScrollAlignment::Nearest:
                // Nearest moves as little as needed: an element above the view, or longer than it,
                // is aligned at its start, one below the view at its end, and one fully in view is
                // not moved.
                if (start < 0.0f || extent > view) {
                    return start;
                }
                return start + extent > view ? start + extent - view : 0.0f;
            }
            return 0.0f;
        };
        request_scroll(*box, box->scroll_request_,
                       {box->scroll_offset_.x + amount(options.horizontal, position.x, size.x, box->GetClientWidth()),
                        box->scroll_offset_.y + amount(options.vertical, position.y, size.y, box->GetClientHeight())});
        // Applied at once, so that the next box out measures the element where it now is.
        LayoutEngine::ClampScroll(*box);
    }
}

} // namespace Rml
