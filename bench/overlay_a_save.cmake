zarn_add_benchmark(bench_overlay_a_save SOURCES overlay_a_save_bench.cpp LIBS game zarn vetrin)
target_link_libraries(bench_overlay_a_save PRIVATE PkgConfig::XXHASH)

# Formatting a blank device runs on the overlay A test machine (real heap,
# asset loader, cartridge and save data), so it needs the test libraries.
if(TARGET overlay_a_world)
  zarn_add_benchmark(bench_overlay_a_format
    SOURCES overlay_a_format_bench.cpp ${PROJECT_SOURCE_DIR}/tests/game/overlay_a/save_world.cpp
    LIBS overlay_a_world kernel_character_world game zarn vetrin)
  target_include_directories(bench_overlay_a_format PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/overlay_a)
endif()
