# cmake -DMANIFEST=<file> -DSTAGE=<folder> -DSTAMP=<file> -P VloHeaderCheck.cmake
#
# Lays out the installed headers in STAGE (what the install copies to
# include/vlo/) and checks them: each one must be reachable through quoted
# includes from its library's umbrella, and each quoted include of an
# installed header must name an installed header. An application that
# includes the umbrella then sees the library's whole interface, and no
# installed header refers to one that stays in the source tree. The manifest
# sets VLO_PUBLIC_HEADERS, entries
# "<source>|<name the sources include it by>|<name under include/vlo/>|<umbrella>".
# A staged header names each header it includes by its path from its own
# folder, so it compiles whichever of include/ and include/vlo/ the program
# has on its include path.

cmake_minimum_required(VERSION 3.20)
include(${MANIFEST})

set(names)
foreach(entry IN LISTS VLO_PUBLIC_HEADERS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 source)
  list(GET fields 1 spelled)
  list(GET fields 2 name)
  list(GET fields 3 umbrella)
  set(source_of_${name} "${source}")
  set(umbrella_of_${name} "${umbrella}")
  set(installed_as_${spelled} "${name}")
  set(spelled_${name} "${spelled}")
  list(APPEND names ${name})
endforeach()

set(problems)
file(REMOVE_RECURSE "${STAGE}")

# The installed headers that one header includes, as the compiler finds them
# in the source tree: beside the including header first, then at the top.
foreach(name IN LISTS names)
  file(READ "${source_of_${name}}" text)
  get_filename_component(folder "${spelled_${name}}" DIRECTORY)
  get_filename_component(installed_folder "${name}" DIRECTORY)
  set(includes_of_${name})
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"" lines "${text}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" included "${line}")
    set(beside "${included}")
    if(folder)
      cmake_path(SET beside NORMALIZE "${folder}/${included}")
    endif()
    if(DEFINED installed_as_${beside})
      set(target "${installed_as_${beside}}")
    elseif(DEFINED installed_as_${included})
      set(target "${installed_as_${included}}")
    else()
      list(APPEND problems "${name} includes \"${included}\", which is not installed")
      continue()
    endif()
    list(APPEND includes_of_${name} "${target}")
    # The path from the staged header's folder to the one it includes.
    set(relative "${target}")
    if(installed_folder)
      file(RELATIVE_PATH relative "/${installed_folder}" "/${target}")
    endif()
    if(NOT relative STREQUAL included)
      string(REPLACE "\"${included}\"" "\"${relative}\"" rewritten "${line}")
      string(REPLACE "${line}" "${rewritten}" text "${text}")
    endif()
  endforeach()
  file(WRITE "${STAGE}/${name}" "${text}")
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
