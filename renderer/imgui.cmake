# The inspector's immediate-mode UI: Debian's library and the SDL2 and Vulkan
# back ends it ships as sources, compiled here. The Vulkan back end loads its
# functions through the layer (no prototypes), beside volk.
pkg_check_modules(LANTH_IMGUI REQUIRED IMPORTED_TARGET imgui)
set(lanth_imgui_backends /usr/share/doc/libimgui-dev/examples/backends)
foreach(source imgui_impl_sdl.cpp imgui_impl_vulkan.cpp)
  if(NOT EXISTS ${lanth_imgui_backends}/${source})
    message(FATAL_ERROR "${lanth_imgui_backends}/${source} is missing: install libimgui-dev")
  endif()
endforeach()
add_library(lanth_imgui STATIC ${lanth_imgui_backends}/imgui_impl_sdl.cpp ${lanth_imgui_backends}/imgui_impl_vulkan.cpp)
find_path(LANTH_IMGUI_BACKEND_HEADERS imgui_impl_vulkan.h PATHS /usr/include/imgui/backends NO_DEFAULT_PATH REQUIRED)
target_include_directories(lanth_imgui SYSTEM PUBLIC ${LANTH_IMGUI_BACKEND_HEADERS})
target_compile_definitions(lanth_imgui PUBLIC IMGUI_IMPL_VULKAN_NO_PROTOTYPES)
target_link_libraries(lanth_imgui PUBLIC PkgConfig::LANTH_IMGUI SDL2::SDL2 kestra_volk)
set_target_properties(lanth_imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)
