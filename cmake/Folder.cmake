# telvane_folder_library(name [SOURCES ...] [DEPS ...]) makes one static library of every
# .cpp in the current folder (not in subfolders).
function(telvane_folder_library name)
  cmake_parse_arguments(F "" "" "DEPS;SOURCES" ${ARGN})
  if("SOURCES" IN_LIST ARGN)
    set(srcs ${F_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// a folder without sources\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${F_DEPS})
endfunction()

# telvane_test(name SOURCES... DEPS...) one GoogleTest executable, run by CTest.
function(telvane_test name)
  cmake_parse_arguments(T "GUI" "" "DEPS;SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_DEPS} test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_DEPS} test_main_core)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
