# The content tools from the command line.
add_test(NAME cli_validate_bundled_content COMMAND hitokoma validate --content ${CMAKE_CURRENT_SOURCE_DIR}/content)
# Three mistakes in one stage file: all three reported with file and JSON path, exit 1.
# Its main scene lacks the game's singletons. The game reads a stage file when that stage
# starts, and this main scene names none, so run starts on it.
add_test(NAME cli_validate_reports_every_problem
         COMMAND sh -c "\"$1\" validate --content \"$2\" >out.txt 2>err.txt; test $? -eq 1 || exit 1
                        test $(grep -c '^stages/03-cat.json: /children/' out.txt) -eq 3 || exit 1
                        grep -q '/children/0/sprite/image: no sprite \"kye\"' out.txt || exit 1
                        grep -q '/children/1/hitBox/size: expected \\[x, y\\]' out.txt || exit 1
                        grep -q '/children/2/colour: unknown key of an object' out.txt || exit 1
                        grep -q '^main.json: /objects: no object carries GM, a scene singleton' out.txt || exit 1
                        \"$1\" run --content \"$2\" --seconds 0.1 >run.txt 2>runerr.txt"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/tests/content/fixtures/bad
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_test(NAME cli_schema_docs_are_current
         COMMAND sh -c "\"$1\" schema --format md | diff -u \"$2\" - && \"$1\" schema --format json >/dev/null"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/docs/behaviours.md)
add_test(NAME cli_script_run_is_deterministic
         COMMAND sh -c "\"$1\" run --script \"$2\" --log s1.log && \"$1\" run --script \"$2\" --log s2.log && test -s s1.log && cmp s1.log s2.log"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/tests/content/fixtures/sample.script
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# A bad line or a name that is not live stops the run with the line number and exit code 2.
add_test(NAME cli_script_errors_name_the_line
         COMMAND sh -c "printf 'wait 0.1\\ntap 1 2 3\\n' >bad1.script; printf '# c\\nwait 0.1\\nclick Nobody\\nwait 1\\n' >bad2.script
                        \"$1\" run --script bad1.script 2>e1.txt; test $? -eq 2 || exit 1
                        grep -q 'bad1.script:2: usage: tap X Y' e1.txt || exit 1
                        \"$1\" run --script bad2.script >log2.txt 2>e2.txt; test $? -eq 2 || exit 1
                        grep -q 'bad2.script:3: no live object named \"Nobody\"' e2.txt"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# validate and run agree: a main.json that is one object, not a scene, is a problem for both.
# A script that cannot be read is a file that cannot be read (exit 1), not bad usage.
add_test(NAME cli_main_must_be_a_scene_and_scripts_must_be_readable
         COMMAND sh -c "mkdir -p scene1 && printf '{\"name\": \"Main\"}' >scene1/main.json
                        \"$1\" validate --content scene1 >scene1-out.txt 2>scene1-err.txt; test $? -eq 1 || exit 1
                        grep -q '^main.json: the main scene must be a scene file' scene1-out.txt || exit 1
                        \"$1\" run --content scene1 2>scene1-run.txt; test $? -eq 1 || exit 1
                        grep -q 'main.json: the main scene must be a scene file' scene1-run.txt || exit 1
                        \"$1\" run --script no-such.script 2>scene1-script.txt; test $? -eq 1 || exit 1
                        grep -q 'cannot read the script' scene1-script.txt"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# Only a regular file of at most 1 MiB is a script: a folder used to run as an empty script and
# /dev/zero to read until memory ran out. Each is a file that cannot be read (exit 1).
add_test(NAME cli_script_must_be_a_small_regular_file
         COMMAND sh -c "mkdir -p script-dir && yes '#' | head -c 1048577 >big.script
                        for s in script-dir /dev/zero big.script; do
                          \"$1\" run --script $s >script-out.txt 2>script-err.txt; test $? -eq 1 || exit 1
                          test ! -s script-out.txt || exit 1
                          grep -q \"^hitokoma run: $s: cannot read the script: \" script-err.txt || exit 1
                        done
                        grep -q 'larger than 1048576 bytes' script-err.txt"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# A pause line waits for a line on standard input, then goes on; the end of the input goes
# on too, so a script never hangs on a closed input.
add_test(NAME cli_script_pause_waits_for_standard_input
         COMMAND sh -c "printf 'wait 0.1\\npause\\nwait 0.1\\n' >pause.script
                        printf '\\n' | \"$1\" run --script pause.script --log pause1.log 2>pause.err || exit 1
                        grep -q '^pause.script:2: paused' pause.err || exit 1
                        \"$1\" run --script pause.script --log pause2.log </dev/null 2>/dev/null || exit 1
                        cmp pause1.log pause2.log"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# The editors' JSON Schemas (schemas/) are what `hitokoma schema --format json-schema` makes now.
add_test(NAME cli_json_schemas_are_current
         COMMAND sh -c "rm -rf json-schemas && \"$1\" schema --format json-schema --out json-schemas && diff -ru \"$2\" json-schemas"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/schemas
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# The schemas accept every shipped content file (and the pieces' sprite shapes) and refuse the validator's faults of shape: in
# fixtures/bad, the hit box's [x, "2"] size and the object's unknown "colour" (its sprite that
# does not exist is an asset, the validator's alone); in fixtures/shape, one fault per object
# (unknown type, unknown field, missing required field, unknown button method, wrong type) and
# a clip event's unknown method, which validate refuses too, where a stage plays the clip.
add_test(NAME json_schemas_accept_content_and_refuse_bad_shapes
         COMMAND sh -c "check=\"/usr/bin/python3 $2/tests/content/schema_check.py $2/schemas\"
                        $check \"$2/content\"; r=$?; test $r -eq 0 || exit $r
                        $check \"$2/tests/pieces/content\" || exit 1
                        $check \"$2/tests/content/fixtures/bad\" >bad.txt; test $? -eq 1 || exit 1
                        test $(wc -l <bad.txt) -eq 2 || exit 1
                        grep -q '^stages/03-cat.json: /children/1/hitBox/size/1: ' bad.txt || exit 1
                        grep -q '^stages/03-cat.json: /children/2: .*colour' bad.txt || exit 1
                        $check \"$2/tests/content/fixtures/shape\" >shape.txt; test $? -eq 1 || exit 1
                        \"$1\" validate --content \"$2/tests/content/fixtures/shape\" >shape-validate.txt; test $? -eq 1 || exit 1
                        test $(wc -l <shape.txt) -eq 6 || exit 1
                        grep -q '^clips/unknown_method.json: /events/0/method: ' shape.txt || exit 1
                        grep -q '^stages/01-shapes.json: /children/5/animator/states/Idle: .*AnimEnd' shape-validate.txt || exit 1
                        for p in 0/behaviours/0/type 1/behaviours/0 2/behaviours/0 3/button/onClick/0/method 4/hitBox/trigger; do
                          grep -q \"^stages/01-shapes.json: /children/$p: \" shape.txt || exit 1
                          grep -q \"^stages/01-shapes.json: /children/$p\" shape-validate.txt || exit 1
                        done"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(json_schemas_accept_content_and_refuse_bad_shapes PROPERTIES SKIP_RETURN_CODE 77)
# Checks on the built stages, on fixtures laid over the bundled content. A gimmick's clip that
# blocks input and never calls an end method is refused (one that ends through a state it plays,
# or through an object it switches on, is not). An item that no gimmick takes, even as the item
# it changes into, is a warning: printed, and without other problems exit 0 (a decoy is meant);
# one taken as a gimmick's wrong item, or through changeItem, is not.
add_test(NAME cli_validate_checks_built_stages
         COMMAND sh -c "rm -rf stuck && cp -r \"$2/content\" stuck && cp -r \"$2/tests/content/fixtures/stuck/.\" stuck/
                        \"$1\" validate --content stuck >stuck.txt 2>stuck-err.txt; test $? -eq 1 || exit 1
                        test $(wc -l <stuck.txt) -eq 2 || exit 1
                        grep -q '^stages/98-stuck.json: /children/0/animator/states/Gimmick: clip \"stuck_no_end\" is played by Gimmick .*no event calls AnimeEnd' stuck.txt || exit 1
                        grep -q '^stages/99-decoy.json: /children/4/children/0: warning: no gimmick takes the item \"Pebble\"' stuck.txt || exit 1
                        grep -q '1 problem in 1 file' stuck-err.txt || exit 1
                        rm stuck/stages/98-stuck.json
                        \"$1\" validate --content stuck >decoy.txt 2>decoy-err.txt || exit 1
                        test $(wc -l <decoy.txt) -eq 1 && grep -q 'warning: no gimmick takes the item \"Pebble\"' decoy.txt || exit 1
                        grep -q 'with 1 warning' decoy-err.txt"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# validate passes on the stage pieces' test content too, the checks of built stages included.
add_test(NAME cli_validate_pieces_content
         COMMAND sh -c "bash \"$2/scripts/pieces-content\" pieces-validate >/dev/null && \"$1\" validate --content pieces-validate"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
