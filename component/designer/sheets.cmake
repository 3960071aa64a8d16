# The property sheets with their pages, the small dialogs they open and the colour button.
target_sources(zephradesigner PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/colorbutton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/fontdialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/itemfilesdialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/webpathfiledialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/appletpage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/dataexchange.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/itempage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/pagekit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/statepage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/stylepage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pages/updown.cpp)
