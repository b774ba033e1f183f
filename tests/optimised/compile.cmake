# cmake -DCOMMANDS=<compile_commands.json> -DFILES=<regex> -P compile.cmake
#
# Compiles again, optimised (-O2), every source of the build whose path
# matches FILES, with that build's own flags (sanitizers and house warnings
# included), into nothing. g++ finds some faults only when optimising
# (-Wmaybe-uninitialized); a Debug build with the sanitizers never sees
# them, an optimised one with the sanitizers stops on them.
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(compiled 0)
foreach(i RANGE ${last})
  string(JSON source GET "${json}" ${i} file)
  if(NOT source MATCHES "${FILES}")
    continue()
  endif()
  string(JSON directory GET "${json}" ${i} directory)
  string(JSON command GET "${json}" ${i} command)
  separate_arguments(words UNIX_COMMAND "${command}")
  # Drop the object and dependency outputs: nothing of the build is touched.
  set(args)
  set(skip FALSE)
  foreach(word IN LISTS words)
    if(skip)
      set(skip FALSE)
    elseif(word STREQUAL "-o" OR word STREQUAL "-MF" OR word STREQUAL "-MT")
      set(skip TRUE)
    elseif(NOT word STREQUAL "-MD")
      list(APPEND args "${word}")
    endif()
  endforeach()
  execute_process(COMMAND ${args} -O2 -o /dev/null WORKING_DIRECTORY "${directory}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${source} does not compile optimised:\n${out}\n${err}")
  endif()
  math(EXPR compiled "${compiled} + 1")
endforeach()
if(compiled EQUAL 0)
  message(FATAL_ERROR "No source matches ${FILES}")
endif()
message("${compiled} sources compile optimised")
