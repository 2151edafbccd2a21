# The Windows build of the tests (included by tests/CMakeLists.txt): the POSIX calls some
# tests use, and the tests skipped because Windows has nothing they could run on.
set(qv_shims ${CMAKE_SOURCE_DIR}/tests/support/win32/include)
target_include_directories(qvrxfrt2_tests PRIVATE ${qv_shims})
target_compile_options(qvrxfrt2_tests PRIVATE "SHELL:-include ${qv_shims}/posix_shims.h")

# Tests that need what Windows does not have, skipped by name. Every other test runs.
set(QV_WINDOWS_SKIPPED
  # fork: a child process that is a copy of the test
  CheckpointerTest.ForkedChildClosesWithoutItsParentsThread
  WalBatchVfs.CommitsSurviveTheProcessEndingWithoutClose
  CutFile.EveryByteOffsetOfASampleEndsDefinedAndConsistent
  NotesSamples.RecordsAndLogAreTheSameWithNotesOnAndOff
  # signals sent to another process (SIGINT, SIGKILL)
  ProcessFaults.KilledAtRandomMomentsLeavesOnlyWholeClients
  ProcessFaults.ResumeAfterAKillGivesTheDatabaseOfOneWholeRun
  Xfert2Cancel.InterruptStopsTheRunAfterTheCurrentClient
  Xfert2Resume.AfterACancelTransfersExactlyTheRest
  # resource limits (setrlimit) that make allocations or file writes fail
  PoolFailureDeathTest.*
  WalBatchVfs.FailedLogWriteFailsTheCommitAndKeepsTheEarlierOnes
  # a pseudo-terminal, and a FIFO
  Xfert2Progress.*
  Xfert2BadFiles.EachEndsWithAMessageAndADefinedStatus
  # Linux programs run as children (python3 scripts, env, bash)
  Xfert2Log.EachClientsLinesFollowALineNamingIt
  DocExamples.*
  SampleFiles.ScriptReproducesThemByteForByte
  KeywordMerge.*
  Xfert2DryRun.MapsEverythingAndLeavesNoFileBehind
  Xfert2DryRun.ALongFilesTemporaryFilesGoWithTheRun
  Xfert2ScanAhead.ARunWithThePassAheadStoresAndShowsWhatARunWithThePassFirstDoes
  Xfert2ScanAhead.OfTwoFailedChecksTheFirstInTheRunsOrderIsTheOneShown
  Xfert2Notes.AQuietRunGathersNotesOnlyForAReportOrANotesFile
  Xfert2ExitStatus.EachWayARunEndsHasItsStatus
  ProcessFaults.FullDatabaseStopsWithAMessageAfterTheLastWholeClient
  ProcessFaults.LockedDatabaseWaitsThenStopsWithNothingHalfWritten)
list(JOIN QV_WINDOWS_SKIPPED ":" qv_skipped)
set(QV_TEST_DISCOVERY_OPTIONS TEST_FILTER "-${qv_skipped}")

# The export table of qvrxfrt2.dll: the C entry points under their plain names (no
# leading underscore, no @n) and nothing else.
find_program(QV_OBJDUMP NAMES ${QV_MINGW_TRIPLE}-objdump REQUIRED)
add_test(NAME dll_exports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/check_exports.sh $<TARGET_FILE:qvrxfrt2> ${QV_OBJDUMP})

# qvrufx delay-loaded: loaded at the first AFR or NOA call, and where it is missing the
# exports return false instead of ending the process.
add_executable(import_library_probe ${CMAKE_SOURCE_DIR}/tests/host/win32/import_library_probe.cpp)
target_link_libraries(import_library_probe PRIVATE qvrxfrt2)
add_dependencies(import_library_probe qvrufx)
add_test(NAME import_library_present COMMAND import_library_probe present)
add_test(NAME import_library_missing
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPROBE=$<TARGET_FILE:import_library_probe>
          -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -P ${CMAKE_SOURCE_DIR}/cmake/run-without-import-library.cmake)

# The bundled samples stored byte for byte as the Linux build stores them.
set(QV_LINUX_XFERT2 ${CMAKE_SOURCE_DIR}/build/debug/tools/xfert2/xfert2 CACHE FILEPATH
    "The Linux build's xfert2, whose stored rows the Windows build's must equal")
add_test(NAME samples_match_linux
  COMMAND ${CMAKE_SOURCE_DIR}/cmake/compare-samples.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
          $<TARGET_FILE:xfert2> ${QV_LINUX_XFERT2} ${CMAKE_SOURCE_DIR}/data/samples
          ${CMAKE_BINARY_DIR}/samples-compared)
set_tests_properties(samples_match_linux PROPERTIES SKIP_RETURN_CODE 77)
