# The help pages of the editor and the component: copied into the build's bin/help folder (beside
# both programs) with a search index built from their text, so the search page works from the
# disk without a server.
set(help_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(help_output_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help)
file(GLOB help_files CONFIGURE_DEPENDS
     ${help_source_dir}/*.html ${help_source_dir}/*.css ${help_source_dir}/*.js
     ${help_source_dir}/*.png ${help_source_dir}/*.svg)
file(GLOB help_pages CONFIGURE_DEPENDS ${help_source_dir}/*.html)
set(help_outputs)
foreach(file IN LISTS help_files)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${help_output_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${help_output_dir}/${name}
    DEPENDS ${file}
    COMMENT "Copying help/${name}")
  list(APPEND help_outputs ${help_output_dir}/${name})
endforeach()
add_custom_command(OUTPUT ${help_output_dir}/search-index.js
  COMMAND ${CMAKE_COMMAND} -DHELP_DIR=${help_source_dir}
          -DOUTPUT=${help_output_dir}/search-index.js -P ${help_source_dir}/searchindex.cmake
  DEPENDS ${help_pages} ${help_source_dir}/searchindex.cmake
  COMMENT "Indexing the help pages")
list(APPEND help_outputs ${help_output_dir}/search-index.js)
add_custom_target(zephrahelp ALL DEPENDS ${help_outputs})
