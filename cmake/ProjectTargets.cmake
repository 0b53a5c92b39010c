# Flags and helpers for the project's own targets. Flags are set per target, never globally.

set(DRESSUP_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
# ThreadSanitizer instead (`make tsan`): it cannot be combined with AddressSanitizer.
if(DRESSUP_TSAN)
    set(DRESSUP_SANITIZE ON)
    set(DRESSUP_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

# Warnings, warnings-as-errors and sanitizers for one of our targets.
function(dressup_apply_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    # GCC 12's optimiser reports overlaps that cannot happen in inlined std::string concatenation
    # (GCC bug 105329); the warning carries no signal for this code base.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(DRESSUP_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(DRESSUP_WEB_FLAGS)
        target_compile_options(${target} PRIVATE ${DRESSUP_WEB_FLAGS})
        target_link_options(${target} PUBLIC ${DRESSUP_WEB_FLAGS})
    endif()
    if(DRESSUP_SANITIZE)
        target_compile_options(${target} PRIVATE ${DRESSUP_SANITIZER_FLAGS})
        target_link_options(${target} PRIVATE ${DRESSUP_SANITIZER_FLAGS})
    endif()
endfunction()

# The platform whose back ends this build compiles: src/<layer>/backends/<platform>/. Every build also has
# the headless back ends (the dummy drivers of headless runs and tests) and the ones all SDL platforms share
# (backends/sdl/); a layer's backends/ folder itself holds what chooses among them.
set(DRESSUP_PLATFORM desktop CACHE STRING "Platform of the back ends: desktop, web (later android, ios)")
set_property(CACHE DRESSUP_PLATFORM PROPERTY STRINGS desktop web android ios)
set(DRESSUP_BACKEND_FOLDERS headless sdl ${DRESSUP_PLATFORM})

# One library per layer folder of src/: every .cpp below the folder but the back ends of other platforms,
# public include root src/.
function(dressup_layer name)
    cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
    set(root ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "^${root}/backends/")
    file(GLOB backend_sources CONFIGURE_DEPENDS ${root}/backends/*.cpp)
    foreach(folder IN LISTS DRESSUP_BACKEND_FOLDERS)
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${root}/backends/${folder}/*.cpp)
        list(APPEND backend_sources ${folder_sources})
    endforeach()
    list(APPEND sources ${backend_sources})
    if(NOT DRESSUP_WEBCAM)
        list(FILTER sources EXCLUDE REGEX "/backends/desktop/CameraV4L2\\.cpp$")
    endif()
    string(REGEX MATCHALL "dressup_[a-z]+" layer_deps "${L_DEPS}")
    set_property(GLOBAL PROPERTY DRESSUP_LAYER_DEPS_${name} ${layer_deps})
    set_property(GLOBAL APPEND PROPERTY DRESSUP_LAYERS ${name})
    set(target dressup_${name})
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${L_DEPS})
        dressup_apply_flags(${target})
        if(DRESSUP_SANITIZE)
            target_link_options(${target} INTERFACE ${DRESSUP_SANITIZER_FLAGS})
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${L_DEPS})
    endif()
endfunction()

# One GoogleTest program per tests/ folder, every .cpp in it; cases are discovered when ctest runs.
# PROCESSORS N: each case keeps N of ctest's parallel slots (cases that run the whole program).
function(dressup_test_folder name)
    cmake_parse_arguments(T "" "PROCESSORS" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target test_${name})
    add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        DRESSUP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        DRESSUP_BINARY_DIR="${PROJECT_BINARY_DIR}"
        DRESSUP_APP_DIR="${DRESSUP_APP_DIR}")
    dressup_apply_flags(${target})
    # The environment comes from tests/support/TestEnvironment.cpp: discovered tests cannot carry a list of
    # variables through their properties.
    if(NOT T_PROCESSORS)
        set(T_PROCESSORS 1)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES PROCESSORS ${T_PROCESSORS})
endfunction()

# The layers `name` may include from: itself and every layer it links, directly or through another.
function(dressup_layer_reach name out)
    set(reach ${name})
    get_property(deps GLOBAL PROPERTY DRESSUP_LAYER_DEPS_${name})
    foreach(dep IN LISTS deps)
        string(REGEX REPLACE "^dressup_" "" dep ${dep})
        get_property(layers GLOBAL PROPERTY DRESSUP_LAYERS)
        if(dep IN_LIST layers)
            dressup_layer_reach(${dep} sub)
            list(APPEND reach ${sub})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

# Fails the build of `target` when a file of a layer includes from a layer it does not link (an include
# that runs up the layers), or `entry` (the program's main file) from a layer the program does not link.
function(dressup_check_layers target entry)
    get_property(layers GLOBAL PROPERTY DRESSUP_LAYERS)
    set(rules "set(LAYERS ${layers})\n")
    set(checked)
    foreach(layer IN LISTS layers)
        dressup_layer_reach(${layer} reach)
        string(APPEND rules "set(REACH_${layer} ${reach})\n")
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.h)
        list(APPEND checked ${files})
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/layer-rules.cmake "${rules}")
    set(stamp ${CMAKE_BINARY_DIR}/layer-check.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DRULES=${CMAKE_BINARY_DIR}/layer-rules.cmake -DSRC=${CMAKE_CURRENT_SOURCE_DIR}
            -DENTRY=${entry} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        DEPENDS ${checked} ${CMAKE_CURRENT_SOURCE_DIR}/${entry} ${CMAKE_BINARY_DIR}/layer-rules.cmake
            ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        COMMENT "Checking that no include runs up the layers"
        VERBATIM)
    add_custom_target(check-layers DEPENDS ${stamp})
    add_dependencies(${target} check-layers)
endfunction()
