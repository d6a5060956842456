kelv_require_sources(QUICKJS_SOURCE_DIR)

# A module takes only the header: at run time its host supplies the engine.
add_library(quickjs-api INTERFACE)
target_include_directories(quickjs-api SYSTEM INTERFACE ${QUICKJS_SOURCE_DIR})

if(KELV_DEVICE_LIBRARIES)
    return()
endif()

file(STRINGS ${QUICKJS_SOURCE_DIR}/VERSION version)
set(sources quickjs.c dtoa.c libregexp.c libunicode.c cutils.c)
list(TRANSFORM sources PREPEND ${QUICKJS_SOURCE_DIR}/)
add_library(quickjs OBJECT ${sources})
target_compile_definitions(quickjs PUBLIC $<$<COMPILE_LANGUAGE:C>:_GNU_SOURCE> CONFIG_VERSION="${version}")
target_compile_options(quickjs PUBLIC $<$<COMPILE_LANGUAGE:C>:-fwrapv -fno-semantic-interposition -w>)
target_link_libraries(quickjs PUBLIC quickjs-api m ${CMAKE_DL_LIBS})

# QuickJS's own interpreter, less its prompt: the proof that the modules need nothing of our host.
file(CONFIGURE OUTPUT no_repl.c CONTENT "const unsigned char qjsc_repl[1];\nconst unsigned qjsc_repl_size;\n")
add_executable(qjs ${QUICKJS_SOURCE_DIR}/qjs.c ${QUICKJS_SOURCE_DIR}/quickjs-libc.c
    ${CMAKE_CURRENT_BINARY_DIR}/no_repl.c)
target_link_libraries(qjs PRIVATE quickjs)
set_target_properties(qjs PROPERTIES ENABLE_EXPORTS ON)
