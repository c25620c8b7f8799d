# Texture packs: the pack database and resolving its entries over folder and zip packs.
zarn_add_test(lanth_texture_pack_tests
  SOURCES replacement_database_test.cpp replacement_map_test.cpp dds_test.cpp low_mip_cache_test.cpp
          pack_files_test.cpp
  LIBS lanth)
target_link_libraries(lanth_texture_pack_tests PRIVATE PkgConfig::LIBZIP PkgConfig::LIBZSTD PkgConfig::ZLIB_PC)

# Images, low-mip caches, pack loading, the stream threads and editing on
# lavapipe under the validation layer; PNG files are written by stb_image_write.
pkg_check_modules(LANTH_PACK_TEST_STB REQUIRED IMPORTED_TARGET stb)
set(lanth_pack_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/texture_packs/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_pack_runtime_dir})
file(CHMOD ${lanth_pack_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(lanth_texture_pack_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/texture_pack_lavapipe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rhi/lavapipe_fixture.cpp)
target_include_directories(lanth_texture_pack_lavapipe_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi
  ${CMAKE_CURRENT_LIST_DIR}/inspector ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(lanth_texture_pack_lavapipe_tests PRIVATE GTest::gtest PkgConfig::LIBZIP
  PkgConfig::LIBZSTD PkgConfig::ZLIB_PC PkgConfig::LANTH_PACK_TEST_STB)
zarn_link_whole(lanth_texture_pack_lavapipe_tests lanth)
zarn_warnings(lanth_texture_pack_lavapipe_tests)
add_test(NAME lanth_texture_pack_lavapipe COMMAND lanth_texture_pack_lavapipe_tests)
set_tests_properties(lanth_texture_pack_lavapipe PROPERTIES
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_pack_runtime_dir}")
