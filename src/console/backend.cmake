# verdant_terminal: the Linux terminal backend (raw mode, rendering, key decoding).
add_library(verdant_terminal
  cp437.cpp
  key_decoder.cpp
  renderer.cpp
  terminal_charset.cpp
  tty_terminal.cpp
)
target_include_directories(verdant_terminal PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(verdant_terminal PUBLIC verdant_console)
