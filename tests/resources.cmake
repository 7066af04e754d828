# Hands every test one Wine session of the run's pool, at test time: its own prefix, registry, named kernel objects,
# serial ports, desktop and screen. Tests of one session run one after another, and those of different sessions side by
# side. scripts/test says how many sessions there are.
#
# What sessions still share is the machine's own: its network, and the files outside the prefixes. A test that holds
# such a thing takes its own (port 0, a temporary folder), or a rule below keeps it apart from those that hold the same.
# Each line: a regular expression on the test's name, then the property that a test of that name gets, and its value.
set(rules)

foreach(program IN LISTS TARVIK_TEST_PROGRAMS)
    foreach(test IN LISTS ${program}_TESTS)
        set_tests_properties("${test}" PROPERTIES RESOURCE_GROUPS "session:1")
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
