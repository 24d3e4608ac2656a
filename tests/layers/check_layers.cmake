# Layers point downward only: platform/ (the host stand-in) includes nothing
# of the library, and frame/ includes no subsystem folder. A subsystem reaches
# another only through that subsystem's small header, <subsystem>/<subsystem>.hpp;
# everything else in the folder is its own business.
# Run as: cmake -DROOT=<source tree> -P check_layers.cmake
set(library_folders frame queries convert indexing concat shape cellstruct text sort sets categorical table plugins)
set(subsystem_folders queries convert indexing concat shape cellstruct text sort sets categorical table plugins)

function(sources_of layer out)
  file(GLOB_RECURSE sources ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.c
       ${ROOT}/${layer}/*.inc)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

set(upward "")
function(check_layer layer forbidden)
  sources_of(${layer} sources)
  list(JOIN forbidden "|" alternatives)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${alternatives})/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH where ${ROOT} ${source})
      list(APPEND upward "${where}: ${line}")
    endforeach()
  endforeach()
  set(upward ${upward} PARENT_SCOPE)
endfunction()

# Includes of another subsystem's internals, and relative includes, which
# would step past this check.
set(internals "")
function(check_subsystem subsystem)
  sources_of(${subsystem} sources)
  set(others ${subsystem_folders})
  list(REMOVE_ITEM others ${subsystem})
  list(JOIN others "|" alternatives)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]((${alternatives})/|[^\">]*\\.\\./)")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "[\"<]([^\">]*)[\">]" quoted "${line}")
      set(path ${CMAKE_MATCH_1})
      if(path MATCHES "^([a-z_]+)/([a-z_]+)\\.hpp$" AND CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        continue()
      endif()
      file(RELATIVE_PATH where ${ROOT} ${source})
      list(APPEND internals "${where}: ${line}")
    endforeach()
  endforeach()
  set(internals ${internals} PARENT_SCOPE)
endfunction()

check_layer(platform "${library_folders}")
check_layer(frame "${subsystem_folders}")
foreach(subsystem IN LISTS subsystem_folders)
  check_subsystem(${subsystem})
endforeach()

set(report "")
if(upward)
  list(JOIN upward "\n  " text)
  string(APPEND report "includes that point upward:\n  ${text}\n")
endif()
if(internals)
  list(JOIN internals "\n  " text)
  string(APPEND report "includes of another subsystem's internals (only <subsystem>/<subsystem>.hpp):\n  ${text}\n")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
