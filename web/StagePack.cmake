# Copies the files the asset pack lists (FROM/.pack-files) to TO, leaving out everything else in
# the pack's build folder, and removes files the list no longer has. Then touches STAMP.
cmake_minimum_required(VERSION 3.25)  # IN_LIST in script mode
file(STRINGS "${FROM}/.pack-files" names)
file(GLOB_RECURSE old RELATIVE "${TO}" "${TO}/*")
foreach(name IN LISTS old)
  if(NOT name IN_LIST names)
    file(REMOVE "${TO}/${name}")
  endif()
endforeach()
foreach(name IN LISTS names)
  if(name MATCHES "(^|/)\\.\\.(/|$)" OR IS_ABSOLUTE "${name}")
    message(FATAL_ERROR "asset pack list names a file outside the pack: ${name}")
  endif()
  get_filename_component(dir "${TO}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${FROM}/${name}" "${TO}/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(TOUCH "${STAMP}")
