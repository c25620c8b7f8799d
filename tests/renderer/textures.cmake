# The texture cache: TMEM hashing and the slot table without a GPU; the upload
# thread, its decode pass and the texture manager's dumps on lavapipe under the
# validation layer.
pkg_check_modules(LANTH_TEXTURE_TEST_XXHASH REQUIRED IMPORTED_TARGET libxxhash)

zarn_add_test(lanth_texture_tests
  SOURCES tmem_hasher_test.cpp texture_index_table_test.cpp texture_cache_limits_test.cpp
  LIBS lanth)
target_link_libraries(lanth_texture_tests PRIVATE PkgConfig::LANTH_TEXTURE_TEST_XXHASH)

# The cases share one device and one shader library.
set(lanth_texture_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/textures/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_texture_runtime_dir})
file(CHMOD ${lanth_texture_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(lanth_texture_cache_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/texture_cache_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rhi/lavapipe_fixture.cpp)
target_include_directories(lanth_texture_cache_lavapipe_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
target_link_libraries(lanth_texture_cache_lavapipe_tests PRIVATE GTest::gtest PkgConfig::LANTH_TEXTURE_TEST_XXHASH)
zarn_link_whole(lanth_texture_cache_lavapipe_tests lanth)
zarn_warnings(lanth_texture_cache_lavapipe_tests)
add_test(NAME lanth_texture_cache_lavapipe COMMAND lanth_texture_cache_lavapipe_tests)
set_tests_properties(lanth_texture_cache_lavapipe PROPERTIES
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_texture_runtime_dir}")
