# Command-line tests of `hitokoma save` against the reference save files.
set(HK_SAVE_VECTORS ${HK_TESTDATA_DIR}/save)
set(HK_SAVE_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/save-cli)
file(MAKE_DIRECTORY ${HK_SAVE_TEST_DIR})

# The vectors were made with the stock password and salt. A stock build is tested through
# its own build settings; a build with other settings gets the stock ones from the
# environment.
if(HK_SAVE_PASSWORD STREQUAL "qwvbtrezuplomxjyhgf7" AND HK_SAVE_SALT STREQUAL "mixeを常に9文字以下で")
  set(HK_SAVE_TEST_ENV "HITOKOMA_SAVE_PASSWORD=;HITOKOMA_SAVE_SALT=")
else()
  set(HK_SAVE_TEST_ENV "HITOKOMA_SAVE_PASSWORD=qwvbtrezuplomxjyhgf7;HITOKOMA_SAVE_SALT=mixeを常に9文字以下で")
endif()

function(hk_save_cli_test name script)
  add_test(NAME ${name} COMMAND sh -c "${script}" sh $<TARGET_FILE:hitokoma> ${HK_SAVE_VECTORS}
           WORKING_DIRECTORY ${HK_SAVE_TEST_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${HK_SAVE_TEST_ENV}")
endfunction()

hk_save_cli_test(cli_save_decrypt_prints_the_json
  "\"$1\" save decrypt \"$2/three-cleared.SaveData\" >three.json && cmp three.json \"$2/three-cleared.json\"")
hk_save_cli_test(cli_save_encrypt_gives_the_reference_file
  "rm -f three.SaveData && \"$1\" save encrypt \"$2/three-cleared.json\" --out three.SaveData && cmp three.SaveData \"$2/three-cleared.SaveData\"")
hk_save_cli_test(cli_save_new_is_the_reference_file
  "rm -f new.SaveData && \"$1\" save new --out new.SaveData && cmp new.SaveData \"$2/new-record.SaveData\" && ! \"$1\" save new --out new.SaveData 2>err.txt && grep -q -- --force err.txt && \"$1\" save new --out new.SaveData --force")
hk_save_cli_test(cli_save_show_summarises_the_record
  "\"$1\" save show \"$2/three-cleared.SaveData\" >show.txt && grep -qx 'cleared: 3 of 100 (stages 0-2)' show.txt && grep -qx 'completed: no' show.txt && grep -qx 'sample: {\"Key1\":50,\"Key2\":150,\"Key3\":550}' show.txt")
# Each unusable file: exit 1 and one line that names the failed step.
hk_save_cli_test(cli_save_names_the_step_that_failed
  "check() { out=$(\"$1\" save $2 \"$3\" 2>&1 >/dev/null); code=$?; [ $code -eq 1 ] && [ $(printf '%s\\n' \"$out\" | wc -l) -eq 1 ] && printf '%s' \"$out\" | grep -q \"$4 failed\" || { echo \"$2 $3: exit $code: $out\"; return 1; }; }; \
   printf 'garbage!' >garbage.txt; printf 'AAAA' >short.txt; printf '{\"clear\":' >cut.json; \
   check \"$1\" decrypt missing.SaveData read && check \"$1\" decrypt garbage.txt decode && check \"$1\" show short.txt decrypt && check \"$1\" encrypt cut.json parse && check \"$1\" show \"$2/new-record.json\" decode")
hk_save_cli_test(cli_save_refuses_bad_usage
  "for args in '' 'bogus' 'decrypt' 'decrypt a b' 'new extra' 'show x --out y' 'decrypt x --out' 'new --frob'; do \"$1\" save $args 2>/dev/null; [ $? -eq 2 ] || { echo \"save $args\"; exit 1; }; done; \"$1\" save --help | grep -q 'usage: hitokoma save'")
