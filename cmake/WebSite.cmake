# The browser build: the program as WebAssembly and the site around it (build-web/site/): the page, its
# script, the web app manifest, the service worker, and the application folder's files beside them.
#
# The application folder comes from a host build (DRESSUP_HOST_BUILD), whose tools bake it, and so do the
# generated preload sources (DRESSUP_GENERATED_SOURCES, cmake/PreloadSources.cmake): a cross build cannot
# run its own tools.
set(DRESSUP_HOST_BUILD "" CACHE PATH "Host build whose app/ and generated/ the browser build takes")
if(NOT DRESSUP_HOST_BUILD OR NOT EXISTS ${DRESSUP_HOST_BUILD}/app/application.xml)
    message(FATAL_ERROR "DRESSUP_HOST_BUILD (${DRESSUP_HOST_BUILD}) holds no baked app/: build the host first (`make web` does)")
endif()
set(DRESSUP_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# Every target of ours compiles C++ exceptions as real ones (the runtime's uncaught-error guard catches
# them); Emscripten's default only lets them abort.
set(DRESSUP_WEB_FLAGS -fexceptions)

# Page entry points the page's script calls (kept by the linker although no C++ code calls them).
set(DRESSUP_PAGE_EXPORTS
    _main _malloc _free _dressup_page_visible _dressup_page_back _dressup_probe_tree _dressup_probe_stats)

function(dressup_web_site)
    set(app ${DRESSUP_HOST_BUILD}/app)
    set_target_properties(dressup PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${DRESSUP_SITE_DIR})
    # The page always names the application folder (--app-dir /app); there is no installed one.
    target_compile_definitions(dressup PRIVATE DRESSUP_INSTALLED_APP_DIR="/app")
    # The files read before any transfer can run (the descriptor, the deployment settings, the translation
    # tables, whose folder is listed at start) are packed with the program; the page fetches the font while
    # the program starts (page.js, app.lateFonts), and everything else is fetched from app/ when the game
    # asks for it.
    set(boot application.xml deploy.properties lang)
    set(preload)
    foreach(item IN LISTS boot)
        if(EXISTS ${app}/${item})
            list(APPEND preload "SHELL:--preload-file ${app}/${item}@/app/${item}")
        endif()
    endforeach()
    list(JOIN DRESSUP_PAGE_EXPORTS "," exports)
    set(keep)
    foreach(symbol IN LISTS DRESSUP_PAGE_EXPORTS)
        string(SUBSTRING ${symbol} 1 -1 plain)
        list(APPEND keep "-Wl,-u,${plain}")
    endforeach()
    # SDL's sound device calls back into the program through the page's dynCall; a file carries the name,
    # since a "$" does not survive the build tool's quoting.
    file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$dynCall\"]")
    target_link_options(dressup PRIVATE
        ${preload} ${keep}
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
        -sEXPORTED_FUNCTIONS=${exports}
        "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,addRunDependency,removeRunDependency,FS"
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
        -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
        -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
        -sEXIT_RUNTIME=0)

    set(shell ${PROJECT_SOURCE_DIR}/web/shell)
    file(GLOB shell_files CONFIGURE_DEPENDS ${shell}/*)
    add_custom_target(site ALL
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DRESSUP_SITE_DIR}/app
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${app} ${DRESSUP_SITE_DIR}/app
        COMMAND ${CMAKE_COMMAND}
            -DSHELL=${shell} -DSITE=${DRESSUP_SITE_DIR} -DAPP=${app} -DSOURCE=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/WebSiteFiles.cmake
        DEPENDS dressup ${shell_files} ${PROJECT_SOURCE_DIR}/cmake/WebSiteFiles.cmake
        COMMENT "Laying out the site in ${DRESSUP_SITE_DIR}"
        VERBATIM)
endfunction()
