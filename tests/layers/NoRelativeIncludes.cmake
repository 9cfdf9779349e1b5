# Fails when product code includes a header by a relative path ("../"): such an include reaches
# past the include trees of the layers and would let a layer see one it does not link.
#   cmake -DROOT=<repository> -P NoRelativeIncludes.cmake
set(found "")
foreach(dir engine game app web/app)
  file(GLOB_RECURSE sources ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel ${ROOT} ${source})
      list(APPEND found "${rel}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "relative includes in product code (include by the layer's path instead):\n${text}")
endif()
