# Install layout: include/ (umbrella and public headers), lib/ (libraries,
# plug-ins, catalogues side by side), lib/cmake/vlo/ (package config).
include(CMakePackageConfigHelpers)

get_property(deliverables GLOBAL PROPERTY VLO_DELIVERABLES)
get_property(catalogues GLOBAL PROPERTY VLO_CATALOGUES)

install(TARGETS ${deliverables} EXPORT vloTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS ${catalogues} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The resource-manager stand-in goes with the libraries, so that an installed
# tree can store content with no outside server.
if(TARGET vlorm)
  install(TARGETS vlorm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(EXPORT vloTargets NAMESPACE vlo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vlo)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vloConfig.cmake.in
  ${CMAKE_BINARY_DIR}/vloConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vlo)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vloConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vloConfig.cmake ${CMAKE_BINARY_DIR}/vloConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vlo)

# Every build checks the installed headers against their umbrellas (see
# VloHeaderCheck.cmake); it runs again whenever a header changes.
get_property(public_headers GLOBAL PROPERTY VLO_PUBLIC_HEADERS)
set(header_manifest "${CMAKE_BINARY_DIR}/vlo_public_headers.cmake")
file(CONFIGURE OUTPUT "${header_manifest}" CONTENT "set(VLO_PUBLIC_HEADERS \"@public_headers@\")\n" @ONLY)
set(header_sources)
foreach(entry IN LISTS public_headers)
  string(REGEX REPLACE "\\|.*" "" source "${entry}")
  list(APPEND header_sources "${source}")
endforeach()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/vlo_header_check.stamp"
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${header_manifest} -DSTAMP=${CMAKE_BINARY_DIR}/vlo_header_check.stamp
    -P ${CMAKE_CURRENT_LIST_DIR}/VloHeaderCheck.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/VloHeaderCheck.cmake "${header_manifest}" ${header_sources}
  COMMENT "Checking that every installed header is reachable from its umbrella")
add_custom_target(vlo_header_check ALL DEPENDS "${CMAKE_BINARY_DIR}/vlo_header_check.stamp")
