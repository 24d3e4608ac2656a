# Layers point downward only: platform/ (the host stand-in) includes nothing
# of the library, and frame/ includes no subsystem folder.
# Run as: cmake -DROOT=<source tree> -P check_layers.cmake
set(library_folders frame queries convert indexing concat shape cellstruct text sort sets categorical table plugins)
set(subsystem_folders queries convert indexing concat shape cellstruct text sort sets categorical table plugins)

set(violations "")
function(check_layer layer forbidden)
  file(GLOB_RECURSE sources ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.c)
  list(JOIN forbidden "|" alternatives)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${alternatives})/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH where ${ROOT} ${source})
      list(APPEND violations "${where}: ${line}")
    endforeach()
  endforeach()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

check_layer(platform "${library_folders}")
check_layer(frame "${subsystem_folders}")

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes that point upward:\n  ${text}")
endif()
