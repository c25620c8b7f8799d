zarn_add_benchmark(bench_overlay_a SOURCES overlay_a_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_sprites SOURCES overlay_a_sprites_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_items SOURCES overlay_a_items_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_scenes SOURCES overlay_a_scenes_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_background SOURCES overlay_a_background_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_overlay_a_slots SOURCES overlay_a_slots_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_overlay_a_slots PRIVATE
  -Wl,--wrap=_Z13func_80011488PhP13guest_context -Wl,--wrap=_Z13func_80011B88PhP13guest_context
  -Wl,--wrap=_Z13func_800147C4PhP13guest_context -Wl,--wrap=_Z13func_80014F60PhP13guest_context
  -Wl,--wrap=_Z13func_80001CE4PhP13guest_context)
zarn_add_benchmark(bench_overlay_a_attract SOURCES overlay_a_attract_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_overlay_a_attract PRIVATE
  -Wl,--wrap=_Z13func_80009B7CPhP13guest_context -Wl,--wrap=_Z13func_80009BF8PhP13guest_context
  -Wl,--wrap=_Z13func_80009EB4PhP13guest_context -Wl,--wrap=_Z13func_80009C38PhP13guest_context
  -Wl,--wrap=_Z13func_80009C70PhP13guest_context -Wl,--wrap=_Z13func_800F781CPhP13guest_context
  -Wl,--wrap=_Z13func_80016248PhP13guest_context -Wl,--wrap=_Z13func_80015C24PhP13guest_context
  -Wl,--wrap=_Z13func_80015CB8PhP13guest_context)
