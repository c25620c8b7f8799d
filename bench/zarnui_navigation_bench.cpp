// One arrow press among 1,000 focusable elements in a vertical list: the
// Document rebuilds every navigation list and moves focus. Reports
// microseconds per press against the 16.7 ms of the UI frame it is handled in.
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "RmlUi/Core/Input.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

void BM_ArrowPressAmongFocusables(benchmark::State& state) {
    const zarn_bench::UiBenchHost host;
    Rml::Context* main = host.main;
    {
        const zarnui::ContextId id = zarnui::create_context();
        id.get_rml_document()->Show();
        id.open();
        zarnui::Element* list = id.create_element<zarnui::Element>(id.get_root_element(), 0u, "div", false);
        list->set_as_navigation_container(zarnui::NavigationType::Vertical);
        list->set_nav_wrapping(true);
        std::vector<zarnui::Element*> items;
        for (int i = 0; i < state.range(0); i++) {
            items.push_back(id.create_element<zarnui::Element>(list, 0u, "div", false));
            items.back()->enable_focus();
        }
        items.front()->focus();
        id.close();
        double total_us = 0;
        for (auto _ : state) {
            Rml::Element* focused = main->GetFocusElement();
            const auto start = std::chrono::steady_clock::now();
            focused->DispatchEvent(Rml::EventId::Keydown, {{"key_identifier", Rml::Variant(int(Rml::Input::KI_DOWN))}});
            total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
        zarn::bench::report_against_budget(
            state, "press_us", total_us / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)),
            zarn::bench::frame_budget_us);
    }
}
BENCHMARK(BM_ArrowPressAmongFocusables)->Arg(1000)->UseRealTime();

} // namespace
