# What `cmake --install` puts under the prefix: the two programs in bin, their
# data in share/<program> (where the programs look when nothing lies beside
# them), the menu entries and icons.  The examples keep their listings (.lst),
# which the breakpoints manager reads beside a loaded program.
include(GNUInstallDirs)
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
  set_tests_properties(install_into_prefix_and_start PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
