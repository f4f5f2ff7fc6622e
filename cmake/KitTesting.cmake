# kit_add_test(NAME name SOURCES ... [OWN_MAIN] [SHOWS_ERROR_BOXES | CLOSES_ERROR_BOXES] [LIBS ...]
#              [ENV VAR=value ...] [TIMEOUT s] [LABELS ...])
# Builds one GoogleTest program and registers it with ctest; ctest runs it under Wine through cmake/wine-run.sh
# in the test environment that scripts/test.sh prepares.
# Every test program says its result in a last line (lastword.cpp, also in a program with its own main); the
# wrapper passes a program only on that line and exit status 0, so a program ended from outside or crashed fails.
set(KIT_LAST_WORD_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../tests/support/lastword.cpp)
set(KIT_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
# A program in which every case passed but some could not run here counts as skipped, not as passed, so that
# a check this machine cannot make shows in the summary instead of passing unseen. The wrapper prints the line
# only for a program that said so in its last word and exited with 0: a failure or a crash stays a failure.
set(KIT_SKIP_LINE_REGEX "KIT-SKIPPED: ")

# The command line with which ctest runs the test program of target under Wine.
function(kit_test_program_command var target)
  set(${var} ${KIT_WINE_RUN} --test-program $<TARGET_FILE:${target}> PARENT_SCOPE)
endfunction()

function(kit_add_test)
  cmake_parse_arguments(T "OWN_MAIN;SHOWS_ERROR_BOXES;CLOSES_ERROR_BOXES" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES} ${KIT_LAST_WORD_SOURCE})
  target_link_libraries(${T_NAME} PRIVATE testkit gtest ${T_LIBS})
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE gtest_main)
  endif()
  kit_test_program_command(command ${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${command})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                       SKIP_REGULAR_EXPRESSION "${KIT_SKIP_LINE_REGEX}")
  if(T_ENV)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
  if(T_SHOWS_ERROR_BOXES)
    kit_keep_apart_from_error_box_closers(${T_NAME} SHOWS)
  elseif(T_CLOSES_ERROR_BOXES)
    kit_keep_apart_from_error_box_closers(${T_NAME} CLOSES)
  endif()
endfunction()

# The launcher's START sends WM_CLOSE to every visible top-level window titled "error" on the display,
# whichever program owns it, and the tests share one display: a test whose program shows boxes captioned
# "error" must not run while a launcher test starts. Tests of one kind may still run side by side: each
# closer holds one of a few locks (in turn) and each test that shows boxes holds them all.
set(KIT_ERROR_BOX_LOCKS kit_error_boxes_1 kit_error_boxes_2 kit_error_boxes_3 kit_error_boxes_4)
function(kit_keep_apart_from_error_box_closers name kind)
  if(kind STREQUAL "SHOWS")
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${KIT_ERROR_BOX_LOCKS}")
  else()
    get_property(closers GLOBAL PROPERTY KIT_ERROR_BOX_CLOSERS)
    if(NOT closers)
      set(closers 0)
    endif()
    list(LENGTH KIT_ERROR_BOX_LOCKS locks)
    math(EXPR slot "${closers} % ${locks}")
    list(GET KIT_ERROR_BOX_LOCKS ${slot} lock)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${lock})
    math(EXPR closers "${closers} + 1")
    set_property(GLOBAL PROPERTY KIT_ERROR_BOX_CLOSERS ${closers})
  endif()
endfunction()

# kit_add_script_test(NAME name COMMAND ... [TIMEOUT s]): an end-to-end script run by ctest as it is.
function(kit_add_script_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND;ENV;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  if(T_ENV)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

# Where scripts/testenv.sh lays out the prefix, the ODBC files and the locale for this build.
set(KIT_TESTENV ${CMAKE_BINARY_DIR}/testenv)
# Tests of the Korean updater windows run with Wine's ANSI code page 949.
set(KIT_KOREAN_ENV "LOCPATH=${KIT_TESTENV}/locale" "LC_ALL=ko_KR.UTF-8")
