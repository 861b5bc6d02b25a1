# One warning set and one sanitizer setting for every target of the project.
add_library(sonoflet_options INTERFACE)
target_compile_options(sonoflet_options INTERFACE -Wall -Wextra -Wconversion -Wsign-conversion
                                                  -Wshadow -Wpedantic)
if(SONOFLET_SANITIZE)
  target_compile_options(sonoflet_options INTERFACE -fsanitize=address,undefined
                                                    -fno-sanitize-recover=all
                                                    -fno-omit-frame-pointer)
  target_link_options(sonoflet_options INTERFACE -fsanitize=address,undefined
                                                 -fno-sanitize-recover=all)
endif()

# sonoflet_library(NAME DEPS...): a static library of every .cpp in this folder.
function(sonoflet_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC sonoflet_options ${ARGN})
endfunction()

# sonoflet_test(NAME DEPS...): one GoogleTest binary of every .cpp in this folder.
function(sonoflet_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE sonoflet_options GTest::gtest GTest::gtest_main ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 60)
  # The environment is set by a file read after the discovered tests: a list value
  # given to gtest_discover_tests as a property would be split into its items. The
  # locale and the configuration folder are fixed, so that the developer's own language
  # and colour file do not reach the program under test.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(GENERATE OUTPUT ${environment_file} CONTENT
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"SONOFLET_BIN=$<TARGET_FILE:sonoflet>;SONOFLET_PAT_BIN=$<TARGET_FILE:sonoflet-pat>;SONOFLET_SOURCE_DIR=${PROJECT_SOURCE_DIR};LC_ALL=C.UTF-8;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/tests/no-config\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
