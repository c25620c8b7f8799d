zarn_add_benchmark(bench_text SOURCES text_bench.cpp LIBS game zarn vetrin)
