// One UI frame's update pass over 200 focus rings whose parents are focused, so
// that every ring repaints in the pulse colour and queues itself again; the
// clock moves 16 ms per frame. Against writing the same four border colours
// straight to 200 markup elements in the same run, the floor. Reports
// microseconds per frame against it.
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "zarnui/button.hpp"
#include "zarnui/label.hpp"

#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"

#include "RmlUi/Core/Element.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rings = 200;

std::int64_t fake_now = 0;
std::int64_t fake_clock() {
    return vetrin::get_start_time() + fake_now;
}

double microseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_FocusRingUpdatePass(benchmark::State& state) {
    zarn_bench::UiBenchHost host;
    vetrin::set_clock(fake_clock);
    const zarnui::ContextId id = zarnui::create_context();
    id.open();
    std::vector<Rml::Element*> raw;
    for (int i = 0; i < rings; i++) {
        auto* parent = id.create_element<zarnui::Element>(id.get_root_element(), 0u, "div", false);
        parent->set_style_enabled("focus", true);
        id.create_element<zarnui::FocusBorder>(parent, true);
        auto* plain = id.create_element<zarnui::Element>(id.get_root_element(), 0u, "div", false);
        raw.push_back(plain->get_base());
    }
    id.process_updates(); // the first pass every new element gets

    double pass_us = 0;
    double raw_us = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        fake_now += 16000000;
        Clock::time_point start = Clock::now();
        id.process_updates();
        pass_us += microseconds_since(start);

        const Rml::Colourb colour = zarnui::get_pulse_color(zarnui::focus_pulse_period_ms);
        start = Clock::now();
        for (Rml::Element* element : raw) {
            for (const Rml::PropertyId side : {Rml::PropertyId::BorderTopColor, Rml::PropertyId::BorderRightColor,
                                               Rml::PropertyId::BorderBottomColor, Rml::PropertyId::BorderLeftColor}) {
                element->SetProperty(side, Rml::Property(colour, Rml::Unit::COLOUR));
            }
        }
        raw_us += microseconds_since(start);
        frames++;
    }
    const double n = static_cast<double>(frames > 0 ? frames : 1);
    zarn::bench::report_against_floor(state, "update_pass_us_per_frame", pass_us / n, raw_us / n);
    id.close();
    vetrin::set_clock(nullptr);
}
BENCHMARK(BM_FocusRingUpdatePass)->UseRealTime();

} // namespace
