# Lays out the site's own files (cmake -P): the page and its script, the manifest, the icons drawn from the
# heroine's art, and the service worker with its cache list and version.
# Inputs: SHELL (web/shell), SITE (the site folder), APP (the baked application folder), SOURCE (the project).
foreach(file index.html manifest.webmanifest)
    configure_file(${SHELL}/${file} ${SITE}/${file} COPYONLY)
endforeach()
# The page fetches the fonts itself while the program starts (the program waits for them only before its
# first text): their paths in the application folder.
file(GLOB fonts LIST_DIRECTORIES false RELATIVE ${APP} ${APP}/fonts/*)
list(SORT fonts)
set(LATE_FILES "")
foreach(font IN LISTS fonts)
    string(APPEND LATE_FILES "\"${font}\", ")
endforeach()
string(REGEX REPLACE ", $" "" LATE_FILES "${LATE_FILES}")
set(LATE_FILES "[${LATE_FILES}]")
configure_file(${SHELL}/page.js ${SITE}/page.js @ONLY)

# The icon: the heroine's face on a rounded pink tile.
file(READ ${SOURCE}/assets/hero/hero.svg hero)
string(REGEX REPLACE "^<svg[^>]*>" "" hero "${hero}")
string(REGEX REPLACE "</svg>[ \n]*$" "" hero "${hero}")
file(WRITE ${SITE}/icon.svg
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">"
    "<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#ffc2dc\"/>"
    "<stop offset=\"1\" stop-color=\"#ff7fb4\"/></linearGradient></defs>"
    "<rect width=\"512\" height=\"512\" rx=\"0\" fill=\"url(#bg)\"/>"
    "<g transform=\"translate(256 300) scale(1.45) translate(-240 -190)\">${hero}</g></svg>")
find_program(RSVG rsvg-convert REQUIRED)
foreach(size 192 512)
    execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${SITE}/icon-${size}.png ${SITE}/icon.svg
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not draw the ${size} px icon")
    endif()
endforeach()

# The site's own deployment settings (see page.js): the page's front camera is listed (the browser asks the
# player only when the camera face is turned on).
file(WRITE ${SITE}/site-settings.json "{ \"set\": { \"camera.webcams\": \"1\" } }\n")

# Cached at install: the program and the first screens (title and map come from the main module and the
# GUI bundle). Levels are cached when first fetched.
set(precache ./ index.html page.js manifest.webmanifest site-settings.json icon-192.png icon-512.png dressup.js dressup.wasm
    dressup.data app/main.dmod app/assets/res.zip app/assets/menu_button_click.mp3)
foreach(font IN LISTS fonts)
    list(APPEND precache app/${font})
endforeach()
set(list "")
set(hash_input "")
foreach(item IN LISTS precache)
    if(NOT item STREQUAL "./" AND NOT EXISTS ${SITE}/${item})
        continue()
    endif()
    string(APPEND list "\"${item}\", ")
    if(NOT item STREQUAL "./")
        file(SHA256 ${SITE}/${item} h)
        string(APPEND hash_input "${h}")
    endif()
endforeach()
string(REGEX REPLACE ", $" "" list "${list}")
# The version covers every application file too, so that a build which changes only a level's files still
# replaces the cached copies a previous visit kept.
file(GLOB_RECURSE app_files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/app/*)
list(SORT app_files)
foreach(item IN LISTS app_files)
    file(SHA256 ${SITE}/${item} h)
    string(APPEND hash_input "${item}${h}")
endforeach()
string(SHA256 version "${hash_input}")
string(SUBSTRING ${version} 0 12 SITE_VERSION)
set(PRECACHE "[${list}]")
configure_file(${SHELL}/sw.js ${SITE}/sw.js @ONLY)
