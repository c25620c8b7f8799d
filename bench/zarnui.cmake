# The UI core's slot map against a hash map of the same keys.
zarn_add_benchmark(bench_zarnui SOURCES zarnui_bench.cpp LIBS zarnui markup)
