zarn_add_benchmark(bench_animation SOURCES animation_bench.cpp LIBS game zarn vetrin)
