# Scenario scripts: each tests/scenarios/*.script plays the bundled game and says in a comment
# how it ends ("# expect: clear", "# expect: miss K" or "# expect: complete");
# check-scenario.sh plays it and holds it to that.
set(HK_SCENARIO_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios/check-scenario.sh)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scenarios)
file(GLOB HK_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios/*.script)
foreach(script ${HK_SCENARIOS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME scenario_${name}
           COMMAND sh ${HK_SCENARIO_CHECK} $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/content
                   ${script} ${CMAKE_CURRENT_BINARY_DIR}/scenarios/${name}.log)
  set_tests_properties(scenario_${name} PROPERTIES TIMEOUT 300)
endforeach()

# The checker itself, on fixtures of good and bad scripts played on the stage pieces' test
# content (it stays put while the bundled stages change). Each fixture says what the checker
# must make of it: "# checker: passes" or "# checker refuses: TEXT" (TEXT in its message),
# "with the fake runner" where the log is the fixture's own "# log:" lines.
set(HK_SCENARIO_PIECES ${CMAKE_CURRENT_BINARY_DIR}/scenario-pieces)
add_test(NAME scenario_checker_content
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/pieces-content ${HK_SCENARIO_PIECES})
set_tests_properties(scenario_checker_content PROPERTIES FIXTURES_SETUP scenario_pieces)
file(GLOB HK_SCENARIO_FIXTURES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios-fixtures/*.script)
foreach(script ${HK_SCENARIO_FIXTURES})
  get_filename_component(name ${script} NAME_WE)
  # The verdict is read here, so an edit of the fixture configures again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} verdict REGEX "^# checker")
  set(runner $<TARGET_FILE:hitokoma>)
  if(verdict MATCHES "with the fake runner")
    set(runner ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios-fixtures/fake-run.sh)
  endif()
  set(check sh ${HK_SCENARIO_CHECK} ${runner} ${HK_SCENARIO_PIECES} ${script}
            ${CMAKE_CURRENT_BINARY_DIR}/scenarios/fixture-${name}.log)
  if(verdict MATCHES "^# checker: passes")
    add_test(NAME scenario_checker_passes_${name} COMMAND ${check})
    set_tests_properties(scenario_checker_passes_${name} PROPERTIES FIXTURES_REQUIRED scenario_pieces)
  elseif(verdict MATCHES "^# checker refuses[^:]*: (.*)$")
    # Refused means: a failing exit and the message, naming the fixture's file and line.
    add_test(NAME scenario_checker_refuses_${name}
             COMMAND sh -c "err=$1; shift; ! \"$@\" 2>\"$err\" >/dev/null || { echo 'the checker let it pass'; exit 1; }
                            grep -F -q -- \"$0\" \"$err\" && exit 0
                            echo 'expected in the message:'; echo \"$0\"; echo 'got:'; cat \"$err\"; exit 1"
                     "${CMAKE_MATCH_1}" fixture-${name}.err ${check}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scenarios)
    set_tests_properties(scenario_checker_refuses_${name} PROPERTIES FIXTURES_REQUIRED scenario_pieces)
  else()
    message(FATAL_ERROR "${script}: no \"# checker: passes\" or \"# checker refuses: TEXT\" line")
  endif()
endforeach()
