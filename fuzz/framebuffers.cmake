# Call sequences of the framebuffer manager over guest memory.
zarn_add_fuzz_target(framebuffer_manager_fuzz
  SOURCES framebuffer_manager_fuzz.cpp ../renderer/src/framebuffers/framebuffer_manager.cpp ../renderer/src/framebuffers/framebuffer.cpp
    ../renderer/src/framebuffers/framebuffer_ram_buffer.cpp ../renderer/src/word_swap.cpp ../renderer/src/framebuffers/readback_buffer_pool.cpp
    ../renderer/src/framebuffers/render_target.cpp ../renderer/src/workers/render_worker.cpp ../renderer/src/framebuffers/scratch_texture_pool.cpp
    ../renderer/src/shaders/scratch_texture_descriptor_sets.cpp ../renderer/src/shaders/descriptor_sets.cpp
    ../renderer/src/shaders/descriptor_set_base.cpp ../renderer/src/fixed_rect.cpp ../renderer/src/framebuffers/hash_log.cpp
  LIBS platform
  FOLDERS platform
  SECONDS 30
  MAX_LEN 4096)
if(TARGET framebuffer_manager_fuzz)
  target_include_directories(framebuffer_manager_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/renderer/include
                             ${CMAKE_SOURCE_DIR}/renderer/rhi/include)
  # The framebuffers' keys and the hash log hash with XXH3.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FUZZ_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
  target_link_libraries(framebuffer_manager_fuzz PRIVATE PkgConfig::FUZZ_XXHASH)
endif()
