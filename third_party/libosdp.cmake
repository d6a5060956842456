kelv_require_sources(LIBOSDP_SOURCE_DIR)

block()
    set(PROJECT_NAME libosdp)
    set(PROJECT_VERSION 3.0.8)
    set(GIT_BRANCH release)
    set(GIT_TAG v${PROJECT_VERSION})
    file(READ ${LIBOSDP_SOURCE_DIR}/src/osdp_config.h.in config)
    # One damaged frame takes a device offline, and by default its door would stay dead for five minutes.
    string(REGEX REPLACE "(OSDP_ONLINE_RETRY_WAIT_MAX_MS +)[^\n]+" "\\1(1000)" config "${config}")
    file(CONFIGURE OUTPUT libosdp/osdp_config.h CONTENT "${config}" @ONLY)
endblock()
file(CONFIGURE OUTPUT libosdp/osdp_export.h CONTENT "#define OSDP_EXPORT\n")

set(sources
    src/osdp_common.c src/osdp_phy.c src/osdp_pd.c src/osdp_cp.c src/osdp_sc.c src/osdp_file.c src/crypto/mbedtls.c
    utils/src/utils.c utils/src/list.c utils/src/queue.c utils/src/slab.c utils/src/disjoint_set.c
    utils/src/logger.c)
list(TRANSFORM sources PREPEND ${LIBOSDP_SOURCE_DIR}/)
kelv_patch(libosdp sources)

add_library(libosdp STATIC EXCLUDE_FROM_ALL ${sources})
target_include_directories(libosdp SYSTEM
    PUBLIC ${LIBOSDP_SOURCE_DIR}/include ${CMAKE_CURRENT_BINARY_DIR}/libosdp
    PRIVATE ${LIBOSDP_SOURCE_DIR}/src ${LIBOSDP_SOURCE_DIR}/utils/include)
# Without mbedTLS the secure channel would draw its challenges from an unseeded rand().
target_compile_definitions(libosdp PRIVATE CONFIG_OSDP_USE_MBEDTLS)
# -fwrapv: it shifts a peer's bytes into the sign bit.
target_compile_options(libosdp PRIVATE -w -fwrapv)
target_link_libraries(libosdp PRIVATE mbedcrypto)
kelv_hide_symbols(libosdp)
