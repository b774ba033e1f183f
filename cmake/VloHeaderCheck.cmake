# cmake -DMANIFEST=<file> -DSTAMP=<file> -P VloHeaderCheck.cmake
#
# Checks the headers that the install lays out: each one must be reachable
# through quoted includes from its library's umbrella, and each quoted include
# of an installed header must name an installed header. An application that
# includes the umbrella then sees the library's whole interface, and no
# installed header refers to one that stays in the source tree. The manifest
# sets VLO_PUBLIC_HEADERS, entries "<source>|<name under include/>|<umbrella>".

cmake_minimum_required(VERSION 3.20)
include(${MANIFEST})

set(names)
foreach(entry IN LISTS VLO_PUBLIC_HEADERS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 source)
  list(GET fields 1 name)
  list(GET fields 2 umbrella)
  set(source_of_${name} "${source}")
  set(umbrella_of_${name} "${umbrella}")
  list(APPEND names ${name})
endforeach()

set(problems)

# The installed headers that one header includes, as the compiler finds them
# under include/: beside the including header first, then at the top.
foreach(name IN LISTS names)
  file(STRINGS "${source_of_${name}}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(folder "${name}" DIRECTORY)
  set(includes_of_${name})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(folder AND DEFINED source_of_${folder}/${included})
      list(APPEND includes_of_${name} "${folder}/${included}")
    elseif(DEFINED source_of_${included})
      list(APPEND includes_of_${name} "${included}")
    else()
      list(APPEND problems "${name} includes \"${included}\", which is not installed")
    endif()
  endforeach()
endforeach()

set(umbrellas)
foreach(name IN LISTS names)
  list(APPEND umbrellas ${umbrella_of_${name}})
endforeach()
list(REMOVE_DUPLICATES umbrellas)

foreach(umbrella IN LISTS umbrellas)
  if(NOT DEFINED source_of_${umbrella})
    list(APPEND problems "the umbrella ${umbrella} is not installed")
    continue()
  endif()
  set(reached ${umbrella})
  set(pending ${umbrella})
  while(pending)
    list(POP_FRONT pending current)
    foreach(included IN LISTS includes_of_${current})
      if(NOT included IN_LIST reached)
        list(APPEND reached ${included})
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  foreach(name IN LISTS names)
    if(umbrella_of_${name} STREQUAL umbrella AND NOT name IN_LIST reached)
      list(APPEND problems "${name} is installed but not reachable from ${umbrella}: include it there, or list it as private")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Installed headers:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
