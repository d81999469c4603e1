# The macro runner: runs a macro file with the REXX interpreter, sending its
# commands to the editor. Safe to include more than once.
if(NOT TARGET tarq_macro_runner)
  include(${CMAKE_CURRENT_LIST_DIR}/../signals/signals.cmake)
  find_path(REGINA_INCLUDE_DIR rexxsaa.h REQUIRED)
  # The static library, whose option parser is wrapped (interpreter_options.hh):
  # the linker can wrap only calls between a static library's objects. It is
  # the interpreter built for one thread at a time, which the runner keeps to.
  find_library(REGINA_STATIC_LIBRARY NAMES libregina.a REQUIRED)
  add_library(tarq_macro_runner STATIC ${CMAKE_CURRENT_LIST_DIR}/macro_runner.cc
              ${CMAKE_CURRENT_LIST_DIR}/interpreter_options.cc
              ${CMAKE_CURRENT_LIST_DIR}/macro_file.cc
              ${CMAKE_CURRENT_LIST_DIR}/interpreter_thread.cc
              ${CMAKE_CURRENT_LIST_DIR}/literal_macro.cc
              ${CMAKE_CURRENT_LIST_DIR}/macro_variables.cc
              ${CMAKE_CURRENT_LIST_DIR}/sandbox.cc
              ${CMAKE_CURRENT_LIST_DIR}/sandboxed_run.cc)
  target_include_directories(tarq_macro_runner PUBLIC ${PROJECT_SOURCE_DIR})
  target_include_directories(tarq_macro_runner SYSTEM PRIVATE ${REGINA_INCLUDE_DIR})
  find_package(Threads REQUIRED)
  # The sandbox of an untrusted macro's interpreter (sandbox.hh).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SECCOMP REQUIRED IMPORTED_TARGET libseccomp)
  target_link_libraries(tarq_macro_runner PUBLIC tarq_signals)
  target_link_libraries(tarq_macro_runner PRIVATE ${REGINA_STATIC_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS}
                        PkgConfig::SECCOMP)
  target_link_options(tarq_macro_runner INTERFACE "LINKER:--wrap=__regina_do_options")
endif()
