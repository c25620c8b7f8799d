zarn_add_benchmark(bench_menu_section8 SOURCES menu_section8_bench.cpp LIBS game zarn vetrin)
