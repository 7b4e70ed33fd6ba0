# Runs the round-trip tool on $HOLDFAST_CORPUS, or on the standard library's sources
# extracted from the installed toolchain's documentation. Only the standard library run
# holds the list of files known to fail.
if(DEFINED ENV{HOLDFAST_CORPUS})
  set(dir "$ENV{HOLDFAST_CORPUS}")
  set(known_args "")
else()
  set(dir "${CORPUS_DIR}")
  execute_process(COMMAND python3 ${EXTRACT} extract --clean ${dir}
                  RESULT_VARIABLE extracted)
  if(NOT extracted EQUAL 0)
    message(FATAL_ERROR "could not extract the standard library's sources")
  endif()
  set(known_args --known ${KNOWN})
endif()
execute_process(COMMAND ${ROUNDTRIP} ${dir} ${known_args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the corpus round trip failed")
endif()
