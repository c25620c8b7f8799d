zarn_add_benchmark(bench_pak_save SOURCES pak_save_bench.cpp LIBS zarn vetrin)
