# Helpers shared by the folders: every folder has a model library (no Qt) and a
# forms library (Qt). Model sources are the .cpp files of the folder that are
# not forms; forms are the *Unit.cpp (and *UnitXxx.cpp parts of a large unit)
# files and Qt*.cpp bindings.

function(vemo_folder_sources dir out_model out_forms)
  file(GLOB all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(model)
  set(forms)
  foreach(f IN LISTS all)
    get_filename_component(n "${f}" NAME)
    if(n MATCHES "Unit[A-Za-z0-9]*\\.cpp$" OR n MATCHES "^Qt.*\\.cpp$")
      list(APPEND forms "${f}")
    else()
      list(APPEND model "${f}")
    endif()
  endforeach()
  set(${out_model} "${model}" PARENT_SCOPE)
  set(${out_forms} "${forms}" PARENT_SCOPE)
endfunction()

# vemo_tests(NAME <target> SOURCES_GLOB <dir> LIBS <libs...> [QT])
# One test executable per folder layer; every TEST() is registered with CTest.
function(vemo_tests)
  cmake_parse_arguments(T "QT" "NAME;DIR" "LIBS" ${ARGN})
  if(NOT VEMO_BUILD_TESTS)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  # Most of a test file's compile time is parsing the same Qt and gtest
  # headers, so test files are compiled several to a unit.
  if(VEMO_UNITY_TESTS)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vemo_qt_test_main Qt6::Test GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  # The source folder reaches tests through the environment, not a define, so
  # that a clone in another folder still hits the compiler cache.
  # Form tests pick the offscreen platform in their own main.
  # Label "model" or "forms": the 32-bit run takes the model tests only.
  if(T_QT)
    set(layer forms)
  else()
    set(layer model)
    add_dependencies(vemo_model_tests ${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VEMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS ${layer})
endfunction()

# The replay runner's main, compiled once for all fuzz targets; and the
# target that builds every model test (the 32-bit run in CI builds only it).
if(VEMO_BUILD_TESTS)
  add_custom_target(vemo_model_tests)
  add_library(vemo_fuzz_replay_main STATIC ${PROJECT_SOURCE_DIR}/platform/tests/fuzz/ReplayMain.cpp)
  set_target_properties(vemo_fuzz_replay_main PROPERTIES AUTOMOC OFF)
endif()

# vemo_fuzz(NAME <n> CORPUS <dir> LIBS <libs...> [SOURCES <sources...>])
# tests/fuzz/<n>_fuzz.cpp of the calling folder: a replay test that feeds the
# target its seeds and corpus on every test run, linked with LIBS; with
# VEMO_FUZZ the libFuzzer binary, built from SOURCES (the reader's own sources,
# so that they carry the fuzzer's coverage) and FUZZ_LIBS.
function(vemo_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS" "LIBS;SOURCES;FUZZ_LIBS" ${ARGN})
  set(target_source "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/${F_NAME}_fuzz.cpp")
  if(VEMO_BUILD_TESTS)
    add_executable(${F_NAME}_fuzz_replay ${target_source})
    target_link_libraries(${F_NAME}_fuzz_replay PRIVATE ${F_LIBS} vemo_fuzz_replay_main)
    add_test(NAME ${F_NAME}_fuzz_replay COMMAND ${F_NAME}_fuzz_replay ${F_CORPUS})
    set_tests_properties(${F_NAME}_fuzz_replay PROPERTIES LABELS model)
    add_dependencies(vemo_model_tests ${F_NAME}_fuzz_replay)
  endif()
  if(VEMO_FUZZ)
    add_executable(${F_NAME}_fuzz ${target_source} ${F_SOURCES})
    target_include_directories(${F_NAME}_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${F_NAME}_fuzz PRIVATE ${F_FUZZ_LIBS})
    target_compile_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
    target_link_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  endif()
endfunction()
