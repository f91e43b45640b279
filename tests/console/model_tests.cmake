# Tests of the screen model and console operations (console_tests).
verdant_add_tests(NAME console_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_editor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prompt_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/number_parse_test.cpp
  LIBS verdant_console
)
