# The renderer application on lavapipe, with its own window under the virtual X
# server; raw RDP command lists through it, read back from guest memory and the
# render target.
set(lanth_application_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/application/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_application_runtime_dir})
file(CHMOD ${lanth_application_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
find_package(SDL2 REQUIRED)
zarn_add_test(lanth_application_tests
  SOURCES application_test.cpp raw_rdp_frame.cpp raw_rdp_frame_test.cpp texture_filter_frame_test.cpp pair_reuse_test.cpp
          recording_device.cpp
          rhi/lavapipe_fixture.cpp
  LIBS lanth
  LABELS "lavapipe;xvfb"
  ENVIRONMENT SDL_VIDEODRIVER=x11 DISPLAY=:99 VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
              XDG_RUNTIME_DIR=${lanth_application_runtime_dir})
target_link_libraries(lanth_application_tests PRIVATE SDL2::SDL2)
target_include_directories(lanth_application_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)

# Under LeakSanitizer, which only needs its run-time library linked in. Its
# stacks are unwound the slow way: the fast unwinder stops at the driver's
# code built without frame pointers, and a leak it cannot trace to a
# suppressed library would be reported against no module at all.
add_executable(lanth_application_leak_tests ${CMAKE_CURRENT_LIST_DIR}/application_leak_main.cpp)
zarn_link_whole(lanth_application_leak_tests lanth)
target_link_options(lanth_application_leak_tests PRIVATE -fsanitize=leak)
zarn_warnings(lanth_application_leak_tests)
add_test(NAME lanth_application_leaks COMMAND lanth_application_leak_tests)
set_tests_properties(lanth_application_leaks PROPERTIES
  LABELS "lavapipe;xvfb"
  ENVIRONMENT "SDL_VIDEODRIVER=x11;DISPLAY=:99;VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/application_leak.supp:print_suppressions=0:fast_unwind_on_malloc=0"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_application_runtime_dir}")
