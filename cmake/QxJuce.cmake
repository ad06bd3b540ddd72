# JUCE's module targets are INTERFACE libraries that compile the module sources into
# every target linking them. We compile them once into two static libraries of our own
# and link those everywhere: qx_juce_core for the core (no GUI), qx_juce_gui on top.

set(QX_JUCE_DEFINITIONS
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  JUCE_USE_XSHM=0
  JUCE_USE_XRENDER=0
  JUCE_USE_XCURSOR=1
  JUCE_CHECK_MEMORY_LEAKS=0
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
  JUCE_LOG_ASSERTIONS=0
  JUCE_DISABLE_JUCE_VERSION_PRINTING=1
  JUCE_MODULE_AVAILABLE_juce_core=1
  JUCE_MODULE_AVAILABLE_juce_events=1
  # JUCE's module targets define these in Debug builds; the module sources are compiled with
  # them, so every user of the headers must see them too, or JUCE's debug/release check fails
  # the link.
  $<$<CONFIG:Debug>:DEBUG=1>
  $<$<CONFIG:Debug>:_DEBUG=1>)

include(${CMAKE_CURRENT_LIST_DIR}/juce/QxJucePatches.cmake)
# juce_events is compiled from a patched copy of its unity source (see QxJucePatches.cmake);
# it finds the module's other files through -iquote.
qx_patch_juce_events(${JUCE_MODULES_DIR} ${CMAKE_BINARY_DIR}/juce-patched _events_source)
add_library(qx_juce_core STATIC ${_events_source})
set_source_files_properties(${_events_source} PROPERTIES
  COMPILE_OPTIONS "-iquote;${JUCE_MODULES_DIR}/juce_events")
target_link_libraries(qx_juce_core
  PRIVATE juce::juce_core
  PUBLIC Threads::Threads)
target_compile_definitions(qx_juce_core PUBLIC ${QX_JUCE_DEFINITIONS})
# Carry the module include paths and system libraries to users of the wrapper.
target_include_directories(qx_juce_core SYSTEM PUBLIC
  $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(qx_juce_core PUBLIC ${CMAKE_DL_LIBS} rt)
target_compile_options(qx_juce_core PRIVATE -w)
set_target_properties(qx_juce_core PROPERTIES CXX_VISIBILITY_PRESET default)

if(QX_BUILD_GUI)
  # The GUI modules are compiled from their sources directly: going through JUCE's
  # INTERFACE targets would compile juce_core and juce_events a second time.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QX_FREETYPE REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng libjpeg)
  set(_m ${JUCE_MODULES_DIR})
  qx_patch_juce_gui_basics(${_m} ${CMAKE_BINARY_DIR}/juce-patched _gui_basics_source)
  add_library(qx_juce_gui STATIC
    ${_m}/juce_data_structures/juce_data_structures.cpp
    ${_m}/juce_graphics/juce_graphics.cpp
    ${_gui_basics_source}
    ${_m}/juce_gui_extra/juce_gui_extra.cpp)
  # The patched copy of the module's unity source finds the module's other files here.
  set_source_files_properties(${_gui_basics_source} PROPERTIES
    COMPILE_OPTIONS "-iquote;${_m}/juce_gui_basics")
  target_link_libraries(qx_juce_gui PUBLIC qx_juce_core PkgConfig::QX_FREETYPE)
  target_compile_definitions(qx_juce_gui PUBLIC
    JUCE_MODULE_AVAILABLE_juce_data_structures=1
    JUCE_MODULE_AVAILABLE_juce_graphics=1
    JUCE_MODULE_AVAILABLE_juce_gui_basics=1
    JUCE_MODULE_AVAILABLE_juce_gui_extra=1)
  target_compile_options(qx_juce_gui PRIVATE -w)
endif()
