# Header reach. Headers are included by their path under src/ ("platform/core/World.h",
# "shell/Loader.h"), but src/ itself is on no include path: the build tree holds one include
# root per platform module with links to its public headers, and a private root beside it with
# the ones its CMakeLists.txt lists as INTERNAL. A platform module sees its own headers and the
# public headers of the modules it links (DEPS); the game folders, the program and the tests
# see every platform module's public headers and every game folder. Including an internal
# header of another module, or one of a platform module not linked, fails to compile.
set(BUSWAY_HEADER_ROOT ${PROJECT_BINARY_DIR}/include)
set(BUSWAY_GAME_HEADER_ROOT ${BUSWAY_HEADER_ROOT}/game)

# The game folders (everything in src/ but platform): each is linked whole, so a game folder
# made by a later merge needs no change here; a link to a folder not there yet reads as absent.
file(REMOVE_RECURSE ${BUSWAY_GAME_HEADER_ROOT})
file(MAKE_DIRECTORY ${BUSWAY_GAME_HEADER_ROOT})
file(GLOB busway_src_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src
     CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
set(busway_game_folders shell services ads menus content level app ${busway_src_folders})
list(REMOVE_DUPLICATES busway_game_folders)
list(REMOVE_ITEM busway_game_folders platform)
foreach(folder IN LISTS busway_game_folders)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${folder} OR IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${BUSWAY_GAME_HEADER_ROOT}/${folder}
         SYMBOLIC)
  endif()
endforeach()

# What the game, the program and the tests include from: the game folders and, as each
# platform module is added, its public root.
add_library(busway_game_headers INTERFACE)
target_include_directories(busway_game_headers INTERFACE ${BUSWAY_GAME_HEADER_ROOT})

# Links the headers of the calling folder into <root>/public (or <root>/internal for those in
# internal) under their src/-relative path.
function(busway_link_headers root internal)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/public/${rel} ${root}/internal/${rel})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inl)
  foreach(h IN LISTS internal)
    if(NOT h IN_LIST headers)
      message(FATAL_ERROR "${rel}: INTERNAL names ${h}, which is not a header of the folder")
    endif()
  endforeach()
  foreach(h IN LISTS headers)
    set(side public)
    if(h IN_LIST internal)
      set(side internal)
    endif()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${h} ${root}/${side}/${rel}/${h} SYMBOLIC)
  endforeach()
endfunction()

# busway_module(NAME <name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#               [INTERNAL <headers...>] [HOOKS <function>])
# Builds every .cpp of the calling folder into the static library busway_<name>.
# INTERNAL: headers of a platform module that no other module may include.
# HOOKS: the module's `void <function>(ModuleHooks&)` (platform/core/ModuleHooks.h), which
# tells the program what the module adds; the program calls the hooks of every linked module.
function(busway_module)
  cmake_parse_arguments(M "" "NAME;HOOKS" "DEPS;PRIVATE_DEPS;INTERNAL" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(busway_${M_NAME} STATIC ${sources})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^platform/")
    set(root ${BUSWAY_HEADER_ROOT}/${M_NAME})
    busway_link_headers(${root} "${M_INTERNAL}")
    target_include_directories(busway_${M_NAME} PUBLIC ${root}/public PRIVATE ${root}/internal)
    target_include_directories(busway_game_headers INTERFACE ${root}/public)
  else()
    if(M_INTERNAL)
      message(FATAL_ERROR "${rel}: INTERNAL is for platform modules; game headers are public")
    endif()
    target_link_libraries(busway_${M_NAME} PUBLIC busway_game_headers)
  endif()
  target_link_libraries(busway_${M_NAME} PUBLIC ${M_DEPS} PRIVATE busway_warnings ${M_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY BUSWAY_MODULES busway_${M_NAME})
  if(M_HOOKS)
    set_property(GLOBAL APPEND PROPERTY BUSWAY_MODULE_HOOKS ${M_HOOKS})
  endif()
endfunction()

# busway_test(NAME <name> [WINDOW] [LONG] [SOURCES <files...>] DEPS <targets...>)
# One GoogleTest executable per test folder (or per SOURCES set), registered with CTest.
# WINDOW: the tests open windows on the one display and time real frames drawn by the software
# rasterizer, so they take turns on the display (the resource lock "display") and each keeps
# a few of ctest's job slots to itself; every other test runs beside them on the other cores.
# LONG: the tests take tens of seconds each (whole games played), so ctest starts them first
# (a first run has no times of its own to go by); window tests start early for the same reason,
# as they run one after another.
function(busway_test)
  cmake_parse_arguments(T "WINDOW;LONG" "NAME" "SOURCES;DEPS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "busway_test(${T_NAME}): unknown arguments ${T_UNPARSED_ARGUMENTS} "
                        "(window tests say WINDOW)")
  endif()
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_SOURCES)
    message(STATUS "test_${T_NAME}: no test sources yet")
    return()
  endif()
  add_executable(test_${T_NAME} ${T_SOURCES})
  target_include_directories(test_${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${T_NAME} PRIVATE busway_game_headers ${T_DEPS} GTest::gtest
                        GTest::gtest_main busway_warnings)
  target_compile_definitions(test_${T_NAME} PRIVATE
    BUSWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BUSWAY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The game's libraries are built as the preset says (the sanitizer build at -O1, where the
  # game runs at a usable speed); the test sources themselves at -O0 there: they only call
  # into the game, and GoogleTest's macros take twice as long to compile optimised.
  if(BUSWAY_SANITIZE)
    target_compile_options(test_${T_NAME} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
  include(GoogleTest)
  set(scheduling)
  if(T_WINDOW)
    # The window's frame, the rasterizer's threads and the X server: three slots.
    list(APPEND scheduling RESOURCE_LOCK display PROCESSORS 3 LABELS window COST 100)
  endif()
  if(T_LONG)
    list(APPEND scheduling COST 1000)
  endif()
  # The leak suppressions go with every test, not only with `ctest --preset`: the run tests
  # start the window program, whose display libraries leak on their own.
  gtest_discover_tests(test_${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
               ENVIRONMENT_MODIFICATION
               "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
               ${scheduling})
endfunction()
