zarn_add_benchmark(bench_menu_appearance SOURCES menu_appearance_bench.cpp LIBS game zarn vetrin)
