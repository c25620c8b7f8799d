// Switching a state on an element with 40 properties of its own and 6 state
// styles: each call re-applies the element's values and the active styles,
// writing only what differs. Measured with styles whose values differ from the
// element's (every switch writes) and with styles equal to them (nothing is
// written), with writing the 40 properties straight to the markup element
// beside it, in the same run. Reports nanoseconds per set_style_enabled call;
// the straight writes are not the same work (a switch writes what differs, a
// subset of them or none), so they are no floor.
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zarnui::Unit;

using LengthSetter = void (zarnui::Style::*)(float, Unit);
constexpr LengthSetter length_setters[] = {
    &zarnui::Style::set_left,
    &zarnui::Style::set_top,
    &zarnui::Style::set_right,
    &zarnui::Style::set_bottom,
    &zarnui::Style::set_width,
    &zarnui::Style::set_height,
    &zarnui::Style::set_min_width,
    &zarnui::Style::set_min_height,
    &zarnui::Style::set_max_width,
    &zarnui::Style::set_max_height,
    &zarnui::Style::set_padding_left,
    &zarnui::Style::set_padding_top,
    &zarnui::Style::set_padding_right,
    &zarnui::Style::set_padding_bottom,
    &zarnui::Style::set_margin_left,
    &zarnui::Style::set_margin_top,
    &zarnui::Style::set_margin_right,
    &zarnui::Style::set_margin_bottom,
    &zarnui::Style::set_border_left_width,
    &zarnui::Style::set_border_top_width,
    &zarnui::Style::set_border_bottom_width,
    &zarnui::Style::set_border_top_left_radius,
    &zarnui::Style::set_border_top_right_radius,
    &zarnui::Style::set_border_bottom_left_radius,
    &zarnui::Style::set_border_bottom_right_radius,
    &zarnui::Style::set_font_size,
    &zarnui::Style::set_line_height,
    &zarnui::Style::set_flex_basis,
    &zarnui::Style::set_row_gap,
    &zarnui::Style::set_column_gap,
};

// 38 properties from lengths, numbers and colours; the element's construction adds display and box sizing.
void fill_element(zarnui::Style& style) {
    for (std::size_t i = 0; i < std::size(length_setters); i++) {
        (style.*length_setters[i])(static_cast<float>(i + 1), Unit::Dp);
    }
    style.set_opacity(0.9f);
    style.set_flex_grow(1.0f);
    style.set_color(zarnui::ThemeColor::Text);
    style.set_background_color(zarnui::ThemeColor::Background2);
    style.set_border_color(zarnui::ThemeColor::Border); // four properties
}

// A state style of 8 properties; equal to the element's own values or not.
void fill_state(zarnui::Style& style, std::size_t which, bool changes) {
    for (std::size_t k = 0; k < 6; k++) {
        const std::size_t i = (which * 5 + k) % std::size(length_setters);
        (style.*length_setters[i])(static_cast<float>(i + 1) + (changes ? 0.5f : 0.0f), Unit::Dp);
    }
    style.set_color(changes ? zarnui::ThemeColor::Primary : zarnui::ThemeColor::Text);
    style.set_background_color(changes ? zarnui::ThemeColor::PrimaryA20 : zarnui::ThemeColor::Background2);
}

void BM_SetStyleEnabled(benchmark::State& state) {
    const bool changes = state.range(0) != 0;
    const zarn_bench::UiBenchHost host;
    {
        const zarnui::ContextId id = zarnui::create_context();
        id.open();
        zarnui::Element* element = id.create_element<zarnui::Element>(id.get_root_element(), 0u, "div", false);
        fill_element(*element);
        std::vector<zarnui::Style> styles(6, zarnui::Style(zarnui::no_resource_id));
        for (std::size_t i = 0; i < styles.size(); i++) {
            fill_state(styles[i], i, changes);
        }
        element->add_style(&styles[0], "hover");
        element->add_style(&styles[1], "focus");
        element->add_style(&styles[2], "disabled");
        element->add_style(&styles[3], "checked");
        element->add_style(&styles[4], {"checked", "hover"});
        element->add_style(&styles[5], {"hover", "disabled"});
        element->set_style_enabled("checked", true);

        Rml::Element* base = element->get_base();
        double switch_ns = 0;
        double raw_ns = 0;
        std::int64_t switches = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            element->set_style_enabled("hover", true);
            element->set_style_enabled("hover", false);
            const auto middle = Clock::now();
            for (const auto& [property_id, property] : element->get_properties()) {
                base->SetProperty(property_id, property);
            }
            const auto end = Clock::now();
            switch_ns += std::chrono::duration<double, std::nano>(middle - start).count();
            raw_ns += std::chrono::duration<double, std::nano>(end - middle).count();
            switches += 2;
        }
        const double per_switch = switch_ns / static_cast<double>(std::max<std::int64_t>(switches, 1));
        const double per_raw = raw_ns / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        zarn::bench::report_figure(state, "set_style_enabled_ns", per_switch);
        zarn::bench::report_figure(state, "raw_40_writes_ns", per_raw);
        zarn::bench::report_figure(state, "properties", static_cast<double>(element->get_properties().size()));
        id.close();
    }
}
BENCHMARK(BM_SetStyleEnabled)->ArgName("changes")->Arg(0)->Arg(1)->UseRealTime();

} // namespace
