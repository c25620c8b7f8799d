zarn_add_benchmark(bench_menu_commands SOURCES menu_commands_bench.cpp LIBS game zarn vetrin)
