# velmora_core: every JUCE module we use, compiled once, plus all of our own code. Plug-ins, tests and
# benchmarks link it; the module sources compile only here.

pkg_check_modules(VELMORA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbisenc vorbisfile vorbis ogg libpng libjpeg zlib libcurl)

file(GLOB_RECURSE velmora_sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_SOURCE_DIR}/src/*.h")

# Source folders to leave out of a build (a semicolon list, for work in progress only).
set(VELMORA_SKIP_SOURCE_DIRS "" CACHE STRING "src/ folders to leave out of the build")
foreach(skipped IN LISTS VELMORA_SKIP_SOURCE_DIRS)
    list(FILTER velmora_sources EXCLUDE REGEX "/src/${skipped}/")
endforeach()

# Each plug-in's factory function lives in its own target.
list(FILTER velmora_sources EXCLUDE REGEX "/src/[a-z]+/[A-Za-z]*PluginEntry\\.cpp$")

add_library(velmora_core STATIC ${velmora_sources})

target_link_libraries(velmora_core
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_cryptography
        juce::juce_dsp
        juce::juce_recommended_warning_flags
    PUBLIC
        PkgConfig::VELMORA_SYSTEM_LIBS
        velmora_fonts
        juce::juce_recommended_config_flags
        rt)

target_compile_definitions(velmora_core
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_JACK_CLIENT_NAME="Velmora"
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1
        JUCE_USE_XCURSOR=1
        JUCE_USE_XRENDER=1)

# Re-export the modules' include paths and definitions without compiling their sources again.
target_include_directories(velmora_core
    PUBLIC "${CMAKE_SOURCE_DIR}/src"
    INTERFACE $<TARGET_PROPERTY:velmora_core,INCLUDE_DIRECTORIES>)
target_compile_definitions(velmora_core
    INTERFACE $<TARGET_PROPERTY:velmora_core,COMPILE_DEFINITIONS>)

set_target_properties(velmora_core PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
