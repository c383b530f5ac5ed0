# busway_module(NAME <name> [DEPS <targets...>])
# Builds every .cpp of the calling folder into the static library busway_<name>.
# Headers are included as "platform/core/World.h" etc., relative to src/.
function(busway_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(busway_${M_NAME} STATIC ${sources})
  target_include_directories(busway_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(busway_${M_NAME} PUBLIC ${M_DEPS} PRIVATE busway_warnings ${M_PRIVATE_DEPS})
endfunction()

# busway_test(NAME <name> [SERIAL] SOURCES <files...> DEPS <targets...>)
# One GoogleTest executable per test folder, registered with CTest. SERIAL tests run alone:
# the window tests draw with the software rasterizer and time real frames, so they must not
# share the two cores with other tests.
function(busway_test)
  cmake_parse_arguments(T "SERIAL" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_SOURCES)
    message(STATUS "test_${T_NAME}: no test sources yet")
    return()
  endif()
  add_executable(test_${T_NAME} ${T_SOURCES})
  target_include_directories(test_${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main busway_warnings)
  target_compile_definitions(test_${T_NAME} PRIVATE
    BUSWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BUSWAY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(test_${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RUN_SERIAL ${serial})
endfunction()
