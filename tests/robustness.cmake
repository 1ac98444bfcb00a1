# Robustness tests: fuzz regressions, the soak monkey and the save crash test.
# The fuzz folder is added from the top level instead when RAGBOX_FUZZ is on.
if(NOT RAGBOX_FUZZ)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/soak ${CMAKE_CURRENT_BINARY_DIR}/soak)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/crash ${CMAKE_CURRENT_BINARY_DIR}/crash)
