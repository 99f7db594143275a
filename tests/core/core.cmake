# Stage 1 played from the title: the stage is made, the key goes into the inventory ("Item"),
# is dragged onto the door (its "Gimmick" clip), and the open door clears the stage, which
# shows the clear screen and saves. Any error line ("log") breaks the story.
add_test(NAME cli_key_door_script
         COMMAND sh -c "\"$1\" run --script \"$2\" --log kd.log || exit 1
                        grep -o '\"ev\":\"stage\",\"n\":0\\|\"ev\":\"se\",\"name\":\"Item\"\\|\"ev\":\"anim\",\"obj\":\"Door\",\"state\":\"Gimmick\"\\|\"ev\":\"active\",\"obj\":\"ClearPanel\",\"on\":true\\|\"ev\":\"clear\",\"n\":0\\|\"ev\":\"save\",\"file\":\"SaveData\"\\|\"ev\":\"log\"' kd.log >kd.story
                        printf '%s\\n' '\"ev\":\"stage\",\"n\":0' '\"ev\":\"se\",\"name\":\"Item\"' '\"ev\":\"anim\",\"obj\":\"Door\",\"state\":\"Gimmick\"' '\"ev\":\"active\",\"obj\":\"ClearPanel\",\"on\":true' '\"ev\":\"clear\",\"n\":0' '\"ev\":\"save\",\"file\":\"SaveData\"' >kd.expected
                        diff kd.expected kd.story"
                 sh $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR}/content/scripts/key-door.script
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
