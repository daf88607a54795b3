# SPDX-License-Identifier: MIT
# Manual pages and changelogs are installed compressed as Debian wants them:
# gzip -9n, the strongest compression and no name or time stamp, so every
# build gives the same bytes.
find_program(TARNBY_GZIP gzip REQUIRED)

# tarnby_gzipped(FILE VARIABLE): FILE.gz made at build time, its path in VARIABLE.
function(tarnby_gzipped file variable)
  get_filename_component(name ${file} NAME)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
  set(gz ${dir}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${dir}/${name}
    COMMAND ${TARNBY_GZIP} -9nf ${dir}/${name}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  file(RELATIVE_PATH target ${PROJECT_BINARY_DIR} ${gz})
  string(MAKE_C_IDENTIFIER "${target}" target)
  add_custom_target(tarnby_gzip_${target} ALL DEPENDS ${gz})
  set(${variable} ${gz} PARENT_SCOPE)
endfunction()

# tarnby_install_gzipped(FILE DESTINATION COMPONENT)
function(tarnby_install_gzipped file destination component)
  tarnby_gzipped(${file} gz)
  install(FILES ${gz} DESTINATION ${destination} COMPONENT ${component})
endfunction()
