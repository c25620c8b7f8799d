zarn_add_benchmark(bench_rom SOURCES rom_bench.cpp LIBS zarn vetrin)
target_link_libraries(bench_rom PRIVATE PkgConfig::XXHASH)
