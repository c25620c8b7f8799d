# Render targets, the framebuffer manager's bookkeeping and the guest-memory
# word swaps, without a GPU.
zarn_add_test(lanth_framebuffer_tests
  SOURCES framebuffer_manager_test.cpp render_target_test.cpp
  LIBS lanth)
