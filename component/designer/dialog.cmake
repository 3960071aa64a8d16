# The designer dialog and its controls.
target_sources(zephradesigner PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dlgmenudesigner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designercommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designertreeview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menutreemodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designerpreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/designericons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/flaticonbutton.cpp)
# The live preview beside the tree.
target_link_libraries(zephradesigner PUBLIC zephrapreview)
