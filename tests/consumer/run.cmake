# cmake -DBUILD_DIR=<tree to install> -DWORK_DIR=<scratch> -DSAMPLE=<source> -DDOCS_SAMPLE=<source>
#       -DCXX=<compiler> [-DLAUNCHER=<ccache>] [-DFLAGS=<sanitizer flags>]
#       -P run.cmake
#
# Installs the tree into a fresh prefix, builds the consumer project beside
# this script against that prefix alone (find_package(vlo)), and runs the
# relational sample and the documents sample to their ends. The sample finds its client library and
# catalogues next to the installed core library, not in the build tree. The
# installed command processor must run from bin/ as well.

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

set(tabracmd ${CMAKE_COMMAND} -E env "TABRACLI_DATASOURCES=${WORK_DIR}/registry" "${prefix}/bin/tabracmd" tabra)
step("Running the installed tabracmd" ${tabracmd} create database CONSUMERDB file consumer.sqlite)
step("Running the installed tabracmd" ${tabracmd} list database directory)
if(NOT output MATCHES "^CONSUMERDB ")
  message(FATAL_ERROR "The installed tabracmd did not list its data source:\n${output}")
endif()
