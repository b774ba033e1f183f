# Read by CTest before it runs any test; the tests inherit what it sets.
# The suites log on to the stand-ins' data sources thousands of times, so
# the passwords of the data sources they make are hashed with a low PBKDF2
# count instead of the stand-in's default.
if(NOT DEFINED ENV{TABRACLI_PBKDF2_ITERATIONS})
  set(ENV{TABRACLI_PBKDF2_ITERATIONS} 1000)
endif()
