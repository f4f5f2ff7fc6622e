# kit_add_test(NAME name SOURCES ... [OWN_MAIN] [LIBS ...] [ENV VAR=value ...] [TIMEOUT s] [LABELS ...])
# Builds one GoogleTest program and registers it with ctest; ctest runs it under Wine
# (the toolchain's emulator) in the test environment that scripts/test.sh prepares.
function(kit_add_test)
  cmake_parse_arguments(T "OWN_MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE testkit gtest ${T_LIBS})
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE gtest_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  if(T_ENV)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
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
