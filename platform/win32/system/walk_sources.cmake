# The parts of the Windows file layer written in plain C++ over the namespace
# (file_namespace.h): built into the Windows program here, and into the tests
# on every system, where they walk an in-memory namespace.
set(C3WS_WINDOWS_WALK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/access_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_rule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/target_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trust.cpp
)
