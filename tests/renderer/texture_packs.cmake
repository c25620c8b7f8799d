# Texture packs: the pack database and resolving its entries over folder and zip packs.
zarn_add_test(lanth_texture_pack_tests
  SOURCES replacement_database_test.cpp replacement_map_test.cpp dds_test.cpp low_mip_cache_test.cpp
  LIBS lanth)
target_link_libraries(lanth_texture_pack_tests PRIVATE PkgConfig::LIBZIP)
