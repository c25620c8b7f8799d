# The inspector: debug draw, the frame debugger's camera, picking and popups,
# the combiner formulas and the line plot on a headless ImGui context; the
# ImGui layer on lavapipe with an SDL window under the virtual X server.
zarn_add_test(lanth_inspector_tests
  SOURCES inspector/debug_draw_test.cpp inspector/free_camera_test.cpp inspector/picking_test.cpp
          inspector/popups_test.cpp inspector/hash_line_test.cpp inspector/combiner_formula_test.cpp
          inspector/line_plot_test.cpp inspector/debugger_window_test.cpp inspector/draw_call_details_test.cpp
  LIBS lanth)

# The "Game editor" window built by the renderer state over a layer without
# back ends.
zarn_add_test(lanth_game_editor_tests
  SOURCES inspector/game_editor_test.cpp recording_device.cpp
  LIBS lanth)
target_include_directories(lanth_game_editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

set(lanth_imgui_layer_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/imgui-layer/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_imgui_layer_runtime_dir})
file(CHMOD ${lanth_imgui_layer_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
zarn_add_test(lanth_imgui_layer_tests
  SOURCES inspector/imgui_layer_test.cpp rhi/lavapipe_fixture.cpp
  LIBS lanth
  LABELS "lavapipe;xvfb"
  ENVIRONMENT SDL_VIDEODRIVER=x11 DISPLAY=:99 VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
              XDG_RUNTIME_DIR=${lanth_imgui_layer_runtime_dir})
target_include_directories(lanth_imgui_layer_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
