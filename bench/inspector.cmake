zarn_add_benchmark(bench_inspector SOURCES inspector_bench.cpp LIBS lanth)
