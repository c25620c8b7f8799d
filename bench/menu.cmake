zarn_add_benchmark(bench_menu SOURCES menu_bench.cpp LIBS game zarn vetrin)
