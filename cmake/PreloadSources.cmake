# The entry's preload animations are C++ source that the asset baker writes from assets/preload. The program
# compiles that source in; where the baker comes from is one of three inputs, so that a cross build (which
# cannot run its own tools) takes it from a host build:
#   DRESSUP_GENERATED_SOURCES  a folder of generated sources made earlier, e.g. a host build's generated/
#                              (it holds preload/PreloadAnimation.cpp)
#   DRESSUP_HOST_TOOLS         a host build's exported tools file (HOST_BUILD/DressupHostTools.cmake): its
#                              assetbake generates the source inside this build
#   otherwise                  this build's own assetbake (tools/, DRESSUP_TOOLS=ON)
set(DRESSUP_GENERATED_SOURCES "" CACHE PATH "Folder of pre-generated sources (a host build's generated/)")
set(DRESSUP_HOST_TOOLS "" CACHE FILEPATH "A host build's DressupHostTools.cmake, whose assetbake this build runs")

function(dressup_preload_library)
    if(DRESSUP_GENERATED_SOURCES)
        set(preload_cpp ${DRESSUP_GENERATED_SOURCES}/preload/PreloadAnimation.cpp)
        if(NOT EXISTS ${preload_cpp})
            message(FATAL_ERROR "DRESSUP_GENERATED_SOURCES: ${preload_cpp} does not exist "
                                "(build the target generated-sources in the host build first)")
        endif()
    else()
        if(DRESSUP_HOST_TOOLS)
            include(${DRESSUP_HOST_TOOLS})
            set(baker dressup_host::assetbake)
        elseif(TARGET assetbake)
            set(baker assetbake)
        else()
            message(FATAL_ERROR "The preload animations need the asset baker: build with DRESSUP_TOOLS=ON, or "
                                "give DRESSUP_HOST_TOOLS or DRESSUP_GENERATED_SOURCES from a host build")
        endif()
        set(preload_cpp ${CMAKE_BINARY_DIR}/generated/preload/PreloadAnimation.cpp)
        file(GLOB_RECURSE preload_art CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/preload/*)
        add_custom_command(OUTPUT ${preload_cpp}
            COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:${baker}> --assets ${PROJECT_SOURCE_DIR}/assets --preload-cpp ${preload_cpp}
            DEPENDS ${baker} ${preload_art}
            COMMENT "Compiling the preload animations in"
            VERBATIM)
        # A host build makes every generated source a cross build may take with this one target.
        add_custom_target(generated-sources DEPENDS ${preload_cpp})
    endif()
    add_library(dressup_preload_assets STATIC ${preload_cpp})
    target_include_directories(dressup_preload_assets PUBLIC ${PROJECT_SOURCE_DIR}/src)
    dressup_apply_flags(dressup_preload_assets)
endfunction()
