zarn_add_benchmark(bench_mod_hooks SOURCES mod_hooks_bench.cpp LIBS zarn vetrin)
