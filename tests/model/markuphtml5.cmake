zephra_add_test(NAME test_model_markuphtml5 SOURCES ${CMAKE_CURRENT_LIST_DIR}/markuphtml5_test.cpp
                LIBS zephramodel LABELS nonui)
zephra_add_test(NAME test_model_menucheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/menucheck_test.cpp
                LIBS zephramodel LABELS nonui)
