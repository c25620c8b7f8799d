zarn_add_fuzz_target(zarnui_color_fuzz
  SOURCES zarnui_color_fuzz.cpp
    ../lib/ZarnFrontend/zarnui/src/core/color_parser.cpp ../lib/ZarnFrontend/zarnui/src/core/theme.cpp
  LIBS markup
  FOLDERS lib/ZarnFrontend/markup
  SECONDS 30
  MAX_LEN 256)
if(TARGET zarnui_color_fuzz)
  target_include_directories(zarnui_color_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/lib/ZarnFrontend/zarnui/include)
endif()
