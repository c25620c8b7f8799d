zarn_add_benchmark(bench_overlay_a SOURCES overlay_a_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_sprites SOURCES overlay_a_sprites_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_items SOURCES overlay_a_items_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_scenes SOURCES overlay_a_scenes_bench.cpp LIBS game zarn vetrin)
