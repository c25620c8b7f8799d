# The menus as a player walks them with a pad, in the whole program on the
# synthetic cartridge (the test binary is also the program, and notes what each
# display list's frame shows of the menus), and a cartridge whose menu sounds
# call an address with no function.
set(zarn_menu_walk_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/src/main/xdg-runtime)
file(MAKE_DIRECTORY ${zarn_menu_walk_runtime_dir})
file(CHMOD ${zarn_menu_walk_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(zarn_menu_walk_tests ${CMAKE_CURRENT_LIST_DIR}/menu_walk_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/program_window.cpp ${PROJECT_SOURCE_DIR}/tests/support/program_group.cpp)
target_include_directories(zarn_menu_walk_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(zarn_menu_walk_tests PRIVATE GTest::gtest game_cartridge_program X11::X11 X11::XRes X11::Xcomposite)
zarn_link_whole(zarn_menu_walk_tests game zarnui)
target_link_options(zarn_menu_walk_tests PRIVATE -Wl,--wrap=_ZN5Lanth11Application19processDisplayListsEPhjjb)
target_compile_definitions(zarn_menu_walk_tests PRIVATE ZARN_ASSETS_DIR="${ZARNUI_ASSETS_DIR}")
add_dependencies(zarn_menu_walk_tests zarnui_assets)
zarn_warnings(zarn_menu_walk_tests)
# It runs alone: it presses through a virtual pad and reads its window.
add_test(NAME zarn_menu_walk COMMAND zarn_menu_walk_tests)
set_tests_properties(zarn_menu_walk PROPERTIES
  RUN_SERIAL TRUE
  LABELS "lavapipe;xvfb"
  TIMEOUT 1200
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json;SDL_VIDEODRIVER=x11;DISPLAY=:99"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${zarn_menu_walk_runtime_dir}")
