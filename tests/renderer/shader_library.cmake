# The descriptor-set classes, the pipeline layout builder and the shader
# library with its prebuilt programs.

# Against a recording device with stand-in objects; every embedded program is
# checked by SPIRV-Tools' validator.
zarn_add_test(lanth_shader_library_tests
  SOURCES descriptor_sets_test.cpp pipeline_layout_builder_test.cpp shader_library_test.cpp recording_device.cpp
  LIBS lanth)
target_link_libraries(lanth_shader_library_tests PRIVATE lanth_spirv_test_support)

# On lavapipe under the validation layer: the set-up on the real device, the
# samplers, and what the programs compute. The cases share one device and one
# library, so the whole program is one test.
set(lanth_shader_test_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/shader-library)
file(MAKE_DIRECTORY ${lanth_shader_test_dir})
set(lanth_shader_test_header ${lanth_shader_test_dir}/wide_fullscreen.vert.h)
add_custom_command(OUTPUT ${lanth_shader_test_header}
  COMMAND ${GLSLANG_VALIDATOR} -V --target-env vulkan1.0 --vn test_wide_fullscreen_vert -o ${lanth_shader_test_header}
          ${CMAKE_CURRENT_LIST_DIR}/shaders_lavapipe/wide_fullscreen.vert > /dev/null
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shaders_lavapipe/wide_fullscreen.vert
  COMMENT "Compiling test shader wide_fullscreen.vert")
add_custom_target(lanth_shader_library_test_shaders DEPENDS ${lanth_shader_test_header})

set(lanth_shader_runtime_dir ${lanth_shader_test_dir}/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_shader_runtime_dir})
file(CHMOD ${lanth_shader_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(lanth_shader_library_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_programs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rhi/lavapipe_fixture.cpp)
add_dependencies(lanth_shader_library_lavapipe_tests lanth_shader_library_test_shaders)
target_include_directories(lanth_shader_library_lavapipe_tests PRIVATE ${lanth_shader_test_dir}
                           ${CMAKE_CURRENT_LIST_DIR}/rhi)
target_link_libraries(lanth_shader_library_lavapipe_tests PRIVATE GTest::gtest)
zarn_link_whole(lanth_shader_library_lavapipe_tests lanth)
zarn_warnings(lanth_shader_library_lavapipe_tests)
add_test(NAME lanth_shader_library_lavapipe COMMAND lanth_shader_library_lavapipe_tests)
set_tests_properties(lanth_shader_library_lavapipe PROPERTIES
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_shader_runtime_dir}")
