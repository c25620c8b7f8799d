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

# The controller-pak list build and the game's file write, on the same machine
# with the pak test world (its link records the keyed draw list and pak set-ups).
if(TARGET overlay_a_world AND TARGET test_serial_bus)
  zarn_add_benchmark(bench_overlay_a_pak
    SOURCES overlay_a_pak_bench.cpp ${PROJECT_SOURCE_DIR}/tests/game/overlay_a/save_world.cpp
            ${PROJECT_SOURCE_DIR}/tests/game/overlay_a/pak_world.cpp
    LIBS overlay_a_world kernel_character_world game zarn vetrin)
  target_include_directories(bench_overlay_a_pak PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/overlay_a)
  target_link_libraries(bench_overlay_a_pak PRIVATE test_serial_bus)
  target_link_options(bench_overlay_a_pak PRIVATE
    -Wl,--wrap=_Z13func_800E4D5CPhP13guest_context -Wl,--wrap=_Z13func_800E4F74PhP13guest_context
    -Wl,--wrap=_Z13func_80034F20PhP13guest_context -Wl,--wrap=_Z13func_800351F0PhP13guest_context
    -Wl,--wrap=_Z13func_80034870PhP13guest_context)
endif()
