# cmake -DBUILD_DIR=<tree to install> -DWORK_DIR=<scratch> -DCXX=<compiler>
#       -DVERSION=<project version> [-DLAUNCHER=<ccache>] [-DFLAGS=<sanitizer flags>]
#       -P run.cmake
#
# An outside user of the installed tree, with nothing of the build tree: the
# tree is installed and copied to another folder (the install folder is then
# removed), and every program is built against the copy the three ways the
# README shows, none of which gives a -std of its own:
#   - find_package: the project beside this script (one program per umbrella
#     and one that reaches a library server of the Oracle kind), and the
#     installed samples from share/vlo/samples/ with the CMakeLists.txt there,
#     each run to its end;
#   - plain flags: each umbrella's program, and each sample, with the flags
#     the README gives for its connector;
#   - pkg-config: each umbrella's program with its .pc file, and the
#     federated sample with the stand-ins' file beside the connector's.
# find_package with a component the package does not know must fail, and the
# installed command processor must run from bin/.

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(installed "${WORK_DIR}/installed")
set(prefix "${WORK_DIR}/tree")
file(REMOVE_RECURSE "${WORK_DIR}")

step("Installing ${BUILD_DIR}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${installed}")
step("Copying the installed tree" ${CMAKE_COMMAND} -E copy_directory "${installed}" "${prefix}")
file(REMOVE_RECURSE "${installed}")
foreach(flat PCollection.h vlokyt.h os tabracli)
  if(EXISTS "${prefix}/include/${flat}")
    message(FATAL_ERROR "include/${flat} is installed outside include/vlo/")
  endif()
endforeach()

separate_arguments(flag_list UNIX_COMMAND "${FLAGS}")
set(cmake_options -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX}"
  "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}" "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
# The programs start with no setting that would lead them to a library.
set(clean_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=VLO_OCI_LIBRARY --unset=VLO_SQLCLI_LIBRARY
  --unset=TABRACLI_DATASOURCES --unset=ORVANELUROOT)
set(umbrellas vlolu vloludbci vlokyt vlotabra vlofed)

# find_package: the consumer project.
set(build "${WORK_DIR}/consumer")
step("Configuring the consumer" ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}" -B "${build}" ${cmake_options})
step("Building the consumer" ${CMAKE_COMMAND} --build "${build}")
foreach(umbrella IN LISTS umbrellas)
  step("Starting the find_package ${umbrella} program" ${clean_env} "${build}/uses_${umbrella}")
endforeach()
step("Reaching a library server of the Oracle kind" ${clean_env} "${build}/oracle_kind")
if(NOT output MATCHES "^database kind 1, [1-9]")
  message(FATAL_ERROR "The Oracle-kind program did not reach its server:\n${output}")
endif()

# find_package: the installed samples, with the file installed beside them.
set(samples "${prefix}/share/vlo/samples")
file(GLOB sample_files "${samples}/*.cpp")
list(LENGTH sample_files sample_count)
if(sample_count EQUAL 0)
  message(FATAL_ERROR "No sample installed in ${samples}")
endif()
set(build "${WORK_DIR}/samples")
step("Configuring the installed samples" ${CMAKE_COMMAND} -S "${samples}" -B "${build}" ${cmake_options})
step("Building the installed samples" ${CMAKE_COMMAND} --build "${build}")
# A sample that names its last line here must end with it; every sample must
# end with status 0.
set(last_line_staff_tabra "disconnected")
set(last_line_documents_kyt "resource manager stopped")
set(last_line_admin_kyt "disconnected")
foreach(sample IN LISTS sample_files)
  get_filename_component(name "${sample}" NAME_WE)
  if(NOT EXISTS "${build}/${name}")
    message(FATAL_ERROR "The installed CMakeLists.txt builds no program of the sample ${name}")
  endif()
  step("Running the sample ${name}" ${clean_env} "${build}/${name}")
  message("${output}")
  if(DEFINED last_line_${name} AND NOT output MATCHES "${last_line_${name}}\n$")
    message(FATAL_ERROR "The sample ${name} stopped before its end")
  endif()
endforeach()

# Plain flags, the README's for each connector. The umbrellas' programs link
# with --as-needed first, as some toolchains do by default: what a library
# needs must then come through the installed libraries' own run path.
set(libs_vlolu vlolu8171d)
set(libs_vloludbci vloludbci8171d vlolu8171d)
set(libs_vlokyt vlokyt8171d vloludbci8171d vlolu8171d)
set(libs_vlotabra vlotabra8171d vlolu8171d)
set(libs_vlofed vlofed8171d vlokyt8171d vlotabra8171d vloludbci8171d vlolu8171d)
set(plain_flags -std=c++20 "-I${prefix}/include/vlo" "-L${prefix}/lib")
set(plain_rpath "-Wl,-rpath,${prefix}/lib")
foreach(umbrella IN LISTS umbrellas)
  set(program "${WORK_DIR}/plain_${umbrella}")
  list(TRANSFORM libs_${umbrella} PREPEND "-l" OUTPUT_VARIABLE link)
  step("Building ${umbrella} with plain flags" ${LAUNCHER} ${CXX} ${flag_list} "${CMAKE_CURRENT_LIST_DIR}/uses_${umbrella}.cpp"
    -o "${program}" ${plain_flags} -Wl,--as-needed ${link} ${plain_rpath})
  step("Starting the plain-flags ${umbrella} program" ${clean_env} "${program}")
