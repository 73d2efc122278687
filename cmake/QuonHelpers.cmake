# quon_core_library(<name> SOURCES ... [DEPS ...])
# A core library: standard C++ only, no Qt Gui or Widgets, tested headless.
function(quon_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  quon_core_target(${name})
endfunction()

# quon_core_target(<target>...)
# Marks programs and shared libraries that must run without a display (the
# component, the emulator) for the same check as the core libraries.
function(quon_core_target)
  set_property(GLOBAL APPEND PROPERTY QUON_CORE_TARGETS ${ARGN})
endfunction()

# The Qt modules that need a display; a core target must not reach them.
set(QUON_GUI_MODULES Gui Widgets PrintSupport OpenGL OpenGLWidgets Svg SvgWidgets Quick Qml)

# The first path from <target> to a Qt module that needs a display, as
# "a -> b -> Qt6::Widgets", in <out>; empty when there is none.
function(_quon_gui_path target out)
  set(stack "${target}")
  set(paths "${target}")
  set(seen "${target}")
  list(JOIN QUON_GUI_MODULES "|" modules)
  while(stack)
    list(POP_FRONT stack item)
    list(POP_FRONT paths path)
    # What the target links itself and what it hands on to whoever links it.
    get_target_property(direct ${item} LINK_LIBRARIES)
    get_target_property(handed_on ${item} INTERFACE_LINK_LIBRARIES)
    set(deps "")
    foreach(links IN ITEMS direct handed_on)
      if(${links})
        list(APPEND deps ${${links}})
      endif()
    endforeach()
    foreach(dep IN LISTS deps)
      # Unwrap $<LINK_ONLY:x>, $<BUILD_INTERFACE:x> and the like; a condition
      # ($<$<CONFIG:..>:x>) is taken as if it held.
      string(REGEX REPLACE "\\$<\\$<[^>]*>:" "" dep "${dep}")
      string(REGEX REPLACE "\\$<[A-Za-z_]+:" "" dep "${dep}")
      string(REPLACE ">" "" dep "${dep}")
      if(dep STREQUAL "" OR dep IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${dep}")
      set(name "${dep}")
      if(TARGET ${dep})
        get_target_property(aliased ${dep} ALIASED_TARGET)
        if(aliased)
          set(name "${aliased}")
        endif()
      endif()
      # A Qt module by target (Qt6::Widgets, Qt::Gui) or by file (libQt6Widgets.so).
      if(name MATCHES "^Qt[0-9]*::(${modules})$" OR name MATCHES "(^|/|-l)(lib)?Qt[0-9]*(${modules})([.].*)?$")
        set(${out} "${path} -> ${dep}" PARENT_SCOPE)
        return()
      endif()
      if(TARGET ${name})
        list(APPEND stack "${name}")
        list(APPEND paths "${path} -> ${dep}")
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# quon_check_core_targets()
# Called once everything is declared: fails the configure when a core target
# links, directly or through any other library, a Qt module that needs a display.
function(quon_check_core_targets)
  get_property(targets GLOBAL PROPERTY QUON_CORE_TARGETS)
  set(offenders "")
  foreach(target IN LISTS targets)
    _quon_gui_path(${target} path)
    if(path)
      string(APPEND offenders "  ${target} links Qt Gui/Widgets: ${path}\n")
    endif()
  endforeach()
  if(offenders)
    message(FATAL_ERROR "Core targets run without a display, yet:\n${offenders}"
      "Move what needs Qt Gui or Widgets into a window target.")
  endif()
endfunction()

# quon_test(<name> SOURCES ... DEPS ...)
# One GoogleTest executable registered with CTest; each test case is its own CTest test.
function(quon_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 30)
endfunction()
