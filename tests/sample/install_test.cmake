# cmake -DBUILD_DIR=<build tree> -DPREFIX=<fresh prefix> -DSOURCE_DIR=<sources> -P install_test.cmake
# Installs the build tree into PREFIX and checks that the program, the sample
# database (byte for byte) and the manual page land where they belong.
foreach(variable BUILD_DIR PREFIX SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (is verdant built?):\n${output}")
endif()

include(GNUInstallDirs)
set(installed_copies
  "${CMAKE_INSTALL_DATADIR}/verdant/bulbs.dat=data/bulbs.dat"
  "${CMAKE_INSTALL_DATADIR}/verdant/bulbs2.dat=data/bulbs2.dat"
  "${CMAKE_INSTALL_MANDIR}/man1/verdant.1=doc/verdant.1")

set(program ${PREFIX}/${CMAKE_INSTALL_BINDIR}/verdant)
if(NOT EXISTS ${program} OR IS_DIRECTORY ${program})
  message(FATAL_ERROR "not installed: ${program}")
endif()
foreach(copy IN LISTS installed_copies)
  string(REPLACE "=" ";" copy ${copy})
  list(GET copy 0 installed)
  list(GET copy 1 original)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "not installed: ${PREFIX}/${installed}")
  endif()
  file(SHA256 ${PREFIX}/${installed} installed_hash)
  file(SHA256 ${SOURCE_DIR}/${original} original_hash)
  if(NOT installed_hash STREQUAL original_hash)
    message(FATAL_ERROR "${PREFIX}/${installed} differs from ${original}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
