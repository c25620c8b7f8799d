zarn_add_benchmark(bench_graphics SOURCES graphics_bench.cpp LIBS game zarn vetrin)
