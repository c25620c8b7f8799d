zarn_add_benchmark(bench_presets SOURCES presets_bench.cpp LIBS lanth)
