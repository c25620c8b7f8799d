zarn_add_benchmark(bench_menu SOURCES menu_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_draw SOURCES menu_draw_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_logic SOURCES menu_logic_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_selection SOURCES menu_selection_bench.cpp LIBS game zarn vetrin)
