# The federated workflow suites. The service opens the engine's client
# libraries by bare name, as the product does, so each test process is
# given a folder of the engine stand-in through LD_LIBRARY_PATH: the
# complete libraries for the suite, the variants for the binding tests.
set(ZPA_DIR ${CMAKE_BINARY_DIR}/wfengine)
set(wf_dir ${CMAKE_CURRENT_SOURCE_DIR}/fed/workflow)
file(GLOB wf_sources CONFIGURE_DEPENDS ${wf_dir}/*_test.cpp)
file(GLOB wf_isolated CONFIGURE_DEPENDS ${wf_dir}/*_isolated_test.cpp)
list(REMOVE_ITEM wf_sources ${wf_isolated} "")
add_executable(fed_workflow_tests ${wf_sources})
# The routing definitions run over the catalogue fixture and the
# library-server double's routing server.
target_link_libraries(fed_workflow_tests PRIVATE vlofed8171d zpaengine tabracli vlofedsupport vlolsdouble vloparmblock
  vlotestsupport GTest::gtest_main)
target_compile_options(fed_workflow_tests PRIVATE ${VLO_WARNINGS})
add_dependencies(fed_workflow_tests zpaclients vlomsgfed8171d vlomsgls8171d vlomsg8171d)
gtest_discover_tests(fed_workflow_tests DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES TIMEOUT 300 ENVIRONMENT "LD_LIBRARY_PATH=${ZPA_DIR}/full")

# One process per stand-in folder that lacks a library or an entry.
add_executable(fed_workflow_libraries ${wf_dir}/WorkflowLibraries.cpp)
target_link_libraries(fed_workflow_libraries PRIVATE vlofed8171d vlotestsupport GTest::gtest_main)
target_compile_options(fed_workflow_libraries PRIVATE ${VLO_WARNINGS})
add_dependencies(fed_workflow_libraries zpaclients vlomsg8171d)
foreach(folder lib2-missing lib3-no-templatename lib2-no-itemname lib1-no-disconnect)
  add_test(NAME WorkflowLibraries.${folder} COMMAND fed_workflow_libraries --gtest_filter=WorkflowLibraries.*)
  set_tests_properties(WorkflowLibraries.${folder} PROPERTIES TIMEOUT 300
    ENVIRONMENT "LD_LIBRARY_PATH=${ZPA_DIR}/${folder};ZPA_FOLDER=${folder}")
endforeach()

# Suites that set process-wide state (ORVANELUROOT) run in their own process,
# over the federated catalogue fixture.
foreach(file IN LISTS wf_isolated)
  get_filename_component(name ${file} NAME_WE)
  add_executable(fed_workflow_${name} ${file})
  target_link_libraries(fed_workflow_${name} PRIVATE vlofed8171d vlotabra8171d vlokyt8171d zpaengine tabracli
    vlofedsupport vlolsdouble vloparmblock vlotestsupport GTest::gtest_main)
  target_compile_options(fed_workflow_${name} PRIVATE ${VLO_WARNINGS})
  # The main connector's connect fixture, and what its connect starts.
  target_include_directories(fed_workflow_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/kyt/session)
  target_compile_definitions(fed_workflow_${name} PRIVATE VLO_TEST_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(fed_workflow_${name} zpaclients vlomsgfed8171d vlomsgls8171d vlomsg8171d vlomsgkyt8171d
    vlolutabra8171d tabracmd)
  gtest_discover_tests(fed_workflow_${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300 ENVIRONMENT "LD_LIBRARY_PATH=${ZPA_DIR}/full")
endforeach()
