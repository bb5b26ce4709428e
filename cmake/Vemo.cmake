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

# Precompiled headers: one per set of compile flags (model, model tests, Qt
# forms, Qt form tests), shared by every target of that set, since a header
# compiled for one target is only valid for the same defines and -fPIC.
# GCC falls back silently to parsing when a header does not fit, so
# -Winvalid-pch (added by CMake) warns about it.
set(vemo_pch_std <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <optional> <sstream> <string> <string_view> <utility> <vector>)
set(vemo_pch_gtest <gtest/gtest.h> <gmock/gmock.h>)
set(vemo_pch_qt <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPlainTextEdit>
    <QPushButton> <QShowEvent> <QSpinBox> <QTabWidget> <QTableWidget> <QVBoxLayout> <QWidget>)

# Whether target t reaches a target whose name matches the regex `what`
# through its link libraries (our own targets are followed, imported ones are
# leaves).
function(vemo_links_to t what out)
  set(seen)
  set(todo ${t})
  set(found OFF)
  while(todo)
    list(POP_FRONT todo cur)
    if(cur IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${cur})
    if(cur MATCHES "${what}")
      set(found ON)
      break()
    endif()
    if(NOT TARGET ${cur})
      continue()
    endif()
    get_target_property(imported ${cur} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${cur} TYPE)
    set(libs)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${cur} LINK_LIBRARIES)
    endif()
    get_target_property(ilibs ${cur} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(l AND NOT l MATCHES "NOTFOUND$" AND NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(vemo_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subdirs)
    vemo_collect_targets(${s} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# vemo_finish_targets(): called once every target exists (end of the top
# CMakeLists.txt); gives each target its flag set's precompiled header. Targets
# that do not link Qt need no moc step (it would only wait for their
# dependencies and compile an empty file). Both change every compile command,
# so without VEMO_PCH the targets stay as they are and keep their cache hits.
function(vemo_finish_targets)
  if(NOT VEMO_PCH)
    return()
  endif()
  add_library(vemo_pch_std STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_precompile_headers(vemo_pch_std PRIVATE ${vemo_pch_std})
  add_library(vemo_pch_qt STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(vemo_pch_qt PRIVATE Qt6::Widgets)
  target_precompile_headers(vemo_pch_qt PRIVATE ${vemo_pch_std} ${vemo_pch_qt})
  if(TARGET GTest::gtest)
    add_library(vemo_pch_gtest STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(vemo_pch_gtest PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(vemo_pch_gtest PRIVATE ${vemo_pch_std} ${vemo_pch_gtest})
    add_library(vemo_pch_qt_gtest STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(vemo_pch_qt_gtest PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
    target_precompile_headers(vemo_pch_qt_gtest PRIVATE ${vemo_pch_std} ${vemo_pch_qt} ${vemo_pch_gtest})
  endif()
  foreach(k std qt gtest qt_gtest)
    if(TARGET vemo_pch_${k})
      set_target_properties(vemo_pch_${k} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
  vemo_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "^vemo_pch_")
      continue()
    endif()
    vemo_links_to(${t} "^Qt6::" qt)
    vemo_links_to(${t} "^GTest::" gtest)
    # Benchmarks link the test support but do not include gtest, whose
    # `testing` would clash with ours.
    get_target_property(dir ${t} SOURCE_DIR)
    if(dir STREQUAL "${PROJECT_SOURCE_DIR}/bench")
      set(gtest OFF)
    endif()
    if(NOT qt)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endif()
    if(qt AND gtest)
      set(k qt_gtest)
    elseif(qt)
      set(k qt)
    elseif(gtest)
      set(k gtest)
    else()
      set(k std)
    endif()
    target_precompile_headers(${t} REUSE_FROM vemo_pch_${k})
  endforeach()
endfunction()
