# cmake -DROOT=<dir> -DLAYER_FILE=<file> -DLIBRARY=<CORE|KYT|FED> -DSTAMP=<file> -P VloLayerCheck.cmake
#
# Checks that the area folders under ROOT form layers. The layers are the
# library's own list, VLO_<LIBRARY>_AREAS in LAYER_FILE (lowest first), the
# same list the build makes the library from: a file includes headers of
# its own area and of the areas listed before it. An include of a header
# that lives in an area listed after the file's own fails the check, naming
# both files, unless the pair of areas is named in VLO_<LIBRARY>_UPWARD
# ("from>to"), where LAYER_FILE gives the reason. Subfolders belong to the
# area folder they sit in; files at ROOT itself (the umbrella) belong to no
# area. Headers are told apart by file name, as the includes name them. A
# named pair fails too when the higher area leads back to the lower one,
# directly or through other areas: the areas of a library form no circle.

cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/VloLayerList.cmake")
set(UPWARD ${VLO_${LIBRARY}_UPWARD})
foreach(pair IN LISTS UPWARD)
  string(REPLACE ">" ";" ends "${pair}")
  foreach(area IN LISTS ends)
    if(NOT area IN_LIST LAYERS)
      message(FATAL_ERROR "${LAYER_FILE}: the upward pair ${pair} names ${area}, which is no area")
    endif()
  endforeach()
endforeach()

set(files)
foreach(area IN LISTS LAYERS)
  file(GLOB_RECURSE area_files LIST_DIRECTORIES false
    "${ROOT}/${area}/*.h" "${ROOT}/${area}/*.cpp" "${ROOT}/${area}/*.inc"
    "${ROOT}/${area}/*.y" "${ROOT}/${area}/*.l")
  foreach(path IN LISTS area_files)
    set(area_of_${path} ${area})
    get_filename_component(name "${path}" NAME)
    if(NOT DEFINED header_area_${name})
      set(header_area_${name} ${area})
      set(header_path_${name} "${path}")
    endif()
  endforeach()
  list(APPEND files ${area_files})
endforeach()

set(problems)
foreach(path IN LISTS files)
  set(from ${area_of_${path}})
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    get_filename_component(name "${included}" NAME)
    if(NOT DEFINED header_area_${name})
      continue()
    endif()
    set(to ${header_area_${name}})
    if(NOT from STREQUAL to AND NOT to IN_LIST reaches_${from})
      list(APPEND reaches_${from} ${to})
    endif()
    if(rank_of_${to} GREATER rank_of_${from} AND NOT "${from}>${to}" IN_LIST UPWARD)
      file(RELATIVE_PATH shown_from "${ROOT}" "${path}")
      file(RELATIVE_PATH shown_to "${ROOT}" "${header_path_${name}}")
      list(APPEND problems
        "${shown_from} includes ${shown_to}: area ${from} may not include area ${to}, which lies above it")
    endif()
  endforeach()
endforeach()

# A named pair may point up only where nothing leads back down to it: an
# area that includes a higher one which, directly or through others,
# includes it again ties them into one knot.
foreach(pair IN LISTS UPWARD)
  string(REPLACE ">" ";" ends "${pair}")
  list(GET ends 0 from)
  list(GET ends 1 to)
  if(NOT to IN_LIST reaches_${from})
    continue()
  endif()
  set(seen ${to})
  set(queue ${to})
  set(path_${to} "${to}")
  while(queue)
    list(POP_FRONT queue area)
    foreach(next IN LISTS reaches_${area})
      if(next STREQUAL from)
        list(APPEND problems
          "areas ${from} and ${to} include each other around a circle: ${from} -> ${path_${area}} -> ${from}")
        set(queue)
        break()
      endif()
      if(NOT next IN_LIST seen)
        list(APPEND seen ${next})
        list(APPEND queue ${next})
        set(path_${next} "${path_${area}} -> ${next}")
      endif()
    endforeach()
  endwhile()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that point up the layers of ${ROOT}:\n  ${text}\n"
    "Include downwards only, or name the pair with its reason in ${LAYER_FILE}.")
endif()
file(TOUCH "${STAMP}")
