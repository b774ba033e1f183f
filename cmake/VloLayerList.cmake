# Read by the layer checks (VloLayerCheck.cmake, VloCallCheck.cmake) with
# LAYER_FILE and LIBRARY set: the library's areas in LAYERS, lowest first,
# and the height of each in rank_of_<area>. A file that names no areas stops
# the check.
include("${LAYER_FILE}")
set(LAYERS ${VLO_${LIBRARY}_AREAS})
if(NOT LAYERS)
  message(FATAL_ERROR "${LAYER_FILE} names no areas in VLO_${LIBRARY}_AREAS")
endif()
set(index 0)
foreach(area IN LISTS LAYERS)
  set(rank_of_${area} ${index})
  math(EXPR index "${index} + 1")
endforeach()
