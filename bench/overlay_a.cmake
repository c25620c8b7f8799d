zarn_add_benchmark(bench_overlay_a SOURCES overlay_a_bench.cpp LIBS game zarn vetrin)
