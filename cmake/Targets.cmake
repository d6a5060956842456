# One call declares a deliverable or a stand-in. Its sources are the .cpp files below the calling folder.

find_package(PkgConfig REQUIRED)

add_custom_target(deliverables)

function(kelv_glob result)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Enters every folder that matches one of the patterns and has a CMakeLists.txt.
function(kelv_add_folders)
    list(TRANSFORM ARGN APPEND /CMakeLists.txt OUTPUT_VARIABLE patterns)
    file(GLOB lists CONFIGURE_DEPENDS ${patterns})
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Whether this build makes any of the named deliverables.
function(kelv_builds_any result)
    set(${result} FALSE PARENT_SCOPE)
    foreach(deliverable IN LISTS ARGN)
        if(deliverable IN_LIST KELV_DELIVERABLES)
            set(${result} TRUE PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

# Applies the LINK (targets, plain libraries) and PACKAGES (pkg-config names) of the caller's arguments.
function(kelv_link target)
    target_link_libraries(${target} PRIVATE kelv-own ${arg_LINK})
    foreach(package IN LISTS arg_PACKAGES)
        pkg_check_modules(${package} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
        target_link_libraries(${target} PRIVATE PkgConfig::${package})
    endforeach()
endfunction()

function(kelv_hide_symbols target)
    set_target_properties(${target} PROPERTIES
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# kelv_objects(NAME SOURCES file... [LINK ...]): code that is compiled into each target that links NAME.
function(kelv_objects name)
    cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE kelv-own PUBLIC ${arg_LINK})
    kelv_hide_symbols(${name})
endfunction()

function(kelv_deliverable target kind)
    kelv_glob(sources *.cpp)
    add_library(${target} ${kind} ${sources})
    add_dependencies(deliverables ${target})
    kelv_link(${target})
    kelv_hide_symbols(${target})
    # -Bsymbolic: an exported name as common as `config` must never bind to another module's.
    target_link_options(${target} PRIVATE
        LINKER:-Bsymbolic,--exclude-libs,ALL,--gc-sections,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map)
    foreach(library IN LISTS arg_DEVICE_LIBRARIES)
        if(KELV_DEVICE_LIBRARIES)
            find_library(KELV_DEVICE_${library} ${library}
                PATHS ${KELV_DEVICE_LIBRARIES} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
            set(library ${KELV_DEVICE_${library}})
        endif()
        target_link_libraries(${target} PRIVATE ${library})
    endforeach()
endfunction()

function(kelv_place_module target)
    set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/kelv)
endfunction()

# kelv_module(NAME [LINK ...] [PACKAGES ...] [DEVICE_LIBRARIES ...]): the script module NAME.so.
function(kelv_module name)
    if(name IN_LIST KELV_DELIVERABLES)
        cmake_parse_arguments(arg "" "" "LINK;PACKAGES;DEVICE_LIBRARIES" ${ARGN})
        list(APPEND arg_LINK kelv-script)
        kelv_deliverable(${name} MODULE)
        kelv_place_module(${name})
        set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
        install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kelv)
    endif()
endfunction()

# kelv_library(NAME [LINK ...] [PACKAGES ...] [DEVICE_LIBRARIES ...]): libkelv-NAME.so, target kelv-NAME.
function(kelv_library name)
    if(name IN_LIST KELV_DELIVERABLES)
        cmake_parse_arguments(arg "" "" "LINK;PACKAGES;DEVICE_LIBRARIES" ${ARGN})
        kelv_deliverable(kelv-${name} SHARED)
        install(TARGETS kelv-${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
endfunction()

# kelv_standin(NAME FOR deliverable... [LINK ...] [PACKAGES ...]): lib/sim/libNAME.so, in place of the device's
# library of that name. The folder's controls.cpp, if it has one, goes into platform.so instead.
function(kelv_standin name)
    cmake_parse_arguments(arg "" "" "FOR;LINK;PACKAGES" ${ARGN})
    kelv_builds_any(needed ${arg_FOR})
    if(NOT needed)
        return()
    endif()
    kelv_glob(sources *.cpp)
    set(controls ${CMAKE_CURRENT_SOURCE_DIR}/controls.cpp)
    if(controls IN_LIST sources)
        list(REMOVE_ITEM sources ${controls})
        target_sources(platform PRIVATE ${controls})
        target_link_libraries(platform PRIVATE ${name})
    endif()
    add_library(${name} SHARED ${sources})
    list(APPEND arg_LINK kelv-sim)
    kelv_link(${name})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/sim)
endfunction()
