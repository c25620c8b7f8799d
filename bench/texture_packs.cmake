zarn_add_benchmark(bench_texture_packs SOURCES texture_pack_bench.cpp LIBS lanth)
if(TARGET bench_texture_packs)
  target_link_libraries(bench_texture_packs PRIVATE PkgConfig::LIBZIP)
endif()
