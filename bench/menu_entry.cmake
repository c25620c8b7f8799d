zarn_add_benchmark(bench_menu_entry SOURCES menu_entry_bench.cpp LIBS game zarn vetrin)
