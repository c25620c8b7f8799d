zarn_add_fuzz_target(markup_inner_rml_fuzz
  SOURCES markup_inner_rml_fuzz.cpp
  LIBS markup
  FOLDERS lib/ZarnFrontend/markup
  MAX_LEN 8192)
zarn_add_fuzz_target(markup_style_sheet_fuzz
  SOURCES markup_style_sheet_fuzz.cpp
  LIBS markup
  FOLDERS lib/ZarnFrontend/markup
  MAX_LEN 16384)
zarn_add_fuzz_target(markup_picture_fuzz
  SOURCES markup_picture_fuzz.cpp ../tests/support/reference_renderer.cpp
  LIBS markup
  FOLDERS lib/ZarnFrontend/markup
  MAX_LEN 4096)
if(TARGET markup_picture_fuzz)
  target_include_directories(markup_picture_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/lib/ZarnFrontend/markup/src)
  target_compile_options(markup_picture_fuzz PRIVATE
    -fsanitize-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/support/third_party_ub_ignorelist.txt)
endif()
zarn_add_fuzz_target(markup_input_fuzz
  SOURCES markup_input_fuzz.cpp
  LIBS markup
  FOLDERS lib/ZarnFrontend/markup
  MAX_LEN 4096)
