# The game's synthetic cartridge: the ROM laid out as the game's, filled from
# the pure-data tables the game's test worlds place; with the program that
# boots it (the program's own start-up with the cartridge's registration).
# Included by the tests and by the benchmarks, whichever comes first. It
# carries its own guest machine source, so it never links test_support.
if(NOT TARGET game_cartridge AND TARGET game AND NOT WIN32)
  find_package(GTest REQUIRED GLOBAL)
  set(zarn_cartridge_tests ${PROJECT_SOURCE_DIR}/tests)
  add_library(game_cartridge STATIC
    ${zarn_cartridge_tests}/support/guest_machine.cpp
    ${zarn_cartridge_tests}/support/synthetic_cartridge.cpp
    ${zarn_cartridge_tests}/support/display_list_digest.cpp
    ${zarn_cartridge_tests}/support/game_cartridge.cpp
    ${zarn_cartridge_tests}/support/game_cartridge_kernel.cpp
    ${zarn_cartridge_tests}/support/game_cartridge_sound.cpp
    ${zarn_cartridge_tests}/support/game_cartridge_overlay_a.cpp
    ${zarn_cartridge_tests}/support/game_cartridge_s6.cpp
    ${zarn_cartridge_tests}/support/game_cartridge_s7.cpp
    ${zarn_cartridge_tests}/game/sound/synth_scene.cpp
    ${zarn_cartridge_tests}/game/sound/driver_data.cpp
    ${zarn_cartridge_tests}/game/overlay_a/save_rom_data.cpp
    ${zarn_cartridge_tests}/game/overlay_a/image_files.cpp
    ${zarn_cartridge_tests}/game/overlay_a/scene_data.cpp)
  target_include_directories(game_cartridge PUBLIC ${zarn_cartridge_tests}/support
    PRIVATE ${zarn_cartridge_tests}/game/sound ${zarn_cartridge_tests}/game/overlay_a
      ${zarn_cartridge_tests}/game/figures ${zarn_cartridge_tests}/game/menu ${zarn_cartridge_tests}/game/sdk
      ${zarn_cartridge_tests}/rsp)
  target_link_libraries(game_cartridge PUBLIC game zarn vetrin GTest::gtest)
  zarn_warnings(game_cartridge)

  # The cartridge's image written to a file, for scripts/demo.sh to boot.
  add_executable(game_cartridge_image ${zarn_cartridge_tests}/support/cartridge_image.cpp)
  set_target_properties(game_cartridge_image PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demo)
  target_link_libraries(game_cartridge_image PRIVATE game_cartridge)
  zarn_warnings(game_cartridge_image)

  if(TARGET zarn_startup)
    add_library(game_cartridge_program STATIC ${zarn_cartridge_tests}/support/cartridge_program.cpp)
    target_link_libraries(game_cartridge_program PUBLIC game_cartridge zarn_startup zarn_game_images)
    zarn_warnings(game_cartridge_program)
  endif()
endif()
