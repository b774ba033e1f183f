# cmake -DBUILD_DIR=<tree to install> -DWORK_DIR=<scratch> -DSAMPLE=<source> -DDOCS_SAMPLE=<source>
#       -DCXX=<compiler> [-DLAUNCHER=<ccache>] [-DFLAGS=<sanitizer flags>]
#       -P run.cmake
#
# Installs the tree into a fresh prefix, builds the consumer project beside
# this script against that prefix alone (find_package(vlo)), and runs the
# relational sample and the documents sample to their ends. The samples find
# their client library and catalogues next to the installed core library, not
# in the build tree. It then builds each umbrella's program with plain
# compiler flags and starts it. The installed command processor must run from
# bin/ as well.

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
  "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}" "-DVLO_SAMPLE=${SAMPLE}" "-DVLO_DOCS_SAMPLE=${DOCS_SAMPLE}")
step("Building the consumer" ${CMAKE_COMMAND} --build "${build}")
step("Running the relational sample" "${build}/staff_tabra")
message("${output}")
if(NOT output MATCHES "disconnected\n$")
  message(FATAL_ERROR "The relational sample stopped before its end")
endif()

step("Running the documents sample" "${build}/documents_kyt")
message("${output}")
if(NOT output MATCHES "resource manager stopped\n$")
  message(FATAL_ERROR "The documents sample stopped before its end")
endif()

# Plain compiler flags as the README shows, each umbrella's program linking
# only the libraries whose headers it includes. --as-needed goes before the
# libraries so that it drops what the program does not call: the libraries
# those need must then be found through the installed libraries' own run
# path, not through the program's.
separate_arguments(flag_list UNIX_COMMAND "${FLAGS}")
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

set(tabracmd ${CMAKE_COMMAND} -E env "TABRACLI_DATASOURCES=${WORK_DIR}/registry" "${prefix}/bin/tabracmd" tabra)
step("Running the installed tabracmd" ${tabracmd} create database CONSUMERDB file consumer.sqlite)
step("Running the installed tabracmd" ${tabracmd} list database directory)
if(NOT output MATCHES "^CONSUMERDB ")
  message(FATAL_ERROR "The installed tabracmd did not list its data source:\n${output}")
endif()
