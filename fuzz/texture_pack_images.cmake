# Texture pack images from outside: DDS files and low-mip cache files.
zarn_add_fuzz_target(pack_dds_fuzz
  SOURCES pack_dds_fuzz.cpp ../renderer/src/textures/dds.cpp ../renderer/rhi/src/render_format.cpp
  MAX_LEN 4096)
zarn_add_fuzz_target(low_mip_cache_fuzz
  SOURCES low_mip_cache_fuzz.cpp ../renderer/src/textures/low_mip_cache_file.cpp ../renderer/src/textures/dds.cpp
    ../renderer/rhi/src/render_format.cpp
  MAX_LEN 8192)
foreach(target pack_dds_fuzz low_mip_cache_fuzz)
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/renderer/include
      ${CMAKE_SOURCE_DIR}/renderer/rhi/include)
  endif()
endforeach()
