# One frame of S6's step machine with its four picture nodes programmed. The
# sound, music, scene-load, text, sprite pre-run and rope services need worlds
# of their own and are wrapped into no-ops at the link.
zarn_add_benchmark(bench_s6_steps SOURCES s6_steps_bench.cpp LIBS game zarn vetrin)
set(s6_bench_wraps)
foreach(f 80015C24 80016248 8001C2DC 800143DC 800E4D5C 800E6354 8001E7F0 800EBF2C)
  list(APPEND s6_bench_wraps -Wl,--wrap=_Z13func_${f}PhP13guest_context)
endforeach()
target_link_options(bench_s6_steps PRIVATE ${s6_bench_wraps})

# One S6 frame of drawing: both layers, the four picture nodes and the
# captions; the image cache is wrapped to answer every key with one image.
zarn_add_benchmark(bench_s6_drawing SOURCES s6_drawing_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_s6_drawing PRIVATE -Wl,--wrap=_Z13func_800EBF2CPhP13guest_context)
