# The render workers and the buffer uploader on lavapipe, under the validation layer.
set(lanth_workers_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/workers/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_workers_runtime_dir})
file(CHMOD ${lanth_workers_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
zarn_add_test(lanth_worker_tests
  SOURCES buffer_uploader_test.cpp rhi/lavapipe_fixture.cpp
  LIBS lanth
  LABELS lavapipe
  ENVIRONMENT VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json XDG_RUNTIME_DIR=${lanth_workers_runtime_dir})
target_include_directories(lanth_worker_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
