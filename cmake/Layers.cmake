# The layers of the engine and the game as link targets, shared by the native build and the
# browser build (web/CMakeLists.txt). Each target's include tree holds only its own folders,
# linked into ${CMAKE_BINARY_DIR}/layers/TARGET, and targets pass their trees on to whoever
# links them; so a header of a layer above, or of a layer beside, is simply not on the path and
# an include that points the wrong way fails to build.
#
#   engine_base       engine/base       geometry, ticks, trace, asset lookup and errors, textures,
#                                       the draw list
#   engine_services   engine/services   on base
#   engine_particles  engine/particles  on base
#   engine_core       engine/core       on services, particles and base
#   engine_headless   engine/headless   on core
#   engine_sdl        engine/sdl        on core (native, with SDL2)
#   engine_web        engine/web        on core (emscripten)
#   game_day          game/day          the rules of a serving day, on base alone
#   game_shell        game/shell        on core and services, no backend
#   game_menus on shell, game_serving on shell and day; game_candy, game_demo on serving
#   game              game/*.cpp        the top: the application object and the scene registry
#
# Before including it, set GELARION_ROOT (the repository) and define the interface targets
# gelarion_stb and, natively, gelarion_xml.

set(GELARION_TREES ${CMAKE_BINARY_DIR}/layers)

# Puts each path (a folder or a file, relative to the repository) on TARGET's include path
# with VISIBILITY (PUBLIC for a layer, PRIVATE for a test of it).
function(gelarion_tree target visibility)
  set(tree ${GELARION_TREES}/${target})
  foreach(path ${ARGN})
    get_filename_component(parent ${tree}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${tree}/${path})
      file(CREATE_LINK ${GELARION_ROOT}/${path} ${tree}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${visibility} ${tree})
endfunction()

# gelarion_layer(TARGET DIRS dir... [EXCLUDE file...] [SOURCES file...] [LINK target...]):
# a static library of the .cpp files in DIRS, whose include tree is DIRS, on the LINK targets.
function(gelarion_layer target)
  cmake_parse_arguments(L "" "" "DIRS;EXCLUDE;SOURCES;LINK" ${ARGN})
  set(sources "")
  foreach(dir ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${GELARION_ROOT}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${GELARION_ROOT}/${file})
  endforeach()
  foreach(file ${L_SOURCES})
    list(APPEND sources ${GELARION_ROOT}/${file})
  endforeach()
  add_library(${target} STATIC ${sources})
  if(GELARION_LAYERS_ON_DEMAND)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(L_DIRS)
    gelarion_tree(${target} PUBLIC ${L_DIRS})
  endif()
  target_link_libraries(${target} PUBLIC ${L_LINK})
endfunction()

find_package(Threads REQUIRED)

gelarion_layer(engine_base DIRS engine/base LINK gelarion_stb Threads::Threads)
if(EMSCRIPTEN)
  # The desktop's settings file; the browser keeps progress in local storage (engine/web).
  gelarion_layer(engine_services DIRS engine/services LINK engine_base
      EXCLUDE engine/services/FileSettingsStore.cpp engine/services/FileOps.cpp)
  # The browser reads property lists with its own XML parser (web/js/plist.js).
  gelarion_layer(engine_particles DIRS engine/particles LINK engine_base
      EXCLUDE engine/particles/PlistDictXml.cpp)
else()
  gelarion_layer(engine_services DIRS engine/services LINK engine_base)
  gelarion_layer(engine_particles DIRS engine/particles LINK engine_base gelarion_xml
      EXCLUDE engine/particles/PlistDictBrowser.cpp)
endif()
gelarion_layer(engine_core DIRS engine/core LINK engine_services engine_particles engine_base)
gelarion_layer(engine_headless DIRS engine/headless LINK engine_core)

gelarion_layer(game_day DIRS game/day LINK engine_base)
gelarion_layer(game_shell DIRS game/shell LINK engine_core engine_services)
gelarion_layer(game_menus DIRS game/menus LINK game_shell)
gelarion_layer(game_serving DIRS game/serving LINK game_shell game_day)
gelarion_layer(game_candy DIRS game/candy LINK game_serving)
gelarion_layer(game_demo DIRS game/demo LINK game_serving)
# The top of game/ sees every scene; its own headers are linked one by one, so the folders
# below stay reachable only through their own targets.
file(GLOB game_top_sources CONFIGURE_DEPENDS RELATIVE ${GELARION_ROOT} ${GELARION_ROOT}/game/*.cpp)
file(GLOB game_top_headers CONFIGURE_DEPENDS RELATIVE ${GELARION_ROOT} ${GELARION_ROOT}/game/*.h)
gelarion_layer(game SOURCES ${game_top_sources}
    LINK game_menus game_serving game_candy game_demo game_shell)
gelarion_tree(game PUBLIC ${game_top_headers})
