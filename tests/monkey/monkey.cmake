# `hitokoma monkey` on the bundled content: short enough for the sanitizer build on two cores,
# long enough that each worker starts every stage.
set(HK_MONKEY_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/monkey-cli)
file(MAKE_DIRECTORY ${HK_MONKEY_TEST_DIR})

# Clean, every stage started, and the same seed gives the same summary (but for the time).
add_test(NAME cli_monkey_plays_every_stage_clean_and_the_same_way_twice
         COMMAND sh -c "set -e; rm -rf out
           \"$1\" monkey --seed 7 --seconds 240 --jobs 2 --out out >a.txt 2>a.err
           grep -q 'stages=12/12 ' a.txt
           \"$1\" monkey --seed 7 --seconds 240 --jobs 2 --out out >b.txt 2>b.err
           sed 's/ real=[0-9.]*s//' a.txt >a.sum; sed 's/ real=[0-9.]*s//' b.txt >b.sum
           cmp a.sum b.sum && grep -q '^monkey: seed=7 jobs=2 simulated=2[0-9.]*s real=' a.txt && ! test -e out/monkey-seed-7.script"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${HK_MONKEY_TEST_DIR})
# A worker that dies (as a sanitizer's report ends one) is named with its seed and how, with
# the actions it got through; the other worker still counts.
add_test(NAME cli_monkey_names_the_seed_of_a_worker_that_died
         COMMAND sh -c "rm -rf dead; HK_MONKEY_ABORT=4:300 \"$1\" monkey --seed 3 --seconds 40 --jobs 2 --out dead >out.txt 2>err.txt; code=$?
           test $code -eq 1 && grep -q 'seed 4 died: killed by signal 6' err.txt && ! grep -q 'seed 3 died' err.txt &&
           grep -q 'faults=1' out.txt && test -s dead/monkey-seed-4.script &&
           \"$1\" run --script dead/monkey-seed-4.script | tail -n 1 | grep -q '\"frame\":[3-9][0-9][0-9]'"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${HK_MONKEY_TEST_DIR})
add_test(NAME cli_monkey_refuses_bad_arguments
         COMMAND sh -c "for args in '--seed -1' '--seed x' '--jobs 0' '--jobs 1.5' '--seconds 0' '--frob'; do \"$1\" monkey $args 2>/dev/null; [ $? -eq 2 ] || { echo \"monkey $args\"; exit 1; }; done; \"$1\" monkey --help | grep -q 'usage: hitokoma monkey'"
                 sh $<TARGET_FILE:hitokoma>
         WORKING_DIRECTORY ${HK_MONKEY_TEST_DIR})
