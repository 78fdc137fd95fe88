add_executable(corvane_host_interface_tests
  PiPL_Checks.cpp
  PiPL_Decode.cpp
  test_about.cpp
  test_announcement.cpp
  test_dispatch.cpp
  test_exports.cpp
  test_params.cpp
  test_pipl.cpp
  test_test_host.cpp)
target_include_directories(corvane_host_interface_tests PRIVATE ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(corvane_host_interface_tests PRIVATE corvane_test_host GTest::gtest_main)
target_compile_definitions(corvane_host_interface_tests PRIVATE
  CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>"
  CORVANE_PIPL_FILE="${CORVANE_OUTPUT_DIR}/Corvane.pipl"
  CORVANE_PIPL_RC_FILE="${CORVANE_OUTPUT_DIR}/Corvane_PiPL.rc")
add_dependencies(corvane_host_interface_tests Corvane corvane_pipl)
gtest_discover_tests(corvane_host_interface_tests DISCOVERY_MODE PRE_TEST)

add_test(NAME corvane_render.describe_json
         COMMAND corvane-render --describe --json)
set_tests_properties(corvane_render.describe_json PROPERTIES
  PASS_REGULAR_EXPRESSION "\"num_params\": 47")
add_test(NAME corvane_render.unknown_option
         COMMAND corvane-render --describe --frobnicate)
set_tests_properties(corvane_render.unknown_option PROPERTIES
  WILL_FAIL TRUE)
add_test(NAME corvane_render.unknown_option_message
         COMMAND sh -c "$<TARGET_FILE:corvane-render> --frobnicate 2>&1; test $? -ne 0 && echo nonzero")
set_tests_properties(corvane_render.unknown_option_message PROPERTIES
  PASS_REGULAR_EXPRESSION "^corvane-render: unknown option '--frobnicate'\nnonzero\n$")