endforeach()
# A sample links its connector's libraries and the stand-ins' client, which
# makes its data sources.
set(connector_core vlolu)
set(connector_tabra vlotabra)
set(connector_kyt vlokyt)
set(connector_fed vlofed)
foreach(sample IN LISTS sample_files)
  get_filename_component(name "${sample}" NAME_WE)
  string(REGEX REPLACE ".*_" "" kind "${name}")
  if(NOT DEFINED connector_${kind})
    message(FATAL_ERROR "The sample ${name} names no connector (<name>_core, _tabra, _kyt or _fed)")
  endif()
  list(TRANSFORM libs_${connector_${kind}} PREPEND "-l" OUTPUT_VARIABLE link)
  step("Building the sample ${name} with plain flags" ${LAUNCHER} ${CXX} ${flag_list} "${sample}"
    -o "${WORK_DIR}/plain_${name}" ${plain_flags} ${link} -ltabracli ${plain_rpath})
endforeach()

# pkg-config, as a Makefile would; the files carry the project's version.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(pc_env ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${prefix}/lib/pkgconfig" "PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig")
foreach(umbrella IN LISTS umbrellas)
  step("Asking pkg-config for ${umbrella}" ${pc_env} ${PKG_CONFIG} --cflags --libs ${umbrella})
  string(STRIP "${output}" pc_flags)
  if(NOT " ${pc_flags} " MATCHES " -I[^ ]*/include/vlo ")
    message(FATAL_ERROR "pkg-config gave no include/vlo/ for ${umbrella}: ${pc_flags}")
  endif()
  separate_arguments(pc_list UNIX_COMMAND "${pc_flags}")
  set(program "${WORK_DIR}/pkgconfig_${umbrella}")
  step("Building ${umbrella} through pkg-config" ${LAUNCHER} ${CXX} ${flag_list}
    "${CMAKE_CURRENT_LIST_DIR}/uses_${umbrella}.cpp" -o "${program}" ${pc_list})
  step("Starting the pkg-config ${umbrella} program" ${clean_env} "${program}")
  step("Asking pkg-config for the version of ${umbrella}" ${pc_env} ${PKG_CONFIG} --modversion ${umbrella})
  string(STRIP "${output}" pc_version)
  if(NOT pc_version STREQUAL VERSION)
    message(FATAL_ERROR "${umbrella}.pc says version ${pc_version}, the project ${VERSION}")
  endif()
endforeach()
# The stand-ins' file beside a connector's, for a sample that makes its servers.
step("Asking pkg-config for the federated connector and the stand-ins" ${pc_env} ${PKG_CONFIG} --cflags --libs
  vlofed vlostandins)
string(STRIP "${output}" pc_flags)
separate_arguments(pc_list UNIX_COMMAND "${pc_flags}")
step("Building the federated sample through pkg-config" ${LAUNCHER} ${CXX} ${flag_list}
  "${samples}/federated_fed.cpp" -o "${WORK_DIR}/pkgconfig_federated_fed" ${pc_list})
step("Running the federated sample built through pkg-config" ${clean_env} "${WORK_DIR}/pkgconfig_federated_fed")

# find_package with a component the package does not know fails, asked for
# as REQUIRED or not.
foreach(form "REQUIRED COMPONENTS kyt nosuchthing" "COMPONENTS nosuchthing")
  string(MAKE_C_IDENTIFIER "${form}" folder)
  set(project "${WORK_DIR}/unknown_${folder}")
  file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)\nproject(unknown LANGUAGES CXX)\n"
    "find_package(vlo ${form})\nif(NOT vlo_FOUND)\n  message(FATAL_ERROR \"vlo not found\")\nendif()\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${project}/build" "-DCMAKE_PREFIX_PATH=${prefix}"
    "-DCMAKE_CXX_COMPILER=${CXX}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "unknown[ \n]+component[ \n]+nosuchthing")
    message(FATAL_ERROR "find_package(vlo ${form}) did not fail naming the component (${rc}):\n${out}\n${err}")
  endif()
endforeach()

set(tabracmd ${CMAKE_COMMAND} -E env "TABRACLI_DATASOURCES=${WORK_DIR}/registry" "${prefix}/bin/tabracmd" tabra)
step("Running the installed tabracmd" ${tabracmd} create database CONSUMERDB file consumer.sqlite)
step("Running the installed tabracmd" ${tabracmd} list database directory)
if(NOT output MATCHES "^CONSUMERDB ")
  message(FATAL_ERROR "The installed tabracmd did not list its data source:\n${output}")
endif()
