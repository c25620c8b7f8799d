/*
 * Provides text labels, a label that shortens itself to its width, a flex container and decorative
 * borders. FittedLabel keeps the full text apart from the shown one and, on every Update, compares
 * its laid-out width with the last one fitted. FocusBorder builds on PseudoBorder and pulses while
 * its parent has the "focus" style. Both animated types keep themselves running by queueing the
 * next Update from the current one.
 */
#include "zarnui/label.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"

#include "RmlUi/Core/ElementUtilities.h"

namespace zarnui {

namespace {

// Indexed by the numeric value of LabelSize, so the order must follow that enum: 0 gives
// Annotation, 3 gives Header3. A value past the end leaves the typography unset.
constexpr LabelStyle size_rows[] = {LabelStyle::Annotation, LabelStyle::Body, LabelStyle::Label2, LabelStyle::Header3};

} // namespace

Label::Label(ResourceId resource, Element* in_parent, LabelSize size) : Element(resource, in_parent, 0, "div", true) {
    const auto index = static_cast<std::uint32_t>(size);
    if (index < std::size(size_rows)) {
        set_typography(size_rows[index]);
    }
}

Label::Label(ResourceId resource, Element* in_parent, std::string_view text, LabelSize size)
    : Label(resource, in_parent, size) {
    set_text(text);
}

Label::Label(ResourceId resource, Element* in_parent, std::string_view text, LabelStyle style)
    : Element(resource, in_parent, 0, "div", true) {
    set_typography(style);
    set_text(text);
}

std::string_view Label::get_type_name() {
    return "Label";
}

namespace {

constexpr std::string_view ellipsis = "\u2026";

// The end of the UTF-8 character that starts at the position.
std::size_t next_character(std::string_view text, std::size_t at) {
    // Steps over the lead byte, then over continuation bytes (10xxxxxx), so a cut never splits a
    // character: from 0 in "éa" it returns 2. Starting at the end of the text it returns size + 1,
    // which ends the loop in fit.
    at++;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        at++;
    }
    return at;
}

} // namespace

FittedLabel::FittedLabel(ResourceId resource, Element* in_parent, std::string_view text, LabelStyle style)
    : Label(resource, in_parent, "", style) {
    set_white_space(WhiteSpace::Nowrap);
    set_overflow(Overflow::Hidden);
    // Set here because the base constructor runs Label's code and would not fill full_text.
    set_text(text);
}

void FittedLabel::set_text(std::string_view text) {
    full_text = text;
    // No measured width equals -1, so the next Update with a real width fits the new text even if
    // the width is unchanged.
    fitted_width = -1.0f;
    shown_text = full_text;
    Element::set_text(shown_text);
    queue_update();
}

void FittedLabel::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    // Laid out by now when it was shown in the frame before; the width it has
    // then is the one to fit.
    const float width = base != nullptr ? base->GetBox().GetSize(Rml::BoxArea::Content).x : 0.0f;
    if (width > 0.0f && width != fitted_width) {
        fit(width);
    }
    // Queued unconditionally, since polling is how a later change of width is noticed; the
    // comparison above keeps the costly measuring to real changes.
    queue_update();
}

// Tries the full text, then ever fewer whole words, then single characters. "Alpha Beta Gamma" is
// tried as "Alpha Beta…", "Alpha…", then "A…", "Al…" and so on while it fits.
void FittedLabel::fit(float width) {
    fitted_width = width;
    const auto fits = [&](const std::string& text) {
        return static_cast<float>(Rml::ElementUtilities::GetStringWidth(base, text)) <= width;
    };
    std::string shown = full_text;
    if (!fits(full_text)) {
        shown.clear();
        // The longest run of whole words, the spaces after it left out.
        for (std::size_t space = full_text.rfind(' '); space != std::string::npos && shown.empty();
             space = space == 0 ? std::string::npos : full_text.rfind(' ', space - 1)) {
            std::string_view words(full_text.data(), space);
            while (!words.empty() && words.back() == ' ') {
                words.remove_suffix(1);
            }
            if (!words.empty() && fits(std::string(words) + std::string(ellipsis))) {
                shown = std::string(words) + std::string(ellipsis);
            }
        }
        // Not even the first word: as many of its characters as fit.
        if (shown.empty()) {
            // Stays 0 when not even one character fits, leaving the ellipsis alone.
            std::size_t cut = 0;
            for (std::size_t at = next_character(full_text, 0); at <= full_text.size();
                 at = next_character(full_text, at)) {
                if (!fits(full_text.substr(0, at) + std::string(ellipsis))) {
                    break;
                }
                cut = at;
                if (at >= full_text.size()) {
                    break;
                }
            }
            shown = full_text.substr(0, cut) + std::string(ellipsis);
        }
    }
    if (shown != shown_text) {
        shown_text = shown;
        // Calls the Element version, because FittedLabel::set_text would replace full_text with
        // the shortened text and reset the fitted width.
        Element::set_text(shown_text);
    }
}

std::string_view FittedLabel::get_type_name() {
    return "FittedLabel";
}

Container::Container(ResourceId resource, Element* in_parent, FlexDirection direction, JustifyContent justify,
                     std::uint32_t mask)
    : Element(resource, in_parent, mask, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(direction);
    set_justify_content(justify);
}

std::string_view Container::get_type_name() {
    return "Container";
}

PseudoBorder::PseudoBorder(ResourceId resource, Element* in_parent, bool inside, float width, float gap)
    : Element(resource, in_parent, 0, "div", false) {
    // Written as a negation so that NaN falls back to the default width too, like zero and
    // negatives.
    if (!(width > 0.0f)) {
        width = border_width;
    }
    set_border_width(width, Unit::Dp);
    set_position(Position::Absolute);
    set_pointer_events(PointerEvents::None);
    // With width 2 and gap 3, an inside border sits 2 dp within the parent's edges and an outside
    // one 5 dp beyond them; the gap is ignored inside.
    const float inset = inside ? width : -(width + gap);
    set_top(inset, Unit::Dp);
    set_left(inset, Unit::Dp);
    set_right(inset, Unit::Dp);
    set_bottom(inset, Unit::Dp);
}

std::string_view PseudoBorder::get_type_name() {
    return "PseudoBorder";
}

FocusBorder::FocusBorder(ResourceId resource, Element* in_parent, bool wide)
    : PseudoBorder(resource, in_parent, false, 2.0f * border_width, (wide ? 2.0f : 1.0f) * 2.0f * border_width) {
    set_border_color(ThemeColor::PrimaryL, 0);
}

void FocusBorder::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    // Updates are queued only while the parent is focused. Once it is not, the border returns to
    // its initial colour and the pulse rests until another Update arrives.
    if (parent != nullptr && parent->is_style_enabled("focus")) {
        set_border_color(get_pulse_color(focus_pulse_period_ms));
        queue_update();
    } else {
        set_border_color(ThemeColor::PrimaryL, 0);
    }
}

std::string_view FocusBorder::get_type_name() {
    return "FocusBorder";
}

} // namespace zarnui
