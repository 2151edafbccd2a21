# The Windows build of the tests (included by tests/CMakeLists.txt): the POSIX calls some
# tests use, and the tests skipped because Windows has nothing they could run on.
set(qv_shims ${CMAKE_SOURCE_DIR}/tests/support/win32/include)
target_include_directories(qvrxfrt2_tests PRIVATE ${qv_shims})
target_compile_options(qvrxfrt2_tests PRIVATE "SHELL:-include ${qv_shims}/posix_shims.h")
