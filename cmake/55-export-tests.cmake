# The exporter's tests run the built program and its language file.
if(TARGET test_export)
  add_dependencies(test_export ranfold-export language)
  target_compile_definitions(test_export PRIVATE RANFOLD_EXPECTED_VERSION="${PROJECT_VERSION}")
  # The PDF page sizes, dates and text layers are checked here, out of the PDF module.
  target_sources(test_export PRIVATE ${CMAKE_SOURCE_DIR}/src/export/pdfpage.cpp
    ${CMAKE_SOURCE_DIR}/src/export/pdftext.cpp)
  # The tests of the recognised text run where the build has it.
  if(RANFOLD_OCR)
    target_compile_definitions(test_export PRIVATE RANFOLD_OCR=1)
  endif()
endif()
