# The recorder: a static core (linked by the unit tests) and the module
# DIZUZERE that the editor loads, which exports LScompCall and nothing else.
add_library(recorder_core STATIC
  document/error_handler.cc
  document/macro_controller.cc
  recorder/message_queue.cc
  recorder/key_handler.cc
  recorder/recorder_operations.cc
  recorder/recent_recordings.cc
  macro/primitive_table.cc
  macro/macro_writer.cc
  entry/commands.cc
  entry/creation.cc
  entry/module_state.cc
  entry/lscompcall.cc)
target_link_libraries(recorder_core PUBLIC tarqhost)
# GCC only: clang (the fuzz build) has no unique-symbol binding to turn off.
target_compile_options(recorder_core PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
set_target_properties(recorder_core PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(DIZUZERE MODULE entry/module.cc)
target_link_options(DIZUZERE PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/entry/exports.map)
set_property(TARGET DIZUZERE APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/entry/exports.map)
target_link_libraries(DIZUZERE PRIVATE -Wl,--whole-archive recorder_core -Wl,--no-whole-archive tarqhost)
set_target_properties(DIZUZERE PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
