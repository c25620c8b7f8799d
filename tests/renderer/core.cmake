# The renderer core's helpers, file systems, settings and platform services.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LANTH_TEST_ZIP REQUIRED IMPORTED_TARGET zlib libzstd)
pkg_check_modules(LANTH_TEST_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
find_package(SDL2 REQUIRED)

# Small libraries the loaders are pointed at: one that looks like a Wine
# process's system library, and one plain library to load by any name.
add_library(lanth_fake_ntdll SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/fake_ntdll.cpp)
set_target_properties(lanth_fake_ntdll PROPERTIES PREFIX "" OUTPUT_NAME ntdll SUFFIX .dll
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/renderer/fake-ntdll)
add_library(lanth_fake_library SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/fake_library.cpp)
set_target_properties(lanth_fake_library PROPERTIES LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_CURRENT_BINARY_DIR}/renderer/fake-library)

zarn_add_test(lanth_core_tests
  SOURCES math_test.cpp fixed_rect_test.cpp pixel_conversions_test.cpp draw_attribute_test.cpp
          vi_test.cpp scratch_texture_pool_test.cpp user_configuration_test.cpp
          file_system_directory_test.cpp file_system_zip_test.cpp timer_test.cpp thread_test.cpp
          user_paths_test.cpp dynamic_libraries_test.cpp file_dialog_test.cpp
  LIBS lanth)
target_link_libraries(lanth_core_tests PRIVATE PkgConfig::LANTH_TEST_ZIP)
target_include_directories(lanth_core_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fixtures)
target_compile_definitions(lanth_core_tests PRIVATE
  LANTH_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/fixtures"
  LANTH_FAKE_NTDLL="$<TARGET_FILE:lanth_fake_ntdll>"
  LANTH_FAKE_LIBRARY="$<TARGET_FILE:lanth_fake_library>")
add_dependencies(lanth_core_tests lanth_fake_ntdll lanth_fake_library)

# The renderer's own window and the desktop's file chooser, under the virtual X
# server that scripts/test.sh starts. The chooser keeps its settings in memory and
# its list of recent files in the build folder, never in the user's own.
set(lanth_window_test_home ${CMAKE_CURRENT_BINARY_DIR}/renderer/window-test-home)
file(MAKE_DIRECTORY ${lanth_window_test_home})
zarn_add_test(lanth_window_tests
  SOURCES application_window_test.cpp gtk_file_dialog_test.cpp
  LIBS lanth
  LABELS xvfb
  ENVIRONMENT SDL_VIDEODRIVER=x11 DISPLAY=:99 GSETTINGS_BACKEND=memory
              XDG_DATA_HOME=${lanth_window_test_home}/data XDG_CONFIG_HOME=${lanth_window_test_home}/config
              XDG_CACHE_HOME=${lanth_window_test_home}/cache)
target_link_libraries(lanth_window_tests PRIVATE SDL2::SDL2 PkgConfig::LANTH_TEST_GTK)
