# Installing Zentaro as a desktop program, and its Debian package.
# The program looks for its pages beside itself (a build tree) and in
# <prefix>/share/zentaro beside <prefix>/bin (an installed tree).
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The instructions page, made from the README's user sections, with the pictures it shows.
set(ZEN_HELP_DIR ${CMAKE_BINARY_DIR}/help)
file(GLOB ZEN_DOC_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.png)
add_custom_command(
  OUTPUT ${ZEN_HELP_DIR}/index.html
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_help_page.py ${CMAKE_SOURCE_DIR}/README.md
          ${ZEN_HELP_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/tools/make_help_page.py ${ZEN_DOC_PICTURES}
  COMMENT "Making the instructions page from README.md")
# The program's icon for menus and panels.
set(ZEN_ICON ${CMAKE_BINARY_DIR}/icons/zentaro.png)
add_custom_command(
  OUTPUT ${ZEN_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/bmp_to_png.py ${CMAKE_SOURCE_DIR}/res/128.bmp ${ZEN_ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/res/128.bmp ${CMAKE_SOURCE_DIR}/tools/bmp_to_png.py)
add_custom_target(zen_pages ALL DEPENDS ${ZEN_HELP_DIR}/index.html ${ZEN_ICON})

# In the build tree the practice game sits beside the program, as it does installed.
set(ZEN_PRACTICE_DIR ${CMAKE_SOURCE_DIR}/practice)
if(EXISTS ${ZEN_PRACTICE_DIR} AND NOT EXISTS ${CMAKE_BINARY_DIR}/practice)
  file(CREATE_LINK ${ZEN_PRACTICE_DIR} ${CMAKE_BINARY_DIR}/practice SYMBOLIC)
endif()

install(TARGETS zentaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program looks for its sound player: lib/zentaro beside its bin folder.
install(TARGETS zen_sound LIBRARY DESTINATION lib/zentaro)
install(DIRECTORY ${ZEN_HELP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zentaro/help)
if(EXISTS ${ZEN_PRACTICE_DIR})
  install(DIRECTORY ${ZEN_PRACTICE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zentaro/practice)
  # The page draws its screens from ../res/: the pictures and the digits' description.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zentaro/res
          FILES_MATCHING PATTERN "*.bmp" PATTERN "*.js")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zentaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEN_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

set(CPACK_PACKAGE_NAME zentaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion for a browser puzzle game: hints and automatic play")
set(CPACK_PACKAGE_DESCRIPTION
    "Zentaro watches a puzzle game shown in a web browser by reading the screen, shows the next move as a hint and can play it with synthesised mouse input. It needs an X11 session.")
set(CPACK_PACKAGE_CONTACT "Zentaro contributors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries it links come from dpkg-shlibdeps; Qt Multimedia plays sound through GStreamer.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base")
# The skin's texts are laid out for Arial's metrics, which Liberation Sans shares.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
include(CPack)
