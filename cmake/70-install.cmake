# Installing like a Linux program: manual pages, desktop entry, MIME types,
# icon and documentation beside the executables, and a Debian package of it
# all (cpack -G DEB).
include(GNUInstallDirs)

# The language file is data, kept apart from the programs. The viewer looks
# for it beside its own program file (through /proc/self/exe), as in the
# build tree, and then in share/ranfold beside the program's bin directory,
# so an installed tree can be moved as a whole: no path is built into the
# program. Both places are fixed here for that reason.
install(FILES ${CMAKE_BINARY_DIR}/bin/RANFOLD.LNG DESTINATION share/ranfold OPTIONAL)

# Manual pages and the changelog are installed compressed; -n keeps the name
# and time out of the header so that rebuilt packages are byte for byte equal.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(RANFOLD_GZ_DIR ${CMAKE_BINARY_DIR}/install-data)
file(MAKE_DIRECTORY ${RANFOLD_GZ_DIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${RANFOLD_GZ_DIR}/changelog @ONLY)
set(RANFOLD_GZ_FILES)
function(ranfold_gzip source name)
  set(out ${RANFOLD_GZ_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GZIP_PROGRAM} -n -9 -c ${source} > ${out}
    DEPENDS ${source} VERBATIM)
  set(RANFOLD_GZ_FILES ${RANFOLD_GZ_FILES} ${out} PARENT_SCOPE)
endfunction()
file(GLOB RANFOLD_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
foreach(page ${RANFOLD_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  ranfold_gzip(${page} ${name})
  install(FILES ${RANFOLD_GZ_DIR}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
ranfold_gzip(${RANFOLD_GZ_DIR}/changelog changelog)
add_custom_target(ranfold_install_data ALL DEPENDS ${RANFOLD_GZ_FILES})

set(RANFOLD_APP_ID org.ranfold.Ranfold)
install(FILES ${CMAKE_SOURCE_DIR}/data/${RANFOLD_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${RANFOLD_APP_ID}.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/data/${RANFOLD_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/${RANFOLD_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${RANFOLD_GZ_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Built for a package, the programs get the hardening Debian builds its own
# packages with: checked string and memory functions, and relocations made
# read-only before the program starts. A packager whose flags choose the
# level of checking (-D_FORTIFY_SOURCE=3) keeps it.
if(NOT RANFOLD_SANITIZE AND NOT RANFOLD_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  foreach(layer ${RANFOLD_LAYERS})
    target_compile_options(${layer} PUBLIC
      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  endforeach()
  # The modules (the exporter's PDF writer, the viewer's window, libtiff's users) are built
  # from sources of their own.
  foreach(module ranfold-pdf ranfold-window ranfold-tiff ranfold-notify)
    if(TARGET ${module})
      target_compile_options(${module} PRIVATE
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
    endif()
  endforeach()
endif()
if(NOT RANFOLD_SANITIZE AND NOT RANFOLD_FUZZ)
  foreach(program ranfold ranfold-export ranfold-thumbnailer ranfold-pdf ranfold-window ranfold-tiff ranfold-notify)
    if(TARGET ${program})
      target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endif()
  endforeach()
endif()

# The Debian package. dpkg-shlibdeps works out the run-time libraries the
# programs and modules link (SDL2, libtiff, libdeflate, zlib, the modules' C++ library); the triggers
# of shared-mime-info, desktop-file-utils and the icon theme refresh their
# caches (file managers read the thumbnailer entries as they are), so the package needs no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ranfold)
set(CPACK_PACKAGE_VENDOR "Ranfold developers")
set(CPACK_PACKAGE_CONTACT "Ranfold developers <ranfold@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer and converter for received fax files")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ranfold shows received fax files page by page: ZFax, QLIIFAX and SF-MAIL
files, the Korvel mailer's TIFF container, TIFF-F files and bare Group 3
streams, coded as MH, MR or MMR, recognised by their contents. It opens in a
window, in a terminal (sixel, kitty, braille or block pictures) or headless,
and shows each page as wide as the window, whole, at its true size or
zoomed, turned, mirrored or inverted, with three ways of showing damaged
lines. Pages can be written as PCX pictures.
.
ranfold-export converts whole fax files to PNG, TIFF, PDF, PBM or PCX
pictures, lists their pages as text or JSON, and prints them through CUPS
at their true size on A4 or Letter paper.
.
ranfold-thumbnailer gives file managers a picture of each fax's first page
in its true proportions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing hands the job to CUPS's lp, the viewer's mail key the PDF to
# xdg-email; TIFF pictures that hold no fax page go to the generic
# thumbnailer.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, xdg-utils, libgdk-pixbuf2.0-bin")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The text recognition's engine comes with the module's own dependencies;
# the data of a language is the user's choice, English the one offered.
if(RANFOLD_OCR)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tesseract-ocr-eng")
endif()
include(CPack)

if(RANFOLD_TESTS)
  set(RANFOLD_INSTALL_TEST_ENV
    "RANFOLD_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "RANFOLD_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    "RANFOLD_BUILD_DIR=${CMAKE_BINARY_DIR}" "RANFOLD_VIDEO=headless")
  foreach(check man desktop mime layout thumbnailer screenshots setup)
    add_test(NAME install.${check} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/${check}.sh)
    set_tests_properties(install.${check} PROPERTIES ENVIRONMENT "${RANFOLD_INSTALL_TEST_ENV}")
  endforeach()
  # The package is built from the tree the tests built; a sanitizer build
  # would make a package that depends on the sanitizer run-times.
  if(NOT RANFOLD_SANITIZE AND NOT RANFOLD_FUZZ)
    add_test(NAME install.package COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/package.sh)
    # cpack builds the tree first, so it takes the build folder's lock.
    set_tests_properties(install.package PROPERTIES ENVIRONMENT "${RANFOLD_INSTALL_TEST_ENV}"
      TIMEOUT 600 RUN_SERIAL FALSE RESOURCE_LOCK build_tree)
  endif()
endif()
