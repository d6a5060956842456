set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELEASE "-O2 -DNDEBUG")
    set(CMAKE_${language}_FLAGS_DEBUG "-O1 -g1 -fno-omit-frame-pointer")
endforeach()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

add_compile_definitions(_FILE_OFFSET_BITS=64)
add_compile_options(-ffunction-sections -fdata-sections -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(KELV_SANITIZERS)
    add_compile_options(-fsanitize=${KELV_SANITIZERS} -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${KELV_SANITIZERS})
endif()

find_package(Threads REQUIRED)
link_libraries(Threads::Threads)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^mips")
    link_libraries(atomic)
endif()

find_program(KELV_CCACHE ccache)
if(KELV_CCACHE AND NOT CMAKE_C_COMPILER_LAUNCHER)
    # Relative paths let every clone of the repository share one cache.
    set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${KELV_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# What our own code is compiled with, and the dependencies are not.
add_library(kelv-own INTERFACE)
target_compile_options(kelv-own INTERFACE -Wall -Wextra -Wshadow -Wformat=2 -Wno-psabi -Werror)
target_include_directories(kelv-own INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
