# Tests and benchmarks. FOR names the deliverables that one needs: a build that lacks any of them leaves it out.
# THREADS also runs a test under ThreadSanitizer.

find_package(GTest REQUIRED)

set(KELV_HOST_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kelv-host>)

macro(kelv_parse_test)
    cmake_parse_arguments(arg "THREADS" "" "FOR;SOURCES;LINK;PACKAGES" ${ARGN})
    foreach(deliverable IN LISTS arg_FOR)
        if(NOT deliverable IN_LIST KELV_DELIVERABLES)
            return()
        endif()
    endforeach()
endmacro()

function(kelv_add_test name)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${folder}/${name} COMMAND ${ARGN} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(JOIN KELV_HOST_COMMAND "|" host)
    # intercept_tls_get_addr: GCC 12's leak check can misjudge a module's thread-local block, and crash in it.
    set_property(TEST ${folder}/${name} PROPERTY ENVIRONMENT
        KELV_HOST_COMMAND=${host}
        KELV_BUILD_DIR=${PROJECT_BINARY_DIR}
        ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:verify_asan_link_order=0:intercept_tls_get_addr=0
        UBSAN_OPTIONS=print_stacktrace=1
        TSAN_OPTIONS=halt_on_error=1:allocator_may_return_null=1)
    if(arg_THREADS)
        set_property(TEST ${folder}/${name} PROPERTY LABELS threads)
    endif()
endfunction()

# kelv_script_tests([FOR ...] [THREADS]): each NAME.test.js in this folder, run in the script host.
function(kelv_script_tests)
    kelv_parse_test(${ARGN})
    file(GLOB scripts CONFIGURE_DEPENDS *.test.js)
    foreach(script IN LISTS scripts)
        cmake_path(GET script STEM name)
        kelv_add_test(${name} ${KELV_HOST_COMMAND} ${script})
    endforeach()
endfunction()

# kelv_test(NAME [FOR ...] [THREADS] SOURCES ... [LINK ...] [PACKAGES ...]): a GoogleTest program.
function(kelv_test name)
    kelv_parse_test(${ARGN})
    add_executable(${name}-test ${arg_SOURCES})
    list(APPEND arg_LINK kelv-sim GTest::gtest_main)
    kelv_link(${name}-test)
    kelv_add_test(${name} ${name}-test --gtest_brief=1)
endfunction()

# kelv_test_module(NAME [FOR ...] SOURCES ... [LINK ...] [PACKAGES ...]): a script module that only tests and
# benchmarks import.
function(kelv_test_module name)
    kelv_parse_test(${ARGN})
    add_library(${name} MODULE ${arg_SOURCES})
    list(APPEND arg_LINK kelv-script)
    kelv_link(${name})
    kelv_hide_symbols(${name})
    kelv_place_module(${name})
endfunction()

# kelv_exports_test(TARGET pattern...): each exported name matches a pattern, and each pattern a name.
function(kelv_exports_test target)
    if(TARGET ${target})
        kelv_add_test(exports sh ${PROJECT_SOURCE_DIR}/tests/exports.sh ${CMAKE_NM} $<TARGET_FILE:${target}> ${ARGN})
    endif()
endfunction()

# kelv_bench(NAME [FOR ...] [SOURCES ... [LINK ...] [PACKAGES ...]]): a program for scripts/bench to run, made
# from the sources or, without any, from NAME.js.
function(kelv_bench name)
    kelv_parse_test(${ARGN})
    if(KELV_SANITIZERS OR CMAKE_CROSSCOMPILING)
        return()
    elseif(arg_SOURCES)
        add_executable(${name}-bench ${arg_SOURCES})
        list(APPEND arg_LINK kelv-sim)
        kelv_link(${name}-bench)
        set_target_properties(${name}-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchmarks)
    else()
        file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/benchmarks/${name}-bench
            CONTENT "#!/bin/sh\nexec '${KELV_HOST_COMMAND}' '${CMAKE_CURRENT_SOURCE_DIR}/${name}.js'\n"
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    endif()
endfunction()
