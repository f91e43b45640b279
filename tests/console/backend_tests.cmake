# Tests of the terminal backend (backend_tests).
verdant_add_tests(NAME backend_tests
  SOURCES
    cp437_test.cpp
    key_decoder_test.cpp
    renderer_test.cpp
    terminal_charset_test.cpp
    tty_terminal_test.cpp
  LIBS verdant_terminal
)

# The renderer in each terminal character set, over the program's own screens.
verdant_add_tests(NAME charset_tests
  SOURCES
    renderer_charset_test.cpp
  LIBS verdant_app verdant_terminal
)
