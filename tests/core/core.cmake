# The bundled stage played from a script: the key goes into the inventory ("Item"), is dragged
# onto the door (its "Gimmick" clip), and the clip's end event hands out the coin ("Item").
add_test(NAME cli_key_door_script
         COMMAND sh -c "\"$1\" run --script \"$2\" --log kd.log || exit 1
                        grep -o '\"ev\":\"se\",\"name\":\"Item\"\\|\"ev\":\"anim\",\"obj\":\"Door\",\"state\":\"Gimmick\"\\|\"ev\":\"active\",\"obj\":\"Coin\",\"on\":true\\|\"ev\":\"log\"' kd.log >kd.story
                        printf '%s\\n' '\"ev\":\"se\",\"name\":\"Item\"' '\"ev\":\"anim\",\"obj\":\"Door\",\"state\":\"Gimmick\"' '\"ev\":\"active\",\"obj\":\"Coin\",\"on\":true' '\"ev\":\"se\",\"name\":\"Item\"' >kd.expected
                        diff kd.expected kd.story"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/content/scripts/key-door.script
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
