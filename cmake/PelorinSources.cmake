# Sources are taken from each folder by glob. When the list changes in an existing build (a new
# header), the autogen step must run again so the new header reaches moc: Ninja's autogen rule
# only watches the headers it already knows, so its stamp is dropped to force the re-run.
function(pelorin_watch_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${sources}\n")
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
