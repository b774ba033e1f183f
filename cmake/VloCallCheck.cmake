# cmake -DOBJECTS=<file> -DOBJECT_DIR=<dir> -DLAYER_FILE=<file> -DLIBRARY=<CORE|KYT|FED>
#       -DNM=<nm> -DCXXFILT=<c++filt> -DSTAMP=<file> -P VloCallCheck.cmake
#
# Checks that the calls between the areas of a library point down its
# layers, as the include check does for its headers: an include graph can be
# clean while a body in a higher area is still called from below through a
# header that sits low. OBJECTS lists the library's object files (one a
# line); an object's area is the first folder of its path under OBJECT_DIR,
# which mirrors the sources. A symbol that an object of one area leaves
# undefined and that an object of an area listed after it defines (a strong
# definition: inline and template code, emitted weakly wherever it is used,
# belongs to no area) is an upward call. It fails the check, naming both
# objects and the function, unless VLO_<LIBRARY>_UPWARD_CALLS in LAYER_FILE
# names it as "from>to:Qualified::name", where LAYER_FILE gives the reason.
# A named call that no longer happens fails too, so the list shows what is
# left and nothing more.

cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/VloLayerList.cmake")
set(ALLOWED ${VLO_${LIBRARY}_UPWARD_CALLS})

file(STRINGS "${OBJECTS}" objects)
set(listed)
foreach(object IN LISTS objects)
  file(RELATIVE_PATH relative "${OBJECT_DIR}" "${object}")
  string(REGEX MATCH "^[^/]+/" top "${relative}")
  string(REPLACE "/" "" top "${top}")
  if(top AND DEFINED rank_of_${top})
    set(area_of_${object} ${top})
    list(APPEND listed "${object}")
  endif()
endforeach()
if(NOT listed)
  message(FATAL_ERROR "no object of ${OBJECTS} lies in an area of ${LAYER_FILE}")
endif()

# One run of nm over every object: "<object>: <symbol> <type> ..." for the
# external symbols, mangled, so that a name is one word.
get_filename_component(work "${STAMP}" DIRECTORY)
set(symbols "${work}/${LIBRARY}_call_check_symbols.txt")
execute_process(COMMAND "${NM}" -A -P -g ${listed} OUTPUT_FILE "${symbols}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on the objects of ${OBJECTS}")
endif()
file(STRINGS "${symbols}" lines REGEX ": [^ ]+ [UTDBR]")
set(undefined)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(.+): ([^ ]+) ([UTDBR])")
    continue()
  endif()
  set(object "${CMAKE_MATCH_1}")
  set(symbol "${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_3 STREQUAL "U")
    list(APPEND undefined "${object}|${symbol}")
  elseif(NOT DEFINED defined_in_${symbol})
    set(defined_in_${symbol} "${object}")
  endif()
endforeach()

set(found)
set(found_mangled)
foreach(use IN LISTS undefined)
  string(REPLACE "|" ";" parts "${use}")
  list(GET parts 0 object)
  list(GET parts 1 symbol)
  if(NOT DEFINED defined_in_${symbol})
    continue()
  endif()
  set(from ${area_of_${object}})
  set(to ${area_of_${defined_in_${symbol}}})
  if(rank_of_${to} GREATER rank_of_${from})
    list(APPEND found "${object}|${defined_in_${symbol}}|${from}|${to}")
    list(APPEND found_mangled "${symbol}")
  endif()
endforeach()

set(problems)
set(used_allowed)
if(found)
  # Demangled in one run, one name a line, in the order found.
  string(REPLACE ";" "\n" mangled_text "${found_mangled}")
  file(WRITE "${work}/${LIBRARY}_call_check_found.txt" "${mangled_text}\n")
  execute_process(COMMAND "${CXXFILT}" INPUT_FILE "${work}/${LIBRARY}_call_check_found.txt"
    OUTPUT_FILE "${work}/${LIBRARY}_call_check_names.txt" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CXXFILT} failed")
  endif()
  file(STRINGS "${work}/${LIBRARY}_call_check_names.txt" names)
  set(index 0)
  foreach(entry IN LISTS found)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 object)
    list(GET parts 1 definer)
    list(GET parts 2 from)
    list(GET parts 3 to)
    list(GET names ${index} name)
    math(EXPR index "${index} + 1")
    # The qualified name without its parameters is what a named call gives.
    string(FIND "${name}" "(" open)
    if(open GREATER 0)
      string(SUBSTRING "${name}" 0 ${open} bare)
    else()
      set(bare "${name}")
    endif()
    string(REGEX REPLACE "\\[abi:[a-z0-9]+\\]" "" bare "${bare}")
    if("${from}>${to}:${bare}" IN_LIST ALLOWED)
      list(APPEND used_allowed "${from}>${to}:${bare}")
      continue()
    endif()
    file(RELATIVE_PATH shown_from "${OBJECT_DIR}" "${object}")
    file(RELATIVE_PATH shown_to "${OBJECT_DIR}" "${definer}")
    list(APPEND problems
      "${shown_from} calls ${name}, defined in ${shown_to}: area ${from} may not call area ${to}, which lies above it")
  endforeach()
endif()
foreach(named IN LISTS ALLOWED)
  if(NOT named IN_LIST used_allowed)
    list(APPEND problems "the upward call ${named} is named but no longer made: take it off the list")
  endif()
endforeach()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Calls that point up the layers of ${LIBRARY}:\n  ${text}\n"
    "Call downwards only, or name the call with its reason in ${LAYER_FILE}.")
endif()
file(TOUCH "${STAMP}")
