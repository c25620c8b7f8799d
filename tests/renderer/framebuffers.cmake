# Render targets, the framebuffer manager's bookkeeping, the guest-memory
# word swaps, the texture batches and the per-workload sets of the framebuffer
# renderer, without a GPU.
zarn_add_test(lanth_framebuffer_tests
  SOURCES framebuffer_manager_test.cpp render_target_test.cpp texture_batches_test.cpp sets_per_workload_test.cpp
  LIBS lanth)

# On lavapipe under the validation layer: render-target passes, the storage
# cache and the guest-memory transfers.
set(lanth_framebuffer_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/framebuffers/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_framebuffer_runtime_dir})
file(CHMOD ${lanth_framebuffer_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
zarn_add_test(lanth_framebuffer_lavapipe_tests
  SOURCES framebuffer_lavapipe_test.cpp framebuffer_operations_test.cpp framebuffer_renderer_test.cpp recording_device.cpp
          raster_pixel_model.cpp rhi/lavapipe_fixture.cpp
  LIBS lanth
  LABELS lavapipe
  ENVIRONMENT VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json XDG_RUNTIME_DIR=${lanth_framebuffer_runtime_dir})
target_include_directories(lanth_framebuffer_lavapipe_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
