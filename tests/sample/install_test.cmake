# cmake -DBUILD_DIR=<build tree> -DPREFIX=<fresh prefix> -DSOURCE_DIR=<sources> -P install_test.cmake
# Installs the build tree into PREFIX twice, as a reinstall does, over a
# prefix whose data folder (share/verdant, the user's folder when the prefix
# is ~/.local) already holds a user's own data files. Checks that the
# program, the sample database (byte for byte) and the manual page land
# where they belong, that the user's files are still byte for byte what
# they were, and that the installed program's init finds its sample.
foreach(variable BUILD_DIR PREFIX SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# Only the folder names are needed here, not the library folder, which
# would want a language enabled.
set(CMAKE_INSTALL_LIBDIR lib)
include(GNUInstallDirs)
set(user_folder ${PREFIX}/${CMAKE_INSTALL_DATADIR}/verdant)
set(user_plants "\"Sun, Yes, Summer\",30,\"My own rose\",\"Border\",\"PERENNIAL\"\r\n")
set(user_notes "\"My own rose\",\"\",\"Rosa\",\"PERENNIAL\"\r\n")

file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${user_folder})
file(WRITE ${user_folder}/bulbs2.dat "${user_plants}")
file(WRITE ${user_folder}/bulbs.dat "${user_notes}")
foreach(name IN ITEMS bulbs2.dat bulbs.dat)
  file(SHA256 ${user_folder}/${name} user_hash_${name})
endforeach()

foreach(round first second)
  execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install (${round}) failed (is verdant built?):\n${output}")
  endif()
endforeach()

foreach(name IN ITEMS bulbs2.dat bulbs.dat)
  file(SHA256 ${user_folder}/${name} hash_after)
  if(NOT hash_after STREQUAL user_hash_${name})
    message(FATAL_ERROR "the install changed the user's ${user_folder}/${name}")
  endif()
endforeach()

set(installed_copies
  "${CMAKE_INSTALL_DATADIR}/verdant/sample/bulbs.dat=data/bulbs.dat"
  "${CMAKE_INSTALL_DATADIR}/verdant/sample/bulbs2.dat=data/bulbs2.dat"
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

# The installed program copies its own sample, and keeps a file already there.
set(garden ${PREFIX}/garden)
file(MAKE_DIRECTORY ${garden})
file(WRITE ${garden}/bulbs.dat "${user_notes}")
execute_process(COMMAND ${program} init ${garden} RESULT_VARIABLE status OUTPUT_VARIABLE said
                ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "verdant init failed: ${said}")
endif()
file(SHA256 ${garden}/bulbs.dat kept_hash)
if(NOT kept_hash STREQUAL user_hash_bulbs.dat)
  message(FATAL_ERROR "verdant init wrote over ${garden}/bulbs.dat")
endif()
file(SHA256 ${garden}/bulbs2.dat copied_hash)
file(SHA256 ${SOURCE_DIR}/data/bulbs2.dat original_hash)
if(NOT copied_hash STREQUAL original_hash)
  message(FATAL_ERROR "verdant init did not copy the installed sample bulbs2.dat")
endif()
file(REMOVE_RECURSE ${PREFIX})
