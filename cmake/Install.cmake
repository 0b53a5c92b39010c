# `cmake --install BUILD --prefix PREFIX`: the program in bin/, the application folder in share/dressup/app/
# (found from the program's own folder, so the prefix can be moved), the desktop entry, AppStream metadata and
# the icon. Install after building: the application folder is baked by the build.
include(GNUInstallDirs)
set(DRESSUP_INSTALL_APP_DIR ${CMAKE_INSTALL_DATADIR}/dressup/app)
file(RELATIVE_PATH installed_app_dir ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${DRESSUP_INSTALL_APP_DIR})
target_compile_definitions(dressup PRIVATE DRESSUP_INSTALLED_APP_DIR="${installed_app_dir}")

set(DRESSUP_APP_ID com.example.dressup)
install(TARGETS dressup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${DRESSUP_APP_DIR}/ DESTINATION ${DRESSUP_INSTALL_APP_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${DRESSUP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${DRESSUP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DRESSUP_APP_DIR}/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${DRESSUP_APP_ID}.png)
