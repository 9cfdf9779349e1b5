# Fails when game code reaches the engine through its global (Engine::current()): scenes use the
# context they are handed, and only the host and the backends know the global.
#   cmake -DROOT=<repository> -P NoEngineGlobal.cmake
file(GLOB_RECURSE sources ${ROOT}/game/*.cpp ${ROOT}/game/*.h)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "Engine::current\\(\\)")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    file(RELATIVE_PATH rel ${ROOT} ${source})
    list(APPEND found "${rel}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "game code uses the engine's global (use the GameContext it is handed):\n${text}")
endif()
