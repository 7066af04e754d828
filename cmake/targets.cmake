# How a folder becomes a target. Sources are found by glob, so a new file needs no edit here.

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Werror;-fpch-preprocess>")
# GCC 12 finds overruns and overlaps that cannot happen in the inlined code of std::wstring.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds;-Wno-restrict;-Wno-stringop-overread;-Wno-stringop-overflow>")
# Traces name their source files from the root of the tree, whichever folder the tree was built in. ccache, which
# lets checkouts share its results, hands the compiler paths from the build folder instead.
cmake_path(RELATIVE_PATH PROJECT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_BINARY_DIR} OUTPUT_VARIABLE sourceFromBuild)
cmake_path(APPEND sourceFromBuild "")
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=;-fmacro-prefix-map=${sourceFromBuild}=>")
include_directories(${PROJECT_SOURCE_DIR})

# tarvik_add_precompiled_headers(<target> <header>...): headers that other targets reuse.
function(tarvik_add_precompiled_headers target)
    set(source ${PROJECT_BINARY_DIR}/${target}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${target} OBJECT ${source})
    target_precompile_headers(${target} PRIVATE <windows.h> <algorithm> <array> <atomic> <functional> <map> <memory>
        <mutex> <optional> <span> <string> <unordered_map> <vector> ${ARGN})
endfunction()
tarvik_add_precompiled_headers(common_headers)

# tarvik_glob(<variable> <folder>): the C++ sources below a folder.
function(tarvik_glob variable folder)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# tarvik_add_library(<target> [<library>...]): the current folder as a static library, or as an interface when it holds
# only headers.
function(tarvik_add_library target)
    tarvik_glob(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC ${ARGN})
        target_precompile_headers(${target} REUSE_FROM common_headers)
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARGN})
    endif()
endfunction()

# tarvik_add_component(<target> [<library>...]): a library whose every object goes into vyxtarvikhd.dll.
function(tarvik_add_component target)
    tarvik_add_library(${target} ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL STATIC_LIBRARY)
        set_property(GLOBAL APPEND PROPERTY TARVIK_COMPONENTS ${target})
    endif()
endfunction()

# tarvik_add_resources(<component> <script.rc> [<generated file>...]): resources for every program that links the
# component. The script finds generated files in the current build folder.
function(tarvik_add_resources component script)
    add_library(${component}_resources OBJECT ${script} ${ARGN})
    target_include_directories(${component}_resources PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${ARGN}")
    target_link_libraries(${component} INTERFACE ${component}_resources $<TARGET_OBJECTS:${component}_resources>)
endfunction()

# tarvik_add_dll(<target> <folder> [<library>...]): a folder as a DLL; a .def file in it lists the exports.
function(tarvik_add_dll target folder)
    tarvik_glob(sources ${folder})
    file(GLOB exports CONFIGURE_DEPENDS ${folder}/*.def)
    if(sources)
        add_library(${target} SHARED ${sources} ${exports})
        target_link_libraries(${target} PRIVATE ${ARGN})
        target_precompile_headers(${target} REUSE_FROM common_headers)
    else()
        add_library(${target} INTERFACE)
    endif()
endfunction()

# tarvik_add_program(<target> <folder> [<library>...]): a folder as a console program that starts at wmain.
function(tarvik_add_program target folder)
    tarvik_glob(sources ${folder})
    if(sources)
        add_executable(${target} ${sources})
        target_link_libraries(${target} PRIVATE ${ARGN})
        target_link_options(${target} PRIVATE -municode)
    endif()
endfunction()
