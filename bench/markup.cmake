zarn_add_benchmark(bench_markup SOURCES markup_bench.cpp LIBS markup)
