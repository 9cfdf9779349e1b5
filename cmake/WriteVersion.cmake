# Run at every build (cmake -P): writes OUT, a header with the game's version and, in a git
# checkout, the commit it was built from. The file is rewritten only when that changes, so an
# unchanged checkout recompiles nothing.
#   cmake -DSOURCE=DIR -DVERSION=X.Y.Z -DOUT=FILE -P WriteVersion.cmake
set(commit "")
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND ${GIT} -C ${SOURCE} diff --quiet HEAD -- RESULT_VARIABLE changed
                    ERROR_QUIET)
    if(changed EQUAL 1)
      string(APPEND commit ", with changes")
    endif()
  endif()
endif()
set(text "// Made by cmake/WriteVersion.cmake at build time.\n#pragma once\n"
         "#define GELARION_VERSION \"${VERSION}\"\n#define GELARION_COMMIT \"${commit}\"\n")
string(JOIN "" text ${text})
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
