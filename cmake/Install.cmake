# What `cmake --install` puts under the prefix: the two programs in bin, their
# data in share/<program> (where the programs look when nothing lies beside
# them), the menu entries and icons.  The examples keep their listings (.lst),
# which the breakpoints manager reads beside a loaded program.
include(GNUInstallDirs)
# First the folders this install is about to make (the prefix itself and the
# folders below it that are not there yet), noted in share/brennik/folders
# with those an earlier install into the prefix made: scripts/uninstall.sh
# removes these once they are empty, and no other (a ~/.local/bin that was
# there before stays).
set(BRK_INSTALL_FOLDERS
    ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBEXECDIR}/brennik ${CMAKE_INSTALL_DATADIR}/brennik
    ${CMAKE_INSTALL_DATADIR}/lurvex/examples ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(CODE "set(brk_folders \"${BRK_INSTALL_FOLDERS}\")
set(brk_record \"${CMAKE_INSTALL_DATADIR}/brennik/folders\")")
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(record "${prefix}/${brk_record}")
  set(made "")
  if(EXISTS "${record}")
    file(STRINGS "${record}" made)
  endif()
  foreach(folder IN LISTS brk_folders)
    # The folder and each one above it, up to the first that exists.
    set(path "${prefix}/${folder}")
    while(NOT EXISTS "${path}")
      list(APPEND made "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_ITEM made "")
  list(REMOVE_DUPLICATES made)
  list(JOIN made "\n" text)
  file(WRITE "${record}" "${text}\n")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${record}")
]])
install(TARGETS brennik lurvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# brennik's window program, which brennik starts (programmer/app/main.cpp).
install(TARGETS brennik-window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/brennik)
install(FILES ${PROJECT_SOURCE_DIR}/programmer/app/ui/brennik-guide.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/brennik)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/simulator/engine/models/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lurvex FILES_MATCHING PATTERN "*.cfg")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/simulator/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lurvex/examples
        FILES_MATCHING PATTERN "*.bas" PATTERN "*.asm" PATTERN "*.hex" PATTERN "*.lst")
install(FILES ${PROJECT_SOURCE_DIR}/desktop/brennik.desktop ${PROJECT_SOURCE_DIR}/desktop/lurvex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/brennik.svg ${PROJECT_SOURCE_DIR}/desktop/lurvex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

if(BRK_BUILD_TESTS)
  # Installs into a fresh prefix and starts both installed programs offscreen.
  add_test(NAME install_into_prefix_and_start
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-test)
  set_tests_properties(install_into_prefix_and_start PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       RESOURCE_LOCK install_manifest)
  # Installs as into ~/.local and takes it out again with scripts/uninstall.sh.
  add_test(NAME uninstall_leaves_nothing
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/uninstall_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/uninstall-test)
  # Both write the build folder's install_manifest.txt.
  set_tests_properties(uninstall_leaves_nothing PROPERTIES TIMEOUT 120 RESOURCE_LOCK install_manifest)
endif()
