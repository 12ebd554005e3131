# add_deliverable(NAME
#   SOURCES  file...            the deliverable's own sources
#   BUILTIN  core|framework|mission...   built-in code it carries (core is always carried)
#   LIBS     target...          further link libraries (platform layers)
#   TEST                        a test deliverable: built into testlib/, never beside the real ones
#   HOST_PLUGIN                 a host plug-in (HUD, COM, menu code): same rules, built into lib/
#   UNITY                       compile the sources in batches (engine_unity_build))
#
# Makes NAME_objects (an object library that the deliverable's unit tests link too) and the
# module NAME.so, hidden visibility, no exceptions or RTTI, -Bsymbolic, and a version script that
# exports only the extern "C" entry points.
set(ENGINE_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/exports.map)
set(ENGINE_SYSTEM_FLAGS -fvisibility=hidden -fvisibility-inlines-hidden -fno-exceptions -fno-rtti)

# The standard headers nearly every file of the system reads, precompiled once for each set of
# compile options that cannot share one (the libraries' hidden, exception-free code; the host and
# the tools' plain code; the test programs, the fuzz drivers and the benchmarks have their own)
# instead of parsed again in every unit: a sanitized build from nothing spent nearly a third of its
# compile time parsing headers. Clang only: the optimised GCC build reads every header itself, so
# it still shows a file that forgets an include that the precompiled header would have supplied.
# A target takes them with engine_common_headers(TARGET [PLAIN]); an object library must match
# the carrier's options (position-independent code, no exceptions unless PLAIN).
set(ENGINE_COMMON_HEADERS <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <functional> <map> <memory> <set> <string> <string_view> <unordered_map> <utility> <vector>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Written only when its text changes: a new time stamp at every configure would compile the
  # precompiled headers again.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/engine_common_header.cpp CONTENT "")
  add_library(engine_system_header OBJECT ${CMAKE_BINARY_DIR}/engine_common_header.cpp)
  target_compile_options(engine_system_header PRIVATE ${ENGINE_SYSTEM_FLAGS})
  target_precompile_headers(engine_system_header PRIVATE ${ENGINE_COMMON_HEADERS})
  add_library(engine_plain_header OBJECT ${CMAKE_BINARY_DIR}/engine_common_header.cpp)
  target_precompile_headers(engine_plain_header PRIVATE ${ENGINE_COMMON_HEADERS})
endif()
function(engine_common_headers TARGET)
  cmake_parse_arguments(C "PLAIN" "" "" ${ARGN})
  if(C_PLAIN AND TARGET engine_plain_header)
    target_precompile_headers(${TARGET} REUSE_FROM engine_plain_header)
  elseif(TARGET engine_system_header)
    target_precompile_headers(${TARGET} REUSE_FROM engine_system_header)
  endif()
endfunction()

# engine_header_program(NAME HEADERS header... [LIBS target...] [OPTIONS option...]): an empty
# program that carries a precompiled header for the programs compiled as it is, which take it with
# target_precompile_headers(TARGET REUSE_FROM NAME). A program of its own: a library's
# position-independent code would not match the programs'.
function(engine_header_program NAME)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.cpp CONTENT "int main() { return 0; }\n")
  add_executable(${NAME} ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.cpp)
  target_link_libraries(${NAME} PRIVATE ${P_LIBS})
  target_compile_options(${NAME} PRIVATE ${P_OPTIONS})
  target_precompile_headers(${NAME} PRIVATE ${P_HEADERS})
endfunction()

