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

# One overlay A frame with S6 through its entry pad (see overlay_a_frame_bench.cpp
# for what is wrapped into no-ops).
zarn_add_benchmark(bench_overlay_a_frame SOURCES overlay_a_frame_bench.cpp LIBS game zarn vetrin)
set(overlay_a_frame_wraps)
foreach(f 80000898 80004628 80015C24 80016248 8001C2DC 800143DC 800E4D5C 800E6354 8001E7F0 800EBF2C 800EC274
          800EA554 800EE34C 800EEAD8 80002568 800E68F8 8001F81C 800F53C8 8001F354 80021978 8001BB84 800025D8
          80002700 800EB81C 80003330 800F5BB4 800EC374 800173AC 800032EC 800EE220 800EE730 800FD184)
  list(APPEND overlay_a_frame_wraps -Wl,--wrap=_Z13func_${f}PhP13guest_context)
endforeach()
target_link_options(bench_overlay_a_frame PRIVATE ${overlay_a_frame_wraps})
