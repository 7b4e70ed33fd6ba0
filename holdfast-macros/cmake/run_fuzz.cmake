# Runs the parser on broken versions of the corpus files (see tools/parse_fuzz.cpp): the
# directory of $HOLDFAST_CORPUS, or the standard library's sources the corpus test extracted.
if(DEFINED ENV{HOLDFAST_CORPUS})
  set(dir "$ENV{HOLDFAST_CORPUS}")
else()
  set(dir "${CORPUS_DIR}")
endif()
execute_process(COMMAND ${FUZZ} ${dir} ${ROUNDS} ${SEED} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the parser failed on a broken input")
endif()
