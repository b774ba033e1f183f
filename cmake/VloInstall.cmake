# Install layout: include/vlo/ (umbrella and public headers, the port layer's
# two under internal/, the stand-ins' under libserver/, tabracli/, fedcat/),
# lib/ (libraries, plug-ins, catalogues and the stand-ins' clients side by
# side), bin/ (the stand-ins' programs), lib/cmake/vlo/ (package config),
# lib/pkgconfig/, share/vlo/samples/.
include(CMakePackageConfigHelpers)

get_property(deliverables GLOBAL PROPERTY VLO_DELIVERABLES)
get_property(catalogues GLOBAL PROPERTY VLO_CATALOGUES)

install(TARGETS ${deliverables} EXPORT vloTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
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

# One pkg-config file per umbrella (lib/pkgconfig/<umbrella>.pc) and one for
# the stand-ins, for a Makefile or Meson user: `pkg-config --cflags --libs
# vlokyt`. Each names its library and requires the files of the libraries it
# links (as its CMake target does), and gives the standard the headers need; the prefix follows the file, so a moved tree
# still builds.
foreach(entry "vlolu|vlolu8171d||the core runtime"
              "vloludbci|vloludbci8171d|vlolu|the database call interface"
              "vlokyt|vlokyt8171d|vloludbci vlolu|the main connector"
              "vlotabra|vlotabra8171d|vlolu|the relational connector"
              "vlofed|vlofed8171d|vlokyt vlotabra vlolu|the federated connector"
              "vlostandins|tabracli||the stand-ins' SQL/CLI client and the helpers that start their servers")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 VLO_PC_NAME)
  list(GET fields 1 VLO_PC_LIBRARY)
  list(GET fields 2 VLO_PC_REQUIRES)
  list(GET fields 3 VLO_PC_DESCRIPTION)
  if(TARGET ${VLO_PC_LIBRARY})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/vlo.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${VLO_PC_NAME}.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${VLO_PC_NAME}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endif()
endforeach()

# Every build lays out the installed headers in the build tree and checks
# them against their umbrellas (see VloHeaderCheck.cmake); it runs again
# whenever a header changes. The install copies that layout.
get_property(public_headers GLOBAL PROPERTY VLO_PUBLIC_HEADERS)
set(header_manifest "${CMAKE_BINARY_DIR}/vlo_public_headers.cmake")
set(header_stage "${CMAKE_BINARY_DIR}/installed-headers")
file(CONFIGURE OUTPUT "${header_manifest}" CONTENT "set(VLO_PUBLIC_HEADERS \"@public_headers@\")\n" @ONLY)
set(header_sources)
foreach(entry IN LISTS public_headers)
  string(REGEX REPLACE "\\|.*" "" source "${entry}")
  list(APPEND header_sources "${source}")
endforeach()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/vlo_header_check.stamp"
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${header_manifest} -DSTAGE=${header_stage}
    -DSTAMP=${CMAKE_BINARY_DIR}/vlo_header_check.stamp -P ${CMAKE_CURRENT_LIST_DIR}/VloHeaderCheck.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/VloHeaderCheck.cmake "${header_manifest}" ${header_sources}
  COMMENT "Checking that every installed header is reachable from its umbrella")
add_custom_target(vlo_header_check ALL DEPENDS "${CMAKE_BINARY_DIR}/vlo_header_check.stamp")
install(DIRECTORY "${header_stage}/" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vlo)
