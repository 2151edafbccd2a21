# What a host receives: the version and SONAME of the shared library, the install rules
# (components library, host and xfert2), the xfert2 man page, and the pkg-config files
# and CMake package that find the installed library.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# XferT2_GetVersion gives the project version; only its own file is built with it.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/driver/version.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QV_VERSION="${PROJECT_VERSION}")
# libqvrxfrt2.so.1 (the SONAME, the major number), a link to libqvrxfrt2.so.1.0.0.
set_target_properties(qvrxfrt2 PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

# The host's side: its C header and the stand-in libraries, as one target.
set(QV_HOST_LIBRARIES qvrflat qvrkw qvplatform qvrufx)
add_library(qvrxfrt2_host INTERFACE)
target_link_libraries(qvrxfrt2_host INTERFACE qvrflat)
set_target_properties(qvrxfrt2_host PROPERTIES EXPORT_NAME host)
# The names a host's build uses, also for a build that adds this project as a subdirectory.
add_library(qvrxfrt2::qvrxfrt2 ALIAS qvrxfrt2)
add_library(qvrxfrt2::host ALIAS qvrxfrt2_host)

# Installed binaries find the libraries beside them, wherever the tree is installed:
# the libraries through $ORIGIN, xfert2 from the binary directory to the library one.
file(RELATIVE_PATH QV_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(qvrxfrt2 ${QV_HOST_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(xfert2 PROPERTIES INSTALL_RPATH "$ORIGIN/${QV_BIN_TO_LIB}")

# The installed xfert2 takes the keyword file from the data directory by default.
set(QV_KWFILE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/qvrxfrt2)
file(RELATIVE_PATH QV_BIN_TO_KWFILE ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${QV_KWFILE_INSTALL_DIR}/t2.kw)
target_compile_definitions(xfert2_core PRIVATE QV_INSTALLED_KWFILE="${QV_BIN_TO_KWFILE}")

set(QV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qvrxfrt2)
set(QV_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Component library: the shared library, its header, the package files.
install(TARGETS qvrxfrt2 EXPORT qvrxfrt2Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/qvrxfrt2.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT library)
install(EXPORT qvrxfrt2Targets NAMESPACE qvrxfrt2:: DESTINATION ${QV_CMAKE_DIR} COMPONENT library)

# Component host: the stand-ins of the host's libraries and the C header of the calls
# a host makes around a transfer.
install(TARGETS ${QV_HOST_LIBRARIES} qvrxfrt2_host EXPORT qvrxfrt2HostTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT host
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT host
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/host/qvhost.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT host)
install(EXPORT qvrxfrt2HostTargets NAMESPACE qvrxfrt2:: DESTINATION ${QV_CMAKE_DIR} COMPONENT host)

# Component xfert2: the command-line host, its keyword file and its man page.
install(TARGETS xfert2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT xfert2)
# data/CMakeLists.txt compiles the keyword file and names it.
get_directory_property(QV_KEYWORD_FILE DIRECTORY ${PROJECT_SOURCE_DIR}/data DEFINITION QV_KEYWORD_FILE)
install(FILES ${QV_KEYWORD_FILE} DESTINATION ${QV_KWFILE_INSTALL_DIR} COMPONENT xfert2)

# The man page: help2man over xfert2's own help, each subcommand's help a section.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(QV_HELP2MAN help2man)
  if(QV_HELP2MAN)
    set(QV_MAN_PAGE ${CMAKE_BINARY_DIR}/tools/xfert2/xfert2.1)
    add_custom_command(OUTPUT ${QV_MAN_PAGE}
      COMMAND ${CMAKE_COMMAND} -DXFERT2=$<TARGET_FILE:xfert2> -DHELP2MAN=${QV_HELP2MAN}
              -DOUTPUT=${QV_MAN_PAGE} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      DEPENDS xfert2 ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      COMMENT "Writing the xfert2 man page"
      VERBATIM)
    add_custom_target(xfert2_man ALL DEPENDS ${QV_MAN_PAGE})
    install(FILES ${QV_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT xfert2)
  else()
    message(WARNING "help2man not found (Debian package help2man): the xfert2 man page is "
                    "neither built nor installed")
  endif()
endif()

# pkg-config: qvrxfrt2 (the library) and qvrxfrt2-host (the stand-ins). Their prefix is
# found from the file's own place, so the installed tree can be moved.
file(RELATIVE_PATH QV_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" QV_PC_TO_PREFIX "${QV_PC_TO_PREFIX}")
foreach(pc qvrxfrt2 qvrxfrt2-host)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${pc}.pc @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/qvrxfrt2.pc DESTINATION ${QV_PKGCONFIG_DIR} COMPONENT library)
install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/qvrxfrt2-host.pc DESTINATION ${QV_PKGCONFIG_DIR} COMPONENT host)

# CMake: find_package(qvrxfrt2) gives qvrxfrt2::qvrxfrt2, and qvrxfrt2::host when the
# host component is installed (find_package(qvrxfrt2 COMPONENTS host) requires it).
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qvrxfrt2Config.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/qvrxfrt2Config.cmake INSTALL_DESTINATION ${QV_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/qvrxfrt2ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/qvrxfrt2Config.cmake
  ${CMAKE_BINARY_DIR}/cmake/qvrxfrt2ConfigVersion.cmake
  DESTINATION ${QV_CMAKE_DIR} COMPONENT library)
