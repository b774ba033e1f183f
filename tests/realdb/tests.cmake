# The relational connector's client cases, run once on each SQL/CLI client:
# the embedded stand-in always; SQLite's ODBC driver and a PostgreSQL server
# of the run's own through the ODBC driver manager where the driver
# manager, both drivers and the server are installed (scripts/deps.sh
# installs them; without them configuring says so and only the stand-in's
# run is registered). The server starts before the first real client's run
# and stops after the last (scripts/odbc-databases.sh).
set(realdb_dir ${CMAKE_CURRENT_SOURCE_DIR}/realdb)
file(GLOB realdb_sources CONFIGURE_DEPENDS ${realdb_dir}/*_test.cpp)
add_executable(realdb_tests ${realdb_sources})
target_link_libraries(realdb_tests PRIVATE vlotabra8171d vloludbci8171d vlosqlcli tabracli vlotestsupport GTest::gtest_main)
target_compile_options(realdb_tests PRIVATE ${VLO_WARNINGS})
target_include_directories(realdb_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/tabracli ${CMAKE_SOURCE_DIR}/sqlcli)
add_dependencies(realdb_tests vlomsgtabra8171 vlolutabra8171d tabracmd)
add_test(NAME RealDatabase.standin COMMAND realdb_tests)
set_tests_properties(RealDatabase.standin PROPERTIES TIMEOUT 300)

set(odbc_drivers /usr/lib/x86_64-linux-gnu/odbc)
file(GLOB pg_initdb /usr/lib/postgresql/*/bin/initdb)
if(EXISTS /usr/lib/x86_64-linux-gnu/libodbc.so.2 AND EXISTS ${odbc_drivers}/psqlodbcw.so
   AND EXISTS ${odbc_drivers}/libsqlite3odbc.so AND pg_initdb)
  set(realdb_run ${CMAKE_BINARY_DIR}/realdb)
  add_test(NAME RealDatabase.start COMMAND ${CMAKE_SOURCE_DIR}/scripts/odbc-databases.sh start ${realdb_run})
  add_test(NAME RealDatabase.stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/odbc-databases.sh stop ${realdb_run})
  set_tests_properties(RealDatabase.start PROPERTIES FIXTURES_SETUP realdb)
  set_tests_properties(RealDatabase.stop PROPERTIES FIXTURES_CLEANUP realdb)
  set(odbc_env ODBCSYSINI=${realdb_run} VLO_SQLCLI_LIBRARY=libodbc.so.2
    LSAN_OPTIONS=suppressions=${realdb_dir}/drivers.supp:fast_unwind_on_malloc=0)
  add_test(NAME RealDatabase.sqlite COMMAND realdb_tests)
  set_tests_properties(RealDatabase.sqlite PROPERTIES FIXTURES_REQUIRED realdb TIMEOUT 300
    ENVIRONMENT "${odbc_env};ODBCINI=${realdb_run}/odbc.ini;VLO_TEST_DSN=LITELIB;VLO_TEST_LOGONS=0")
  add_test(NAME RealDatabase.postgresql COMMAND realdb_tests)
  set_tests_properties(RealDatabase.postgresql PROPERTIES FIXTURES_REQUIRED realdb TIMEOUT 300
    ENVIRONMENT "${odbc_env};ODBCINI=${realdb_run}/odbc.ini;VLO_TEST_DSN=PGLIB")
  # The relational connector's datastore contract on each database, its
  # data source VLOLIB there (the main and federated connectors stay on the
  # library-server stand-in). SQLite has no logons: the two cases of refused
  # logons are not run on it.
  foreach(db postgresql sqlite)
    set(cases "Tabra/*")
    if(db STREQUAL "sqlite")
      set(cases "Tabra/*:-*ARefusedLogonLeavesNothingConnected*:*ValuesAreRefusedRatherThanCut*")
    endif()
    add_test(NAME DatastoreContract.${db} COMMAND contract_tests --gtest_filter=${cases})
    set_tests_properties(DatastoreContract.${db} PROPERTIES FIXTURES_REQUIRED realdb TIMEOUT 300
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ENVIRONMENT "${odbc_env};ODBCINI=${realdb_run}/contract-${db}.ini")
  endforeach()
  # The relational sample, unchanged, on PostgreSQL: its data source
  # STAFFDB is alice's database there, which folds its names to lower case.
  if(TARGET staff_tabra)
    add_test(NAME StaffSample.postgresql COMMAND staff_tabra)
    set_tests_properties(StaffSample.postgresql PROPERTIES FIXTURES_REQUIRED realdb TIMEOUT 120
      ENVIRONMENT "${odbc_env};ODBCINI=${realdb_run}/odbc.ini"
      FAIL_REGULAR_EXPRESSION "failed:;Sanitizer"
      PASS_REGULAR_EXPRESSION "photo    ID = 1, 16 bytes, as written\n.*query    2 rows\n  1  Ada  5200\\.00  2019-03-01\n  2  Grace  6500\\.00  2020-07-15\ndisconnected")
  endif()
else()
  message(STATUS "unixODBC, psqlODBC, SQLite's ODBC driver or PostgreSQL missing: "
                 "the relational connector is tested on the stand-in only (scripts/deps.sh installs them)")
endif()
