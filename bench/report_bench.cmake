# The drivers of bench/report: the search paths it times and measures on the
# memory screen, and the ncurses program its terminal figures are compared to.
add_executable(report_driver report_driver.cpp)
target_link_libraries(report_driver PRIVATE verdant_search verdant_cultural verdant_scripted_terminal)

set(CURSES_NEED_WIDE TRUE)
find_package(Curses)
if(CURSES_FOUND)
  add_executable(ncurses_reference ncurses_reference.cpp)
  target_include_directories(ncurses_reference PRIVATE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(ncurses_reference PRIVATE ${CURSES_LIBRARIES})
else()
  message(STATUS "ncursesw not found (libncurses-dev): bench/report runs without the reference")
endif()
