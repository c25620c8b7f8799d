zarn_add_benchmark(bench_menu SOURCES menu_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_draw SOURCES menu_draw_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_logic SOURCES menu_logic_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_text SOURCES menu_text_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_selection SOURCES menu_selection_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_frame_logic SOURCES menu_frame_logic_bench.cpp LIBS game zarn vetrin)
# The bracket's diagram points stand in for the diagram, which is not written yet.
zarn_add_benchmark(bench_menu_picker SOURCES menu_picker_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_menu_picker PRIVATE -Wl,--wrap=_Z13func_80160F9CPhP13guest_context)
