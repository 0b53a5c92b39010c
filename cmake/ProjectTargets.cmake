# Flags and helpers for the project's own targets. Flags are set per target, never globally.

set(DRESSUP_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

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
    if(DRESSUP_SANITIZE)
        target_compile_options(${target} PRIVATE ${DRESSUP_SANITIZER_FLAGS})
        target_link_options(${target} PRIVATE ${DRESSUP_SANITIZER_FLAGS})
    endif()
endfunction()

# One library per layer folder of src/: every .cpp below the folder, public include root src/.
function(dressup_layer name)
    cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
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
function(dressup_test_folder name)
    cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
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
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
