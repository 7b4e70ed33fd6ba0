# Makes the fuzz seeds from the corpus the corpus test extracted (or $HOLDFAST_CORPUS) and
# runs each through the fuzz checks once, in both input forms; then the entry seeds, from
# the ui tests and the corpus, through the entry checks.
if(DEFINED ENV{HOLDFAST_CORPUS})
  set(dir "$ENV{HOLDFAST_CORPUS}")
else()
  set(dir "${CORPUS_DIR}")
endif()
file(REMOVE_RECURSE ${SEEDS_DIR})
execute_process(COMMAND ${MAKE_SEEDS} ${dir} ${SEEDS_DIR}/tokens ${SEEDS_DIR}/source 512
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not make the fuzz seeds")
endif()
execute_process(COMMAND ${MAKE_ENTRY_SEEDS} ${SEEDS_DIR} 512 ${UI_TESTS_DIR} ${dir}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not make the entry fuzz seeds")
endif()
foreach(form tokens source attribute derive pinned_drop)
  execute_process(COMMAND ${REPLAY_${form}} ${SEEDS_DIR}/${form} RESULT_VARIABLE result
                  ERROR_VARIABLE log)
  if(NOT result EQUAL 0)
    # The replay names each input before it runs it: the last lines hold the failure.
    string(LENGTH "${log}" length)
    if(length GREATER 4000)
      math(EXPR start "${length} - 4000")
      string(SUBSTRING "${log}" ${start} -1 log)
    endif()
    message("${log}")
    message(FATAL_ERROR "a seed failed the fuzz checks (${form})")
  endif()
endforeach()
