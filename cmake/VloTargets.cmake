# Helpers shared by every deliverable of the system.

# g++ 12 reports false -Wrestrict overlaps inside libstdc++'s own string code
# at -O3 (std::string concatenation); it finds nothing in ours.
set(VLO_WARNINGS -Wall -Wextra -Werror -Woverloaded-virtual -Wno-restrict)

# A Release build (the benchmarks' and the one to ship) compiles each
# deliverable again as a whole when it links it: calls between its files are
# inlined like calls within one, and code no row of work reaches drops out.
# g++ only, and never under the sanitizers (their reports name the code as
# written). g++ 12 reports, at that link, bounds it cannot rule out inside
# libstdc++'s inlined string and array code (sizes of a signed length it
# does not know to be positive); the optimised build without it
# (RelWithDebInfo, which CI builds with every warning an error) checks our
# code for those warnings where they mean something.
set(VLO_LTO OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VLO_SANITIZE)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT VLO_LTO LANGUAGES CXX)
endif()

# vlo_whole_link(<name>): links <name> as a whole in a Release build (above).
function(vlo_whole_link name)
  if(VLO_LTO)
    set_property(TARGET ${name} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    target_link_options(${name} PRIVATE
      $<$<CONFIG:Release>:-Wno-stringop-overflow -Wno-stringop-overread -Wno-alloc-size-larger-than>)
  endif()
endfunction()

# vlo_library(<name> SOURCES ... [LINKS ...]): a deliverable lib<name>.so
# built from our own code, with the house warnings and hidden-by-default
# symbols (exported classes carry VLO_EXPORT).
function(vlo_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;PUBLIC_DIRS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  # Calls between a library's own functions need not go through the PLT:
  # nothing interposes on them.
  target_compile_options(${name} PRIVATE ${VLO_WARNINGS} -fno-semantic-interposition)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN OFF)
  target_compile_definitions(${name} PRIVATE VLO_BUILDING)
  foreach(dir IN LISTS A_PUBLIC_DIRS)
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${dir}>)
  endforeach()
  # Installed, the headers sit in include/vlo/: <vlokyt.h> and <vlo/version.h>.
  target_include_directories(${name} PUBLIC
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/vlo> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The headers need C++20; a program that links a library gets it.
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  if(A_LINKS)
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  endif()
  target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
  add_library(vlo::${name} ALIAS ${name})
  vlo_whole_link(${name})
  set_property(GLOBAL APPEND PROPERTY VLO_DELIVERABLES ${name})
endfunction()

# vlo_row_order(<name> <script>): the functions that a cursor runs for every
# row it reads laid out side by side, in the order a row calls them, from a
# fixed place in a page, as the linker script <script> lists their sections.
# A row's code and the database engine's together are larger than the
# processor's instruction cache; kept together from a fixed place, the row's
# code falls in the same cache sets whatever the rest of the library holds.
# A function the script does not name, or no longer finds, is laid out as
# before.
function(vlo_row_order name script)
  # Linked as a whole, the code is made again at the link: it needs the
  # sections there too.
  target_compile_options(${name} PRIVATE -ffunction-sections)
  target_link_options(${name} PRIVATE -ffunction-sections "LINKER:-T,${script}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# vlo_static_part(<name> <folder>): a static, position-independent library
# with hidden symbols, built from the folder's sources with the house
# warnings and linked into each deliverable that shares it. It adds nothing
# to any deliverable's interface: every user carries its own copy.
function(vlo_static_part name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE ${VLO_WARNINGS})
  target_compile_definitions(${name} PRIVATE VLO_BUILDING)
  target_include_directories(${name} PUBLIC ${folder})
endfunction()

# vlo_catalogue(<name> <source.txt>): a resource-only library lib<name>.so
# holding one message table, generated from its text source at build time.
# With NO_INSTALL (test catalogues) the library is built but not installed.
function(vlo_catalogue name source)
  cmake_parse_arguments(A "NO_INSTALL" "" "" ${ARGN})
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}_table.cpp")
  add_custom_command(OUTPUT "${generated}"
    COMMAND vlomsgc "${source}" "${generated}"
    DEPENDS vlomsgc "${source}"
    COMMENT "Generating message table ${name}")
  add_library(${name} MODULE "${generated}")
  set_target_properties(${name} PROPERTIES PREFIX "lib" SUFFIX ".so")
  if(NOT A_NO_INSTALL)
    set_property(GLOBAL APPEND PROPERTY VLO_CATALOGUES ${name})
  endif()
endfunction()

find_package(Threads REQUIRED)

# Every installed library and plug-in finds the libraries it needs in its
# own folder: a program that links only the connector whose headers it
# includes (-Wl,--as-needed) still gets the call interface and the core
# library, wherever the tree was installed. Targets that install elsewhere
# (tabracmd in bin/) set their own.
set(CMAKE_INSTALL_RPATH "\$ORIGIN")

# vlo_public_headers(<umbrella> HEADERS <files...> [PRIVATE <names...>]
#                    [DESTINATION <folder under include/vlo/>] [SPELLED <folder>]):
# records a library's public headers with its library's umbrella. The build
# lays them out under include/vlo/ as they are installed, checking that every
# one is reachable from its umbrella (VloHeaderCheck.cmake). PRIVATE names
# headers of the list that stay internal: implementation classes that no
# public header includes, which applications never see. SPELLED is the
# folder the sources name the headers by when it is not their DESTINATION
# (the port layer's "os/..." headers install under internal/os/).
function(vlo_public_headers umbrella)
  cmake_parse_arguments(A "" "DESTINATION;SPELLED" "HEADERS;PRIVATE" ${ARGN})
  set(names)
  foreach(header IN LISTS A_HEADERS)
    get_filename_component(name ${header} NAME)
    list(APPEND names ${name})
  endforeach()
  foreach(name IN LISTS A_PRIVATE)
    if(NOT name IN_LIST names)
      message(FATAL_ERROR "${name} is listed as private to ${umbrella} but is not one of its headers")
    endif()
  endforeach()
  set(prefix "")
  if(A_DESTINATION)
    set(prefix "${A_DESTINATION}/")
  endif()
  set(spelled "${prefix}")
  if(A_SPELLED)
    set(spelled "${A_SPELLED}/")
  endif()
  foreach(header IN LISTS A_HEADERS)
    get_filename_component(name ${header} NAME)
    if(NOT name IN_LIST A_PRIVATE)
      set_property(GLOBAL APPEND PROPERTY VLO_PUBLIC_HEADERS "${header}|${spelled}${name}|${prefix}${name}|${umbrella}")
    endif()
  endforeach()
endfunction()
