# Runs the typed-view check on $HOLDFAST_CORPUS, or on the standard library's sources that
# the corpus test extracted.
if(DEFINED ENV{HOLDFAST_CORPUS})
  set(dir "$ENV{HOLDFAST_CORPUS}")
else()
  set(dir "${CORPUS_DIR}")
endif()
execute_process(COMMAND ${VIEWS} ${dir} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a typed view refused a parsed tree")
endif()
