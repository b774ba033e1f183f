# cmake -DBUILD_DIR=<tree to install> -DWORK_DIR=<scratch> -DSAMPLES_DIR=<samples/>
#       -DCXX=<compiler> [-DLAUNCHER=<ccache>] [-DFLAGS=<sanitizer flags>]
#       -P run.cmake
#
# Installs the tree into a fresh prefix, builds the consumer project beside
# this script against that prefix alone (find_package(vlo)), then builds every
# sample of SAMPLES_DIR with plain compiler flags against the prefix and runs
# each to its end. The samples find their client library, catalogues and the
# stand-ins' programs next to the installed core library, not in the build
# tree. It then builds each umbrella's program with plain compiler flags and
# starts it, once through pkg-config. The installed command processor must
# run from bin/ as well.

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(prefix "${WORK_DIR}/prefix")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")

step("Installing ${BUILD_DIR}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
step("Configuring the consumer" ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}" -B "${build}" -G Ninja
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX}"
  "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}" "-DCMAKE_CXX_FLAGS=${FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
step("Building the consumer" ${CMAKE_COMMAND} --build "${build}")

separate_arguments(flag_list UNIX_COMMAND "${FLAGS}")

# Every sample, with the README's plain flags: the installed headers by the
# paths they have under include/, every library of the tree, of which
# --as-needed keeps those the sample calls. A sample that names its last
# line here must end with it; every sample must end with status 0.
set(last_line_staff_tabra "disconnected")
set(last_line_documents_kyt "resource manager stopped")
set(last_line_admin_kyt "disconnected")
set(all_libraries -lvlofed8171d -lvlotabra8171d -lvlokyt8171d -lvloludbci8171d -lvlolu8171d -ltabracli)
file(GLOB samples "${SAMPLES_DIR}/*.cpp")
list(LENGTH samples sample_count)
if(sample_count EQUAL 0)
  message(FATAL_ERROR "No sample found in ${SAMPLES_DIR}")
endif()
foreach(sample IN LISTS samples)
  get_filename_component(name "${sample}" NAME_WE)
  set(program "${WORK_DIR}/sample_${name}")
  step("Building the sample ${name} with plain flags" ${LAUNCHER} ${CXX} -std=c++20 ${flag_list} "${sample}"
    -o "${program}" "-I${prefix}/include" "-L${prefix}/lib" -Wl,--as-needed ${all_libraries}
    "-Wl,-rpath,${prefix}/lib")
  step("Running the sample ${name}" "${program}")
  message("${output}")
  if(DEFINED last_line_${name} AND NOT output MATCHES "${last_line_${name}}\n$")
    message(FATAL_ERROR "The sample ${name} stopped before its end")
  endif()
endforeach()

# Plain compiler flags as the README shows, each umbrella's program linking
# only the libraries whose headers it includes. --as-needed goes before the
# libraries so that it drops what the program does not call: the libraries
# those need must then be found through the installed libraries' own run
# path, not through the program's.
set(libs_vlolu vlolu8171d)
set(libs_vloludbci vloludbci8171d vlolu8171d)
set(libs_vlokyt vlokyt8171d vlolu8171d)
set(libs_vlotabra vlotabra8171d vlolu8171d)
set(libs_vlofed vlofed8171d vlolu8171d)
foreach(umbrella vlolu vloludbci vlokyt vlotabra vlofed)
  set(program "${WORK_DIR}/plain_${umbrella}")
  list(TRANSFORM libs_${umbrella} PREPEND "-l" OUTPUT_VARIABLE link)
  step("Building ${umbrella} with plain flags" ${LAUNCHER} ${CXX} -std=c++20 ${flag_list}
    "${CMAKE_CURRENT_LIST_DIR}/uses_${umbrella}.cpp" -o "${program}"
    "-I${prefix}/include" "-L${prefix}/lib" -Wl,--as-needed ${link} "-Wl,-rpath,${prefix}/lib")
  step("Starting the plain-flags ${umbrella} program" "${program}")
endforeach()

# Once through the installed pkg-config files, as a Makefile would.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(pc_env ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${prefix}/lib/pkgconfig" "PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig")
step("Asking pkg-config for vlokyt" ${pc_env} ${PKG_CONFIG} --cflags --libs vlokyt)
string(STRIP "${output}" pc_flags)
separate_arguments(pc_list UNIX_COMMAND "${pc_flags}")
if(NOT pc_flags MATCHES "-I[^ ]*include" OR NOT pc_flags MATCHES "-lvlokyt8171d" OR NOT pc_flags MATCHES "-lvlolu8171d")
  message(FATAL_ERROR "pkg-config gave no usable flags for vlokyt: ${pc_flags}")
endif()
set(program "${WORK_DIR}/pkgconfig_vlokyt")
step("Building vlokyt through pkg-config" ${LAUNCHER} ${CXX} -std=c++20 ${flag_list}
  "${CMAKE_CURRENT_LIST_DIR}/uses_vlokyt.cpp" -o "${program}" ${pc_list})
step("Starting the pkg-config vlokyt program" "${program}")

set(tabracmd ${CMAKE_COMMAND} -E env "TABRACLI_DATASOURCES=${WORK_DIR}/registry" "${prefix}/bin/tabracmd" tabra)
step("Running the installed tabracmd" ${tabracmd} create database CONSUMERDB file consumer.sqlite)
step("Running the installed tabracmd" ${tabracmd} list database directory)
if(NOT output MATCHES "^CONSUMERDB ")
  message(FATAL_ERROR "The installed tabracmd did not list its data source:\n${output}")
endif()
