# The help pages of the editor and the component: copied into the build's bin/help folder (beside
# both programs) with a search index built from their text, so the search page works from the
# disk without a server.
set(help_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(help_output_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help)
# Every page of the help, and what the pages load beside them. A page added to the folder must
# be named here too, or it is neither copied nor found by the search page.
set(help_pages
  applet-parameters.html
  command-line.html
  copy-support-files.html
  designer.html
  faq.html
  file-format.html
  files.html
  font.html
  getting-started.html
  html.html
  image-audio.html
  index.html
  item-general.html
  item-states.html
  main-window.html
  manage-templates.html
  menu-style.html
  new-widget.html
  preview.html
  publishing.html
  rename.html
  save-as-template.html
  search.html
  support-files.html
  visitors.html
  web-browser.html)
set(help_files ${help_pages} help.css)
set(help_outputs)
foreach(name IN LISTS help_files)
  add_custom_command(OUTPUT ${help_output_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${help_source_dir}/${name}
            ${help_output_dir}/${name}
    DEPENDS ${help_source_dir}/${name}
    COMMENT "Copying help/${name}")
  list(APPEND help_outputs ${help_output_dir}/${name})
endforeach()
# The pages reach the script as one argument, separated by commas.
list(JOIN help_pages "," help_page_names)
list(TRANSFORM help_pages PREPEND ${help_source_dir}/ OUTPUT_VARIABLE help_page_paths)
add_custom_command(OUTPUT ${help_output_dir}/search-index.js
  COMMAND ${CMAKE_COMMAND} -DHELP_DIR=${help_source_dir} "-DPAGES=${help_page_names}"
          -DOUTPUT=${help_output_dir}/search-index.js -P ${help_source_dir}/searchindex.cmake
  DEPENDS ${help_page_paths} ${help_source_dir}/searchindex.cmake
  COMMENT "Indexing the help pages"
  VERBATIM)
list(APPEND help_outputs ${help_output_dir}/search-index.js)
add_custom_target(zephrahelp ALL DEPENDS ${help_outputs})
