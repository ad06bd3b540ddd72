# Helpers shared by every subsystem's CMakeLists.

set(QX_WARNINGS -Wall -Wextra)

# qx_add_library(name SOURCES... DEPS ...): a static library of ours with warnings on.
function(qx_add_library name)
  cmake_parse_arguments(QX "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${QX_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${QX_DEPS})
endfunction()

# qx_add_test(name SOURCES... DEPS ... [XVFB]): a GoogleTest program registered with CTest.
function(qx_add_test name)
  cmake_parse_arguments(QX "XVFB" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${QX_SOURCES})
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${QX_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(QX_XVFB)
    find_program(XVFB_RUN xvfb-run)
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QX_TEST_DISPLAY=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# qx_add_bench(name SOURCES... DEPS ...): a Google Benchmark program.
function(qx_add_bench name)
  cmake_parse_arguments(QX "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${QX_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${QX_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qx_add_subsystem(name DEPS ...): a library made of every .cpp under the calling folder.
# A folder without sources yet becomes an INTERFACE library so dependants still link.
function(qx_add_subsystem name)
  cmake_parse_arguments(QX "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    qx_add_library(${name} SOURCES ${srcs} DEPS ${QX_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${QX_DEPS})
  endif()
endfunction()

# qx_add_test_folder(name DEPS ... [XVFB]): one test program of every .cpp in the calling folder.
function(qx_add_test_folder name)
  cmake_parse_arguments(QX "XVFB" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(QX_XVFB)
    qx_add_test(${name} SOURCES ${srcs} DEPS ${QX_DEPS} XVFB)
  else()
    qx_add_test(${name} SOURCES ${srcs} DEPS ${QX_DEPS})
  endif()
endfunction()
