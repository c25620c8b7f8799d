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
