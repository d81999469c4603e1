# Signals: every signal handler of tarq (editor/signals/signals.hh has the
# table of which signal each owns). Below every other part of the editor;
# safe to include more than once.
if(NOT TARGET tarq_signals)
  add_library(tarq_signals STATIC ${CMAKE_CURRENT_LIST_DIR}/signals.cc ${CMAKE_CURRENT_LIST_DIR}/held_signals.cc
                                  ${CMAKE_CURRENT_LIST_DIR}/depth_guard.cc)
  target_include_directories(tarq_signals PUBLIC ${PROJECT_SOURCE_DIR})
  find_package(Threads REQUIRED)
  target_link_libraries(tarq_signals PUBLIC Threads::Threads)
endif()
