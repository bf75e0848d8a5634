# Packs the recognition folder again from a fresh copy (new file times) and compares it with the built
# archive: the same content must give the same bytes. Run by ctest with cmake -P.
# Inputs: TOOL (museum-content-tool), BASE (the archive's base folder), BUILT (the built archive), WORK.
file(REMOVE_RECURSE ${WORK})
file(COPY ${BASE}/ DESTINATION ${WORK}/base)
file(GLOB_RECURSE copies ${WORK}/base/*)
file(TOUCH ${copies})
execute_process(COMMAND ${TOOL} zip ${WORK}/again.zip ${WORK}/base RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "museum-content-tool zip failed (${rc})")
endif()
file(SHA256 ${BUILT} built)
file(SHA256 ${WORK}/again.zip again)
file(REMOVE_RECURSE ${WORK})
if(NOT built STREQUAL again)
  message(FATAL_ERROR "packing the same recognition images again gave different bytes: ${built} vs ${again}")
endif()
