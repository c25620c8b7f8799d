find_package(X11 REQUIRED)
# The program from its start to the launcher's first frame, against 2 s; needs
# the virtual X server (DISPLAY) and lavapipe (VK_ICD_FILENAMES).
zarn_add_benchmark(bench_startup SOURCES startup_bench.cpp ${CMAKE_SOURCE_DIR}/tests/support/program_window.cpp)
target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(bench_startup PRIVATE X11::X11)
target_compile_definitions(bench_startup PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_startup VoskZarnmolded)
