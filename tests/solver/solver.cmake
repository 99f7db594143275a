# The solver's command and the test content's assembly script.
add_test(NAME cli_solve_reports_a_stage_and_its_graph
         COMMAND sh -c "\"$1\" solve --stage 0 --quiet --graph g.dot >out.txt && grep -q 'solvable in 2 actions' out.txt && grep -q digraph g.dot && \"$1\" solve --stage 999 --quiet 2>err.txt; test $? -eq 2 && grep -q 'no stage 999' err.txt"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# The bundled catalogue is written over several lines; the assembled one is the test list.
add_test(NAME pieces_content_script_takes_the_test_catalogue
         COMMAND sh -c "rm -rf pieces-assembled && \"$1\" pieces-assembled >/dev/null && grep -q '\"stages\": \\[\"stages/01-key-door.json\", \"pieces/gimmick-set.json\"' pieces-assembled/main.json && ! grep -q 02-hungry-dog pieces-assembled/main.json"
                 sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/pieces-content
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