function(add_deliverable NAME)
  cmake_parse_arguments(D "TEST;HOST_PLUGIN;UNITY" "" "SOURCES;BUILTIN;LIBS" ${ARGN})
  add_library(${NAME}_objects OBJECT ${D_SOURCES})
  target_compile_options(${NAME}_objects PRIVATE ${ENGINE_SYSTEM_FLAGS})
  engine_common_headers(${NAME}_objects)
  if(D_UNITY)
    # the exported entry points stay a file of their own: a test that links two libraries' objects
    # leaves one library's entry out by its file name
    set(entry_files ${D_SOURCES})
    list(FILTER entry_files INCLUDE REGEX "library_entry\\.cpp$")
    engine_unity_build(${NAME}_objects SEPARATE ${entry_files})
  endif()
  target_link_libraries(${NAME}_objects PUBLIC engine_interfaces engine_core_headers ${D_LIBS})

  set(builtin_objects $<TARGET_OBJECTS:engine_core>)
  foreach(part IN LISTS D_BUILTIN)
    if(part STREQUAL "core")
      continue()
    endif()
    target_link_libraries(${NAME}_objects PUBLIC engine_${part}_headers)
    list(PREPEND builtin_objects $<TARGET_OBJECTS:engine_${part}>)
  endforeach()

  add_library(${NAME} MODULE $<TARGET_OBJECTS:${NAME}_objects> ${builtin_objects})
  target_link_libraries(${NAME} PRIVATE engine_win32 ${D_LIBS})
  if(D_TEST)
    set(out ${ENGINE_TESTLIB_DIR})
  else()
    set(out ${ENGINE_LIB_DIR})
  endif()
  if(NOT D_TEST)
    # What simhost loads: the demo's build target (engine_demo) builds these and simhost alone.
    set_property(GLOBAL APPEND PROPERTY ENGINE_LOADED_LIBRARIES ${NAME})
  endif()
  set_target_properties(${NAME} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${NAME}
    LIBRARY_OUTPUT_DIRECTORY ${out}
    LINK_DEPENDS ${ENGINE_EXPORTS_MAP})
  target_link_options(${NAME} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${ENGINE_EXPORTS_MAP})
  # clang's sanitizer runtime lives in the fuzzer executable that loads the library, so a fuzz
  # build leaves those symbols to be found there
  if(NOT ENGINE_FUZZ)
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# engine_unity_build(TARGET [SEPARATE file...] [BATCHED file...]): compiles TARGET's sources as
# one unit, so the headers they share are read once and their templates made once; most of a
# sanitized build is re-reading them (one unit takes about an eighth less than batches of twelve).
# The files of a target share one scope: their file-local names must stay distinct across the
# target (a library's shared helpers live in one small header of its own). SEPARATE files are
# compiled on their own, for code whose file-local names are still being changed elsewhere. With
# BATCHED only the files named there are batched and every other file of the target is compiled
# on its own: a folder that others are adding files to keeps building whatever names a new file
# picks, and the file joins the list once its names are known not to clash.
function(engine_unity_build TARGET)
  cmake_parse_arguments(U "" "" "SEPARATE;BATCHED" ${ARGN})
  set_target_properties(${TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  get_target_property(target_folder ${TARGET} SOURCE_DIR)
  set(separate)
  foreach(file IN LISTS U_SEPARATE)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${target_folder})
    list(APPEND separate ${file})
  endforeach()
  if(U_BATCHED)
    set(batched)
    foreach(file IN LISTS U_BATCHED)
      get_filename_component(file ${file} ABSOLUTE BASE_DIR ${target_folder})
      list(APPEND batched ${file})
    endforeach()
    get_target_property(sources ${TARGET} SOURCES)
    foreach(file IN LISTS sources)
      get_filename_component(file ${file} ABSOLUTE BASE_DIR ${target_folder})
      if(NOT file IN_LIST batched)
        list(APPEND separate ${file})
      endif()
    endforeach()
  endif()
  if(separate)
    set_source_files_properties(${separate} TARGET_DIRECTORY ${TARGET} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# add_builtin(PART SOURCES...): built-in code compiled once (-fPIC, hidden) and carried by every
# deliverable that names it; engine_PART_static bundles the same objects for the host and tests.
function(add_builtin PART)
  add_library(engine_${PART} OBJECT ${ARGN})
  target_compile_options(engine_${PART} PRIVATE ${ENGINE_SYSTEM_FLAGS})
  engine_common_headers(engine_${PART})
  add_library(engine_${PART}_headers INTERFACE)
  target_include_directories(engine_${PART}_headers INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(engine_${PART} PUBLIC engine_interfaces engine_${PART}_headers)
  add_library(engine_${PART}_static STATIC $<TARGET_OBJECTS:engine_${PART}>)
  target_link_libraries(engine_${PART}_static PUBLIC engine_${PART}_headers engine_interfaces)
endfunction()

# engine_optimise_hot(TARGET... [FAT]): the code every aircraft step runs, compiled at -O3 and
# optimised across its files at link time (one partition, so the whole library is seen at once),
# in optimised builds only; a sanitized or fuzz build compiles it as everything else. Neither
# changes a result: there is no fast-math, and -ffp-contract=off reaches the link-time compile with
# each function. FAT keeps machine code beside the intermediate code in the objects, for the
# libraries and programs that link them without link-time optimisation. A module target gets the
# link options, an object library the compile options. The vectoriser is held to loops it can
# take without run-time checks or peeled copies: the step's loops are short (three axes, a
# component's few systems), so the extra copies -O3 would make of them only take room in the
# instruction cache, which the step's code already more than fills.
function(engine_optimise_hot)
  cmake_parse_arguments(H "FAT" "" "" ${ARGN})
  if(ENGINE_SANITIZE OR ENGINE_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  foreach(target IN LISTS H_UNPARSED_ARGUMENTS)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      target_compile_options(${target} PRIVATE -O3 -fvect-cost-model=very-cheap -flto=auto -flto-partition=one)
      if(H_FAT)
        target_compile_options(${target} PRIVATE -ffat-lto-objects)
      endif()
    else()
      target_link_options(${target} PRIVATE -O3 -fvect-cost-model=very-cheap -flto=auto -flto-partition=one)
    endif()
  endforeach()
endfunction()
