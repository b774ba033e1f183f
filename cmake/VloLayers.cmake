# The layers of the libraries that are built from area folders: each
# library's list of areas, lowest first, and the upward pairs it allows live
# in one file in its folder (core/, kyt/, fed/). The build reads them here,
# for the exception-location maps and the area folders each library is made
# from, and the layer check reads the same file.
include(${CMAKE_CURRENT_LIST_DIR}/../core/Layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../kyt/Layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../fed/Layers.cmake)
# The call check reads the objects' symbols with the toolchain's nm and names
# what it finds with c++filt.
find_program(VLO_CXXFILT NAMES c++filt REQUIRED)

# vlo_layer_check(<library target> <CORE|KYT|FED>): every build of the
# target first checks the includes between the areas of the current folder
# against the library's layers (cmake/VloLayerCheck.cmake), and fails on an
# upward include that the library's Layers.cmake does not name.
function(vlo_layer_check target library)
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  set(layer_file ${root}/Layers.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_check.stamp)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.h ${root}/*.cpp ${root}/*.inc ${root}/*.y ${root}/*.l)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DLAYER_FILE=${layer_file} -DLIBRARY=${library} -DSTAMP=${stamp}
      -P ${PROJECT_SOURCE_DIR}/cmake/VloLayerCheck.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/VloLayerCheck.cmake ${PROJECT_SOURCE_DIR}/cmake/VloLayerList.cmake ${layer_file} ${sources}
    COMMENT "Checking that the includes of ${target} point down its layers" VERBATIM)
  add_custom_target(${target}_layer_check ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()

# vlo_call_check(<library target> <CORE|KYT|FED>): once the target is
# linked, its objects are held to the same layers (cmake/VloCallCheck.cmake):
# an area that calls a function defined in a higher one fails the build,
# unless the library's Layers.cmake names the call. Only a build without the
# optimiser runs it: an optimised one adds direct calls that the code does
# not write (a virtual call that the compiler guesses the target of calls
# that target), and would name other calls than the sources make.
function(vlo_call_check target library)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  set(layer_file ${root}/Layers.cmake)
  set(objects ${CMAKE_CURRENT_BINARY_DIR}/${target}_objects.txt)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_call_check.stamp)
  file(GENERATE OUTPUT ${objects} CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DOBJECTS=${objects} -DOBJECT_DIR=${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir
      -DLAYER_FILE=${layer_file} -DLIBRARY=${library} -DNM=${CMAKE_NM} -DCXXFILT=${VLO_CXXFILT} -DSTAMP=${stamp}
      -P ${PROJECT_SOURCE_DIR}/cmake/VloCallCheck.cmake
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/VloCallCheck.cmake
      ${PROJECT_SOURCE_DIR}/cmake/VloLayerList.cmake ${layer_file} ${objects}
    COMMENT "Checking that the calls of ${target} point down its layers" VERBATIM)
  add_custom_target(${target}_call_check ALL DEPENDS ${stamp})
endfunction()
