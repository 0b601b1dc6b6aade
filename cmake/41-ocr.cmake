# Text recognition (ranfold-export --ocr, -f txt): Tesseract through its C++
# interface, in the module ranfold-ocr, loaded only by the runs that
# recognise text (the engine brings leptonica, libarchive and libcurl). Built
# when the engine is found; -DRANFOLD_OCR=ON requires it, OFF leaves it out.
pkg_check_modules(TESSERACT IMPORTED_TARGET tesseract)
option(RANFOLD_OCR "Build the text recognition (needs libtesseract-dev)" ${TESSERACT_FOUND})
if(RANFOLD_OCR AND NOT TESSERACT_FOUND)
  message(FATAL_ERROR "RANFOLD_OCR is ON but Tesseract was not found (Debian: apt install libtesseract-dev)")
endif()

if(RANFOLD_OCR)
  target_compile_definitions(ranfold_ocr PRIVATE RANFOLD_OCR=1)
  add_library(ranfold-ocr MODULE ${RANFOLD_OCR_MODULE_SOURCES})
  target_link_libraries(ranfold-ocr PRIVATE PkgConfig::TESSERACT)
  ranfold_module(ranfold-ocr)
  add_dependencies(ranfold-export ranfold-ocr)
  add_dependencies(ranfold ranfold-ocr)
endif()
message(STATUS "Text recognition (RANFOLD_OCR): ${RANFOLD_OCR}")
