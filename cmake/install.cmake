# The sample database and the manual page, installed beside the program that
# the top level installs to bin/. The sample goes to share/verdant/sample,
# where no program keeps live data: ./run keeps a user's plants in
# ${XDG_DATA_HOME:-~/.local/share}/verdant, which is share/verdant of a
# prefix of ~/.local, and an install must never write over them.
# `verdant init` copies the sample from here into a folder of the user's.
install(FILES ${PROJECT_SOURCE_DIR}/data/bulbs.dat ${PROJECT_SOURCE_DIR}/data/bulbs2.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/verdant/sample)
install(FILES ${PROJECT_SOURCE_DIR}/doc/verdant.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
