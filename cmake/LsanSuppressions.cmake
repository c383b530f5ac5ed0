# tools/lsan.supp is the one list of the leaks LeakSanitizer is not to report (the display and
# sound libraries keep allocations for the life of the process). The tests read it through
# LSAN_OPTIONS; the sanitizer builds of the program and of the window tests also carry it
# compiled in, so that running them by hand needs no environment.
set(busway_lsan_file ${PROJECT_SOURCE_DIR}/tools/lsan.supp)
file(READ ${busway_lsan_file} BUSWAY_LSAN_SUPPRESSIONS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${busway_lsan_file})
configure_file(${CMAKE_CURRENT_LIST_DIR}/LsanSuppressions.cpp.in
               ${PROJECT_BINARY_DIR}/generated/LsanSuppressions.cpp @ONLY)
add_library(busway_lsan_suppressions OBJECT ${PROJECT_BINARY_DIR}/generated/LsanSuppressions.cpp)
