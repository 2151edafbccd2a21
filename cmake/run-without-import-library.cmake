# cmake -DBUILD=<build folder> -DPROBE=<probe exe> -DEMULATOR=<wine-run.sh> -P this file
# Runs the import-library probe in a folder holding every DLL of the build but
# qvrufx.dll, as on a machine where the host's import library is not installed.
set(dir ${BUILD}/without-import-library)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(GLOB dlls ${BUILD}/*.dll)
list(FILTER dlls EXCLUDE REGEX "/qvrufx\\.dll$")
file(COPY ${dlls} ${PROBE} DESTINATION ${dir})
get_filename_component(probe ${PROBE} NAME)
execute_process(COMMAND ${EMULATOR} ${dir}/${probe} missing WORKING_DIRECTORY ${dir}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the probe without qvrufx.dll ended with ${status}")
endif()
