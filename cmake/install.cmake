# `cmake --install`: tarq in bin/, the host library and the two modules in
# a folder of their own under the library folder (the loader finds modules
# beside libtarqhost.so), the man page and the documentation. Every path is
# relative to the binary, so an installed tree works wherever it is moved.
include(GNUInstallDirs)
set(TARQ_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tarq)

set_target_properties(tarq PROPERTIES INSTALL_RPATH "$ORIGIN/../${TARQ_PRIVATE_LIBDIR}")
set_target_properties(tarqhost PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS tarq RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarqhost LIBRARY DESTINATION ${TARQ_PRIVATE_LIBDIR})
foreach(module DIZUZERE ZEZIRIRI)
  if(TARGET ${module})
    set_target_properties(${module} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${module} LIBRARY DESTINATION ${TARQ_PRIVATE_LIBDIR})
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/docs/tarq.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB tarq_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${tarq_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
