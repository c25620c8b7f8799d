// A slider whose handle is held down and dragged back and forth across its
// 400 dp track, one pixel per pointer event: the markup layer's drag, the
// value step with the handle's place and the value text, and the UI frame's
// pass that writes the text. Reports microseconds per pointer event; no plainer
// code does the markup layer's drag, so the row has no floor.
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "zarnui/clickable.hpp"
#include "zarnui/slider.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_SliderDragPerPointerEvent(benchmark::State& state) {
    zarn_bench::UiBenchHost host;
    const zarnui::ContextId id = zarnui::create_context();
    id.open();
    id.get_rml_document()->Show();
    auto* slot = id.create_element<zarnui::Element>(id.get_root_element(), 0u, "div", false);
    slot->set_position(zarnui::Position::Absolute);
    slot->set_left(100, zarnui::Unit::Dp);
    slot->set_top(100, zarnui::Unit::Dp);
    slot->set_width(480, zarnui::Unit::Dp);
    auto* slider = id.create_element<zarnui::Slider>(slot, zarnui::SliderType::Decimal);
    slider->set_precision(2);
    std::int64_t changes = 0;
    slider->add_value_changed_callback([&](double) { changes++; });
    id.process_updates();
    host.main->Update();

    const zarnui::Clickable* area = slider->get_track_area();
    const int left = static_cast<int>(area->get_absolute_left()) + 1;
    const int right = static_cast<int>(area->get_absolute_left() + area->get_client_width()) - 2;
    const int y = static_cast<int>(slider->get_track()->get_absolute_top()) + 1;
    const int start = static_cast<int>(slider->get_handle()->get_absolute_left()) + 8;
    id.close();
    host.main->ProcessMouseMove(start, y, 0);
    host.main->ProcessMouseButtonDown(0, 0);
    id.open();

    int x = start;
    int direction = 1;
    double drag_us = 0;
    std::int64_t events = 0;
    for (auto _ : state) {
        x += direction;
        if (x >= right || x <= left) {
            direction = -direction;
        }
        const Clock::time_point begin = Clock::now();
        id.close();
        host.main->ProcessMouseMove(x, y, 0);
        id.open();
        id.process_updates();
        drag_us += microseconds_since(begin);
        events++;
    }
    id.close();
    host.main->ProcessMouseButtonUp(0, 0);
    id.open();
    const double n = static_cast<double>(events > 0 ? events : 1);
    zarn::bench::report_figure(state, "drag_us_per_pointer_event", drag_us / n);
    zarn::bench::report_figure(state, "value_changes_per_event", static_cast<double>(changes) / n);
    id.close();
}
BENCHMARK(BM_SliderDragPerPointerEvent)->UseRealTime();

} // namespace
