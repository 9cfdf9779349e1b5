# Compiles go through ccache when it is installed (GELARION_CCACHE=OFF turns it off). The scripts
# set CCACHE_BASEDIR to the checkout, so two checkouts of the same sources share cached objects.
option(GELARION_CCACHE "Compile through ccache when it is installed" ON)
if(GELARION_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(GELARION_CCACHE_PROGRAM ccache)
  if(GELARION_CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${GELARION_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${GELARION_CCACHE_PROGRAM})
  endif()
endif()
