zarn_add_benchmark(bench_overlay_a_save SOURCES overlay_a_save_bench.cpp LIBS game zarn vetrin)
target_link_libraries(bench_overlay_a_save PRIVATE PkgConfig::XXHASH)
