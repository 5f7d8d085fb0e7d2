# Installs the program the way Linux desktop software is laid out, and packs that
# install into a Debian package (cpack -G DEB).
#
#   lib/tollenbrix/          the programs and the bundled Presets, which the program
#                            finds beside its executable
#   bin/                     symbolic links to the programs
#   share/applications/      the menu entry; share/metainfo/ its AppStream data
#   share/icons/hicolor/     the icon, scalable and 16 to 512 pixels

set(TOLLENBRIX_APP_ID "org.tollenbrix.Tollenbrix")
set(TOLLENBRIX_INSTALL_DIR "lib/tollenbrix")
target_compile_definitions(tollenbrix PRIVATE "TOLLENBRIX_APP_ID=\"${TOLLENBRIX_APP_ID}\"")

set(TOLLENBRIX_PROGRAMS tollenbrix)
if(TARGET tollenbrix-render)
    list(APPEND TOLLENBRIX_PROGRAMS tollenbrix-render)
endif()
install(TARGETS ${TOLLENBRIX_PROGRAMS} RUNTIME DESTINATION ${TOLLENBRIX_INSTALL_DIR})

# Relative links made in the build tree and installed as links, so that they hold in
# a staging folder (DESTDIR, cpack) as well as in place.
foreach(program IN LISTS TOLLENBRIX_PROGRAMS)
    set(link "${CMAKE_CURRENT_BINARY_DIR}/bin-links/${program}")
    file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/bin-links")
    file(CREATE_LINK "../${TOLLENBRIX_INSTALL_DIR}/${program}" "${link}" SYMBOLIC)
    install(FILES "${link}" DESTINATION bin)
endforeach()

install(DIRECTORY "${PROJECT_SOURCE_DIR}/presets/" DESTINATION "${TOLLENBRIX_INSTALL_DIR}/Presets"
        FILES_MATCHING PATTERN "*.gauge")

configure_file(data/tollenbrix.desktop.in "${TOLLENBRIX_APP_ID}.desktop" @ONLY)
configure_file(data/tollenbrix.metainfo.xml.in "${TOLLENBRIX_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${TOLLENBRIX_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${TOLLENBRIX_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

set(TOLLENBRIX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
foreach(size IN LISTS TOLLENBRIX_ICON_SIZES)
    install(FILES "data/icons/tollenbrix-${size}.png"
            DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME "${TOLLENBRIX_APP_ID}.png")
endforeach()
install(FILES data/icons/tollenbrix.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME "${TOLLENBRIX_APP_ID}.svg")

# Debian wants documentation compressed the reproducible way (no name, no time).
# Every program has its manual page.
set(TOLLENBRIX_MANUAL_PAGES ${TOLLENBRIX_PROGRAMS})
list(TRANSFORM TOLLENBRIX_MANUAL_PAGES APPEND ".1")
foreach(document changelog ${TOLLENBRIX_MANUAL_PAGES})
    set(compressed "${CMAKE_CURRENT_BINARY_DIR}/${document}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/data/${document}" > "${compressed}"
        DEPENDS "data/${document}" VERBATIM)
    list(APPEND TOLLENBRIX_COMPRESSED "${compressed}")
endforeach()
add_custom_target(tollenbrix_documents ALL DEPENDS ${TOLLENBRIX_COMPRESSED})
install(FILES data/copyright "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz" DESTINATION share/doc/tollenbrix)
list(FILTER TOLLENBRIX_COMPRESSED EXCLUDE REGEX "/changelog\\.gz$")
install(FILES ${TOLLENBRIX_COMPRESSED} DESTINATION share/man/man1)

set(CPACK_PACKAGE_NAME "tollenbrix")
set(CPACK_PACKAGE_VENDOR "The Tollenbrix developers")
set(CPACK_PACKAGE_CONTACT "The Tollenbrix developers <developers@tollenbrix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer for the faces of round instrument gauges")
set(CPACK_PACKAGE_DESCRIPTION
    "Tollenbrix designs the faces of round instrument gauges: tick marks on
up to three division levels, coloured arcs, numbered labels and non-linear
spacing, in stacked layers with a live preview. Gauges are saved as gauge
files and exported as SVG drawings, transparent PNG images and keyframe CSV
tables for animation. Presets for a speedometer, tachometer, boost,
temperature and fuel gauge, altimeter, compass, clock, a decibel VU meter,
a logarithmic frequency dial and a calibrated fuel gauge are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
