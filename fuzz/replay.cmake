# fuzz_replay: every fuzz target's entry point, renamed, behind a plain main that feeds
# it each file of fuzz/corpus/<target>/. Built with any compiler; included by tests/.
set(QV_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
set(QV_FUZZ_ENTRIES transfer=QvFuzzTransfer kwfile=QvFuzzKwFile
    checkpoint=QvFuzzCheckpoint record_decode=QvFuzzRecordDecode)
set(QV_FUZZ_REPLAY_SOURCES ${QV_FUZZ_DIR}/replay_main.cpp ${QV_FUZZ_DIR}/fuzz_support.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/db_check.cpp)
foreach(entry ${QV_FUZZ_ENTRIES})
  string(REPLACE "=" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 function)
  set(src ${QV_FUZZ_DIR}/${name}_fuzz.cpp)
  set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=${function})
  list(APPEND QV_FUZZ_REPLAY_SOURCES ${src})
endforeach()
add_executable(fuzz_replay ${QV_FUZZ_REPLAY_SOURCES})
target_include_directories(fuzz_replay PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fuzz_replay PRIVATE xfert2_core)
# data/CMakeLists.txt compiles the keyword file and names it.
get_directory_property(QV_FUZZ_KWFILE DIRECTORY ${CMAKE_SOURCE_DIR}/data DEFINITION QV_KEYWORD_FILE)
target_compile_definitions(fuzz_replay PRIVATE QV_FUZZ_KWFILE="${QV_FUZZ_KWFILE}")
add_dependencies(fuzz_replay t2_keywords)
