# The Vulkan swap chain: its decisions as pure logic, and real presents into
# X11 windows of the virtual X server on lavapipe under the validation layer.
zarn_add_test(kestra_swap_chain_logic_tests SOURCES vulkan_swap_chain_logic_test.cpp LIBS kestra_rhi_backends)

if(NOT WIN32)
  find_package(X11 REQUIRED)
  set(kestra_swap_chain_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/swap-chain/xdg-runtime)
  file(MAKE_DIRECTORY ${kestra_swap_chain_runtime_dir})
  file(CHMOD ${kestra_swap_chain_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  zarn_add_test(kestra_swap_chain_tests
    SOURCES vulkan_swap_chain_test.cpp lavapipe_fixture.cpp
    LIBS kestra_rhi_backends
    LABELS "lavapipe;xvfb"
    ENVIRONMENT DISPLAY=:99 VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
                XDG_RUNTIME_DIR=${kestra_swap_chain_runtime_dir})
  target_link_libraries(kestra_swap_chain_tests PRIVATE X11::X11 X11::Xcomposite)
endif()
