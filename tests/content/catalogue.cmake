# scripts/make-catalogue: a catalogue of 30 stages (18 of them copies) that validate passes
# and the game plays; the script prints nothing when it succeeds, and refuses more than 100.
add_test(NAME cli_make_catalogue_30_stages
         COMMAND sh -c "rm -rf cat30 && HITOKOMA=\"$1\" \"$2\" --stages 30 cat30 >catalogue-out.txt 2>&1 || exit 1
                        test ! -s catalogue-out.txt || exit 1
                        test $(ls cat30/stages | wc -l) -eq 30 || exit 1
                        test -f cat30/stages/030-ketchup.json || exit 1
                        \"$1\" validate --content cat30 >catalogue-validate.txt 2>&1 || { cat catalogue-validate.txt; exit 1; }
                        \"$1\" run --content cat30 --seconds 1 >/dev/null || exit 1
                        ! \"$2\" --stages 101 cat101 2>/dev/null"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/scripts/make-catalogue
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
