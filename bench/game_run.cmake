# The whole program on the synthetic cartridge (virtual X server, lavapipe,
# SDL's disk audio): the game's frame from its display list to the picture on
# screen (renderer and present), at the default resolution and at 1x, at its
# median and 99th percentile against the console's two retraces, and the CPU the audio thread and its
# microcode spend per second of sound against that second. Needs DISPLAY and
# VK_ICD_FILENAMES, like bench_startup.
include(${PROJECT_SOURCE_DIR}/tests/support/game_cartridge.cmake)
if(TARGET game_cartridge_program)
  find_package(X11 REQUIRED)
  add_executable(game_run_program game_run_program.cpp)
  set_target_properties(game_run_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZARN_BENCH_OUTPUT_DIR})
  target_link_libraries(game_run_program PRIVATE game_cartridge_program)
  zarn_link_whole(game_run_program game zarnui)
  add_dependencies(game_run_program zarnui_assets)
  zarn_warnings(game_run_program)

  zarn_add_benchmark(bench_game_run SOURCES game_run_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/program_window.cpp)
  target_include_directories(bench_game_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(bench_game_run PRIVATE game_cartridge X11::X11)
  target_compile_definitions(bench_game_run PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ZARN_GAME_RUN_PROGRAM="$<TARGET_FILE:game_run_program>")
  add_dependencies(bench_game_run game_run_program)
endif()
