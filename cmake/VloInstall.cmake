# Install layout: include/ (umbrella and public headers), lib/ (libraries,
# plug-ins, catalogues side by side), lib/cmake/vlo/ (package config).
include(CMakePackageConfigHelpers)

get_property(deliverables GLOBAL PROPERTY VLO_DELIVERABLES)
get_property(catalogues GLOBAL PROPERTY VLO_CATALOGUES)

install(TARGETS ${deliverables} EXPORT vloTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS ${catalogues} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT vloTargets NAMESPACE vlo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vlo)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vloConfig.cmake.in
  ${CMAKE_BINARY_DIR}/vloConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vlo)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vloConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vloConfig.cmake ${CMAKE_BINARY_DIR}/vloConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vlo)
