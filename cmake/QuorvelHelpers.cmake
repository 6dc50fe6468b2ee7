# Shared compile settings and the one-line test registration helper.

function(quorvel_setup_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH)
endfunction()

# quorvel_add_test(name SOURCES a.cpp b.cpp LIBS x y LABELS unit [DBUS] [ENV K=V ...])
# DBUS runs the test inside a private session bus; tests never touch the user's bus.
# Animations are off (QUORVEL_REDUCED_MOTION): a test that wants one turns Motion on itself.
# Each test has a data folder of its own: daily backups never land among the user's.
function(quorvel_add_test name)
  cmake_parse_arguments(T "DBUS" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  quorvel_setup_target(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test quorvel_test_support ${T_LIBS})
  if(T_DBUS)
    add_test(NAME ${name} COMMAND dbus-run-session -- $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;CANBERRA_DRIVER=null;QT_LOGGING_RULES=qt.qpa.*=false;QUORVEL_REDUCED_MOTION=1;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.data;${T_ENV}")
endfunction()
