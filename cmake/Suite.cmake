# Build helpers shared by every folder of the tree.

# Adds every direct sub-folder of DIR that has a CMakeLists.txt, so a new room needs no edit here.
function(suite_add_subdirectories DIR)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A static library made of every .cpp/.h below the given folders (relative to the current one).
#   suite_library(NAME FOLDERS a b ... [EXCLUDE regex])
function(suite_library NAME)
  cmake_parse_arguments(L "" "EXCLUDE" "FOLDERS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  add_library(${NAME} STATIC ${sources})
endfunction()

# Tests. Every test runs offscreen with a private HOME and XDG folders below the build tree.
#   suite_test(NAME SOURCES ... [LIBS ...] [QTEST] [GUI] [XVFB] [TIMEOUT s] [LABELS ...] [FIXTURES ...]
#              [RESOURCE_LOCK ...] [PROGRAMS ...])
#   RESOURCE_LOCK: tests naming the same lock never run at once (one Firebird lock folder).
#   PROGRAMS: the suite's programs the test starts or inspects (brontel, vardex, rasteldbf),
#          built with it. A test that links the foreign-file client (platform_foreign, through
#          any library) gets the helper "foreignread", one that links platform_cds gets "cdsdump"
#          (suite_tune_targets).
#   QTEST: a Qt Test program (QTEST_MAIN in the source); otherwise GoogleTest.
#   GUI:   GoogleTest with a QApplication alive for the whole run.
#   XVFB:  run under xvfb-run on the xcb platform (QtWebEngine and screenshots); otherwise offscreen.
function(suite_test NAME)
  cmake_parse_arguments(T "QTEST;GUI;XVFB" "TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES;ENV;RESOURCE_LOCK;PROGRAMS"
                        ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  if(T_PROGRAMS)
    add_dependencies(${NAME} ${T_PROGRAMS})
  endif()
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} suite_test_support)
  if(T_QTEST)
    target_link_libraries(${NAME} PRIVATE Qt6::Test)
  elseif(T_GUI)
    target_link_libraries(${NAME} PRIVATE suite_gtest_gui_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${NAME} PRIVATE suite_gtest_main GTest::gtest GTest::gmock)
  endif()
  set(home ${CMAKE_BINARY_DIR}/tests/home/${NAME})
  set(env
      "HOME=${home}" "XDG_DATA_HOME=${home}/.local/share" "XDG_CONFIG_HOME=${home}/.config"
      "XDG_CACHE_HOME=${home}/.cache" "XDG_RUNTIME_DIR=${home}/run"
      "SUITE_BIN_DIR=${SUITE_BIN_DIR}" "SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "LC_ALL=C.UTF-8" "TZ=UTC" "SDL_AUDIODRIVER=dummy" ${T_ENV})
  if(T_XVFB)
    add_test(NAME ${NAME} COMMAND xvfb-run -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:${NAME}>)
    list(APPEND env "QT_QPA_PLATFORM=xcb" "QTWEBENGINE_DISABLE_SANDBOX=1")
  else()
    add_test(NAME ${NAME} COMMAND ${NAME})
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_LABELS)
    set_tests_properties(${NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_FIXTURES)
    set_tests_properties(${NAME} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  file(MAKE_DIRECTORY ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Build speed, set in one place for every target once all folders are added, so a folder's
# CMakeLists.txt needs no lines of its own.
#  - Libraries compile in batches of SUITE_UNITY_BATCH sources: one compiler run reads the Qt
#    headers once for several files, and that reading is most of a cold build. File-local names
#    (anonymous namespaces, static functions) must therefore differ across the files of one
#    library. A source stays on its own when it includes GLib-based headers (GLib names fields
#    "signals", a Qt keyword) or has a namespace-wide "using namespace" or a #define, which would
#    reach the files after it. The libraries in SUITE_UNITY_LEFT_OUT compile file by file.
#  - Test programs are optimised less (-O1): their code is mostly test bodies that run once.
#  - programs_and_tests: everything except the benchmark programs, which no test runs; the test
#    command builds only that.
function(suite_tune_targets)
  set(tested)
  suite_collect_targets(${CMAKE_SOURCE_DIR} all)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    if(type STREQUAL "STATIC_LIBRARY" AND SUITE_UNITY_BATCH GREATER 1
       AND NOT target IN_LIST SUITE_UNITY_LEFT_OUT)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH})
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$")
          if(NOT IS_ABSOLUTE ${source})
            set(source ${dir}/${source})
          endif()
          file(STRINGS ${source} alone
               REGEX "^(#include <(glib|gio|libgcab|gmime|libsecret)|using namespace|#define)")
          if(alone)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          endif()
        endif()
      endforeach()
    endif()
    if(type STREQUAL "EXECUTABLE" AND rel MATCHES "^tests(/|$)")
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
      # A test that can read a foreign file starts the helper that reads it; one that can write
      # record files checks them with cdsdump.
      foreach(pair IN ITEMS "platform_foreign:foreignread" "platform_cds:cdsdump")
        string(REPLACE ":" ";" pair ${pair})
        list(GET pair 0 library)
        list(GET pair 1 program)
        set(seen)
        suite_links_to(${target} ${library} seen linked)
        if(linked)
          add_dependencies(${target} ${program})
        endif()
      endforeach()
    endif()
    if(NOT rel MATCHES "^bench(/|$)" AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|UTILITY)$")
      list(APPEND tested ${target})
    endif()
  endforeach()
  add_custom_target(programs_and_tests)
  add_dependencies(programs_and_tests ${tested})
endfunction()

# Every build-system target of DIR and the folders below it.
function(suite_collect_targets DIR OUT)
  get_property(found DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    suite_collect_targets(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${OUT} ${found} PARENT_SCOPE)
endfunction()

# Whether TARGET links LIB, directly or through the libraries it links. SEEN_VAR names a list
# of targets already looked at (shared across the walk so each is looked at once).
function(suite_links_to TARGET LIB SEEN_VAR OUT)
  set(seen ${${SEEN_VAR}})
  set(found FALSE)
  get_target_property(links ${TARGET} LINK_LIBRARIES)
  get_target_property(interface ${TARGET} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    if(link STREQUAL LIB)
      set(found TRUE)
      break()
    endif()
    if(TARGET ${link} AND NOT link IN_LIST seen)
      list(APPEND seen ${link})
      get_target_property(aliased ${link} ALIASED_TARGET)
      get_target_property(imported ${link} IMPORTED)
      if(NOT aliased AND NOT imported)
        suite_links_to(${link} ${LIB} seen below)
        if(below)
          set(found TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set(${SEEN_VAR} ${seen} PARENT_SCOPE)
  set(${OUT} ${found} PARENT_SCOPE)
endfunction()
