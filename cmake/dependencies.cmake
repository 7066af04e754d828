# The libraries that scripts/setup installs.

# Header-only libraries are reached through links, because the folder they lie in also holds the C library of the
# build machine, which the cross-compiler must never see.
function(tarvik_import_headers target folder)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "The ${target} headers are missing: run scripts/setup.")
    endif()
    set(links ${PROJECT_BINARY_DIR}/dependencies/${target})
    file(MAKE_DIRECTORY ${links})
    file(CREATE_LINK /usr/include/${folder} ${links}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${links})
endfunction()

tarvik_import_headers(rapidjson rapidjson)
tarvik_import_headers(cli11 CLI)

find_library(ZLIB_LIBRARY libz.a REQUIRED)
add_library(zlib INTERFACE)
target_link_libraries(zlib INTERFACE ${ZLIB_LIBRARY})

find_program(PYTHON python3 REQUIRED)

set(googletest /usr/src/googletest)
add_library(googletest STATIC EXCLUDE_FROM_ALL
    ${googletest}/googletest/src/gtest-all.cc ${googletest}/googlemock/src/gmock-all.cc)
target_include_directories(googletest SYSTEM
    PUBLIC ${googletest}/googletest/include ${googletest}/googlemock/include
    PRIVATE ${googletest}/googletest ${googletest}/googlemock)
