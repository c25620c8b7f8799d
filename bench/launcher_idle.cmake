find_package(X11 REQUIRED)
# The launcher standing still: processor time of the program's threads per
# second, against a plain window presented at 60 Hz; needs the virtual X
# server (DISPLAY) and lavapipe (VK_ICD_FILENAMES).
zarn_add_benchmark(bench_launcher_idle SOURCES launcher_idle_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/program_window.cpp ${CMAKE_SOURCE_DIR}/tests/support/program_group.cpp
  LIBS kestra_rhi_backends)
target_include_directories(bench_launcher_idle PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(bench_launcher_idle PRIVATE X11::X11 X11::XRes X11::Xcomposite)
target_compile_definitions(bench_launcher_idle PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_launcher_idle VoskZarnmolded)
