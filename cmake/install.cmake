# The sample database and the manual page, installed beside the program that
# the top level installs to bin/. The program reads its files from the current
# directory only; share/verdant holds the copy a user starts from.
install(FILES ${PROJECT_SOURCE_DIR}/data/bulbs.dat ${PROJECT_SOURCE_DIR}/data/bulbs2.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/verdant)
install(FILES ${PROJECT_SOURCE_DIR}/doc/verdant.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
