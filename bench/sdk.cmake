zarn_add_benchmark(bench_sdk SOURCES sdk_bench.cpp LIBS game zarn vetrin)
