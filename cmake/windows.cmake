# The 32-bit Windows build (toolchain cmake/mingw-i686.cmake): what Debian ships as
# packages for Linux comes here from sources. SQLite is built from its amalgamation as
# sqlite3.dll, GoogleTest from Debian's source package, CLI11 and nlohmann-json are used
# as headers. Every program and library lands in the build folder itself, next to the
# compiler's runtime libraries, where Windows looks for a program's libraries first.
# cmake/windows-deps.sh installs the packages and makes the amalgamation.

set(QV_WIN32_DEPS ${CMAKE_SOURCE_DIR}/build/win32-deps CACHE PATH
    "Folder holding SQLite's amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS ${QV_WIN32_DEPS}/sqlite3.c)
  message(FATAL_ERROR "No sqlite3.c in ${QV_WIN32_DEPS}: run cmake/windows-deps.sh first")
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The host loads qvrxfrt2.dll, qvrflat.dll and so on: no "lib" before the names.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
# Windows has no position-independent code to ask for.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

# A few POSIX names the Windows C library spells otherwise.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/win32-posix.h")

# The compiler's runtime libraries, copied next to the programs.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE qv_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
                OUTPUT_VARIABLE qv_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE qv_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS ${qv_winpthread})
  set(qv_winpthread /usr/${QV_MINGW_TRIPLE}/lib/libwinpthread-1.dll)
endif()
set(QV_WIN32_RUNTIME_DLLS ${qv_libstdcxx} ${qv_libgcc} ${qv_winpthread})
file(COPY ${QV_WIN32_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR})

# SQLite, one library for every module that opens a database. Always optimised: the
# amalgamation takes minutes to build without optimisation and runs slowly.
add_library(sqlite3 SHARED ${QV_WIN32_DEPS}/sqlite3.c)
target_include_directories(sqlite3 PUBLIC ${QV_WIN32_DEPS})
target_compile_options(sqlite3 PRIVATE -O2 -w)
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1)
add_library(SQLite::SQLite3 ALIAS sqlite3)
# find_package(SQLite3) then finds what is here (its target exists already).
set(SQLite3_INCLUDE_DIR ${QV_WIN32_DEPS} CACHE PATH "" FORCE)
set(SQLite3_LIBRARY ${CMAKE_BINARY_DIR}/libsqlite3.dll.a CACHE FILEPATH "" FORCE)

# Header-only libraries: their Debian folders copied alone, so no Linux header reaches
# the cross compiler.
set(qv_headers ${CMAKE_BINARY_DIR}/header-only)
file(COPY /usr/include/CLI /usr/include/nlohmann DESTINATION ${qv_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${qv_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${qv_headers})

# GoogleTest from Debian's googletest package (its sources).
if(QV_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
endif()

# The packages' configuration files say "found" and take the targets above.
set(qv_packages ${CMAKE_BINARY_DIR}/win32-packages)
foreach(package CLI11 nlohmann_json GTest)
  file(WRITE ${qv_packages}/${package}/${package}Config.cmake
       "# The Windows build provides this package's targets itself.\n")
  set(${package}_DIR ${qv_packages}/${package} CACHE PATH "" FORCE)
endforeach()
set(QV_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Called once every target exists: the Windows specifics of the library and its hosts.
function(qv_windows_targets)
  # Exports under their plain names, listed in the module-definition file made from the
  # Linux build's version script (the same names).
  file(STRINGS ${CMAKE_SOURCE_DIR}/src/driver/exports.map qv_map REGEX "^ +[A-Za-z_0-9]+;$")
  set(qv_def "EXPORTS\n")
  foreach(line ${qv_map})
    string(STRIP "${line}" name)
    string(REPLACE ";" "" name "${name}")
    string(APPEND qv_def "  ${name}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/qvrxfrt2.def "${qv_def}")
  target_sources(qvrxfrt2 PRIVATE ${CMAKE_BINARY_DIR}/qvrxfrt2.def)

  # qvrufx is delay-loaded by the library (and by every program linking its objects): an import library of delay-load thunks is
  # made from the stand-in's exports; the first call into it loads qvrufx.dll.
  set(def ${CMAKE_BINARY_DIR}/qvrufx-exports.def)
  set(delaylib ${CMAKE_BINARY_DIR}/libqvrufx-delay.a)
  target_link_options(qvrufx PRIVATE -Wl,--output-def,${def})
  add_custom_command(OUTPUT ${delaylib}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname qvrufx.dll --output-delaylib ${delaylib}
    DEPENDS qvrufx
    COMMENT "Delay-load import library of qvrufx.dll"
    VERBATIM)
  add_custom_target(qvrufx_delaylib DEPENDS ${delaylib})
  add_library(qvrufx_delay INTERFACE)
  target_link_libraries(qvrufx_delay INTERFACE ${delaylib} delayimp)
  add_dependencies(qvrufx_delay qvrufx_delaylib)

  target_link_libraries(qvplatform PRIVATE user32 ole32)
endfunction()
