# Third-party libraries of the browser build: static WebAssembly builds in the prefix that
# scripts/web-deps.sh makes (DRESSUP_WEB_PREFIX). The targets take the names the desktop build's packages
# give them, so the layers link the same way on every platform.
if(NOT DRESSUP_WEB_PREFIX)
    message(FATAL_ERROR "DRESSUP_WEB_PREFIX is not set: configure the browser build through `make web`")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${DRESSUP_WEB_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${DRESSUP_WEB_PREFIX})

set(ZLIB_ROOT ${DRESSUP_WEB_PREFIX})
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(WebP CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(libzip CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Freetype REQUIRED)

# Threads: the browser build has none (jobs run on the page's thread between frames).
add_library(Threads::Threads INTERFACE IMPORTED)

function(dressup_web_alias name)
    add_library(${name} INTERFACE IMPORTED)
    target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
dressup_web_alias(PkgConfig::SDL2 SDL2::SDL2-static)
dressup_web_alias(PkgConfig::SDL2_MIXER SDL2_mixer::SDL2_mixer-static)
dressup_web_alias(PkgConfig::SDL2_TTF SDL2_ttf::SDL2_ttf-static Freetype::Freetype)
dressup_web_alias(PkgConfig::LIBZIP libzip::zip)
dressup_web_alias(PkgConfig::LIBWEBP WebP::webp)

# Header-only libraries: copies of the distribution's headers in the prefix (never the host's include
# folder, whose C library headers would shadow the WebAssembly ones).
dressup_web_alias(nlohmann_json::nlohmann_json)
dressup_web_alias(CLI11::CLI11)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${DRESSUP_WEB_PREFIX}/include/header-only)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${DRESSUP_WEB_PREFIX}/include/header-only)
