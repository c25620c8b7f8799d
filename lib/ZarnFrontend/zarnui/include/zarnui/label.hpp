#pragma once

// The small element classes most widgets are built from: text in a typography
// row, flex boxes, and borders drawn as boxes of their own over or around their
// parent, among them the pulsing focus ring.

#include "zarnui/element.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnui {

// The short size scale of labels, each standing for one typography row.
enum class LabelSize : std::uint32_t { Small = 0, Normal = 1, Large = 2, ExtraLarge = 3 };

class Label : public Element {
public:
    // A size outside the scale leaves the typography alone.
    Label(ResourceId id, Element* parent, LabelSize size);
    Label(ResourceId id, Element* parent, std::string_view text, LabelSize size);
    Label(ResourceId id, Element* parent, std::string_view text, LabelStyle style);
    std::string_view get_type_name() override;
};

// A label kept to one line: a text wider than the label is shortened to the
// whole words that fit followed by an ellipsis (a first word that does not fit
// is cut between its characters), and fitted again whenever the label's width
// changes.
class FittedLabel : public Label {
public:
    FittedLabel(ResourceId id, Element* parent, std::string_view text, LabelStyle style);
    void set_text(std::string_view text) override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    const std::string& get_full_text() const { return full_text; }
    // What it shows for the width it was last fitted to.
    const std::string& get_shown_text() const { return shown_text; }

private:
    void fit(float width);

    std::string full_text;
    std::string shown_text;
    // The width the shown text was chosen for; below 0 before the first fit.
    float fitted_width = -1.0f;
};

class Container : public Element {
public:
    Container(ResourceId id, Element* parent, FlexDirection direction, JustifyContent justify,
              std::uint32_t event_mask);
    std::string_view get_type_name() override;
};

// An absolutely placed box that only draws a border and never takes the mouse:
// inside its parent's box by the border width, or outside it at a distance of gap.
// A width of 0 or less stands for the theme's border width. The colour is the
// creator's.
class PseudoBorder : public Element {
public:
    PseudoBorder(ResourceId id, Element* parent, bool inside, float border_width, float gap);
    std::string_view get_type_name() override;
};

// The focus ring: pulsing while its parent's "focus" state is on, invisible
// otherwise. It repaints on every UI frame while the state is on and rests
// while it is off; the parent's state going on or off wakes it.
class FocusBorder : public PseudoBorder {
public:
    FocusBorder(ResourceId id, Element* parent, bool wide);
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;
    bool follows_parent_focus() const override { return true; }
};

} // namespace zarnui
