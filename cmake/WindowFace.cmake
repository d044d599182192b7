# The window's own face: the system's Chinese face cut down to the characters of the
# window's texts (cmake/subset_font.py says why), one file per weight the system has, as
# :/fonts/TavrinSans-<weight>.otf. Cut again whenever the sources' characters change.
function(tavrin_add_window_face target)
  # The system's Python first: that is the one Debian's python3-fonttools is for.
  find_program(TAVRIN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(TAVRIN_PYTHON NAMES python3 REQUIRED)
  execute_process(COMMAND ${TAVRIN_PYTHON} -c "import fontTools.subset"
    RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
  if(no_fonttools)
    message(FATAL_ERROR "${TAVRIN_PYTHON} has no fontTools: install python3-fonttools (scripts/deps)")
  endif()
  # Texts come from every layer (sizes are worded in the engine), so every source counts,
  # and the catalogues, whose translations the window shows instead.
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.qml ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.hpp
    ${PROJECT_SOURCE_DIR}/i18n/*.ts ${PROJECT_SOURCE_DIR}/i18n/*.po)
  # The characters alone decide the cut: the file is rewritten only when they change, so
  # an edit without new characters cuts nothing again.
  set(chars ${CMAKE_CURRENT_BINARY_DIR}/fonts/characters.txt)
  add_custom_command(OUTPUT ${chars}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fonts
    COMMAND ${TAVRIN_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/subset_font.py chars ${chars} ${text_sources}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/subset_font.py ${text_sources}
    COMMENT "Collecting the characters of the window's texts"
    VERBATIM)
  set(font_files)
  foreach(weight Regular Bold)
    # Where Debian, Arch, Fedora and Homebrew put the collection; -DTAVRIN_CJK_<weight>=FILE
    # names another.
    find_file(TAVRIN_CJK_${weight} NotoSansCJK-${weight}.ttc
      PATHS /usr/share/fonts/opentype/noto /usr/share/fonts/noto-cjk
        /usr/share/fonts/google-noto-sans-cjk-fonts /usr/share/fonts/google-noto-cjk
        /opt/homebrew/share/fonts /usr/local/share/fonts $ENV{HOME}/Library/Fonts
      NO_DEFAULT_PATH)
    if(NOT TAVRIN_CJK_${weight})
      message(FATAL_ERROR "NotoSansCJK-${weight}.ttc not found: install fonts-noto-cjk "
        "(scripts/deps) or pass -DTAVRIN_CJK_${weight}=FILE")
    endif()
    set(font ${CMAKE_CURRENT_BINARY_DIR}/fonts/TavrinSans-${weight}.otf)
    add_custom_command(OUTPUT ${font}
      COMMAND ${TAVRIN_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/subset_font.py cut
        ${TAVRIN_CJK_${weight}} "Noto Sans CJK SC" "Tavrin Sans" ${font} ${chars}
      DEPENDS ${PROJECT_SOURCE_DIR}/cmake/subset_font.py ${TAVRIN_CJK_${weight}} ${chars}
      COMMENT "Cutting the window's ${weight} face"
      VERBATIM)
    list(APPEND font_files ${font})
  endforeach()
  # Stored as they are, so the fonts are read where the module is mapped, page by page.
  qt_add_resources(${target} tavrin_fonts
    PREFIX /fonts
    OPTIONS --no-compress
    BASE ${CMAKE_CURRENT_BINARY_DIR}/fonts
    FILES ${font_files})
endfunction()
