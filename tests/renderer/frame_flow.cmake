# The frame flow: the frame plan, the rings, the configuration, the VI
# geometry and the pacing as pure logic; workload processing on lavapipe and
# the present thread into an X11 window of the virtual X server.
zarn_add_test(lanth_frame_flow_tests
  SOURCES frame_plan_test.cpp workload_queue_test.cpp present_queue_test.cpp vi_renderer_test.cpp
  LIBS lanth)

if(NOT WIN32)
  find_package(X11 REQUIRED)
  set(lanth_frame_flow_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/frame-flow/xdg-runtime)
  file(MAKE_DIRECTORY ${lanth_frame_flow_runtime_dir})
  file(CHMOD ${lanth_frame_flow_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  zarn_add_test(lanth_frame_flow_gpu_tests
    SOURCES frame_flow_gpu_test.cpp recording_device.cpp rhi/lavapipe_fixture.cpp
    LIBS lanth
    LABELS "lavapipe;xvfb"
    ENVIRONMENT DISPLAY=:99 VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
                XDG_RUNTIME_DIR=${lanth_frame_flow_runtime_dir})
  target_include_directories(lanth_frame_flow_gpu_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
  target_link_libraries(lanth_frame_flow_gpu_tests PRIVATE X11::X11 X11::Xcomposite)
endif()
