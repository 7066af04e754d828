# Keeps apart, at test time, the tests that share something that a test cannot have for itself. All test programs run
# in the one Wine prefix of the run, and share its named kernel objects, its desktop, its serial ports and its server.
#
# Each line: a regular expression on the test's name, then the property that a test of that name gets, and its value.
set(rules
    # The firmware update's mutexes are the machine's.
    "^Firmware" "RESOURCE_LOCK=firmware update"
    # The module starts one log viewer for the desktop, which a test finds by its title and closes.
    "^(SystemOpen\\.StartsTheLogViewer|Module\\.SavesTheTraceLog|HookThreadSettings\\.TheTraceShows|GrabWait\\.AGrabIsTraced|GrabPixels\\.OnlyTheCopyOfAnInterlacedFrameIsTraced|Process\\.(EachTrigger|TheTraceFollows))" "RESOURCE_LOCK=log viewer"
    # The loop-back plug is on COM42 of the prefix.
    "^SerialPorts\\." "RESOURCE_LOCK=COM42"
)

foreach(program IN LISTS TARVIK_TEST_PROGRAMS)
    foreach(test IN LISTS ${program}_TESTS)
        set(remaining ${rules})
        while(remaining)
            list(POP_FRONT remaining pattern property)
            if(test MATCHES "${pattern}")
                string(REGEX REPLACE "=.*" "" name "${property}")
                string(REGEX REPLACE "^[^=]*=" "" value "${property}")
                set_tests_properties("${test}" PROPERTIES ${name} "${value}")
            endif()
        endwhile()
    endforeach()
endforeach()
