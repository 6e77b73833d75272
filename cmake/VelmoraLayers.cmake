# Our code in four static libraries, each linking the one below it; a source's layer is its folder,
# src/<layer>/<feature>/...:
#
#   velmora_model      src/model: the note model, the arrangement model, tuning maths, the platform layer
#                      (folders, clock, shared memory, safe text, XML and JSON readers); JUCE's core, events and
#                      data structures.
#   velmora_engine     src/engine: the note engine, DSP, instruments, voice input, the extensions' script runtime
#                      (QuickJS, cmake/QuickJS.cmake), and the settings, folders and theme state they read; JUCE's
#                      audio modules that need no GUI (audio basics, devices, formats, cryptography, DSP).
#   velmora_processor  src/processor: the plug-in processor, its parameters and state block, the rack, and the
#                      hosting of outside plug-ins; JUCE's audio processors, and the graphics and GUI modules it
#                      depends on (a processor has an editor), whose headers our sources here still don't include.
#   velmora_ui         src/ui: everything that draws.
#
# Every JUCE module compiles once, in the lowest layer that needs it (its sources PRIVATE); each layer
# re-exports the modules' include paths and definitions to the layers and targets above it. Plug-ins, the
# benchmarks and the UI tests link velmora_ui; the other tests link only the layer they test.
# tests/scripts/check-layers.py checks the layers' includes against each other, that each library compiles its
# own folder, and that the model and engine compile no graphics or GUI module.

pkg_check_modules(VELMORA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbisenc vorbisfile vorbis ogg libpng libjpeg zlib libcurl libzstd)

# A source file's layer is its folder: src/<layer>/<feature>/... compiles into velmora_<layer>.
# Source folders to leave out of a build (a semicolon list of src/ folders such as "ui/roll", for work in progress
# only).
set(VELMORA_SKIP_SOURCE_DIRS "" CACHE STRING "src/ folders to leave out of the build")

foreach(layer IN ITEMS model engine processor ui)
    file(GLOB_RECURSE velmora_${layer}_sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp"
        "${CMAKE_SOURCE_DIR}/src/${layer}/*.h")

    foreach(skipped IN LISTS VELMORA_SKIP_SOURCE_DIRS)
        list(FILTER velmora_${layer}_sources EXCLUDE REGEX "/src/${skipped}/")
    endforeach()
endforeach()

# Each plug-in's factory function lives in its own target (in a feature folder or one of its family subfolders).
list(FILTER velmora_ui_sources EXCLUDE REGEX "/src/ui/[a-z]+/([a-z]+/)*[A-Za-z]*PluginEntry\\.cpp$")
# The Standalone's application compiles into the Standalone target alone.
list(FILTER velmora_ui_sources EXCLUDE REGEX "/src/ui/standalone/")

# What each layer's library compiles, ours and JUCE's, one "<layer> <path>" a line, for the source_layers
# test: the include check, and the check that the model and engine compile no graphics or GUI module.
set(velmora_layer_lines "")
foreach(layer IN ITEMS model engine processor ui)
    string(APPEND velmora_layer_lines
        "${layer} $<JOIN:$<TARGET_PROPERTY:velmora_${layer},SOURCES>,\n${layer} >\n")
endforeach()
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/velmora-layers.txt" CONTENT "${velmora_layer_lines}")

#===================================================================================================
# The JUCE modules of each layer. The engine's modules depend on no graphics or GUI module, so the engine and
# everything that links only it (its tests) carry no GUI code. juce_audio_processors declares juce_gui_extra
# as a dependency (a processor has an editor), so the processor layer compiles the graphics and GUI modules
# with it; its sources include none of their headers (check-layers.py) and its tests run without a display.
set(velmora_model_modules juce_core juce_events juce_data_structures)
set(velmora_engine_modules juce_audio_basics juce_audio_devices juce_audio_formats juce_cryptography juce_dsp)
set(velmora_processor_modules juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors)
set(velmora_ui_modules juce_audio_utils)
set(velmora_fuzz_plain_modules juce_gui_basics juce_gui_extra juce_audio_devices juce_dsp juce_audio_processors juce_audio_utils)

# Compiles one JUCE module's own sources into the target, PRIVATE, with its include paths, definitions and
# system libraries. The modules it depends on must already compile in this layer or one below.
function(velmora_compile_juce_module target module)
    get_target_property(sources juce::${module} INTERFACE_SOURCES)
    target_sources(${target} PRIVATE ${sources})

    # The fuzz targets feed outside data to our readers and to the framework code they read through (text, XML,
    # JSON, zip, images, audio and MIDI files: core, data structures, graphics, audio basics and formats,
    # cryptography, events). The GUI, device and DSP modules read none of it, and the plug-in hosting module only
    # the attributes of XML that those have parsed: they compile without instrumentation and unoptimised, which
    # takes minutes off the fuzz build.
    if(VELMORA_FUZZ AND module IN_LIST velmora_fuzz_plain_modules)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-O0")
    endif()

    get_target_property(include_directories juce::${module} INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(definitions juce::${module} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(options juce::${module} INTERFACE_COMPILE_OPTIONS)
    get_target_property(features juce::${module} INTERFACE_COMPILE_FEATURES)
    target_include_directories(${target} PRIVATE ${include_directories})

    if(definitions)
        target_compile_definitions(${target} PRIVATE ${definitions})
    endif()

    if(options)
        target_compile_options(${target} PRIVATE ${options})
    endif()

    if(features)
        target_compile_features(${target} PRIVATE ${features})
    endif()

    get_target_property(dependencies juce::${module} INTERFACE_LINK_LIBRARIES)
    get_property(compiled GLOBAL PROPERTY velmora_compiled_juce_modules)

    foreach(dependency IN LISTS dependencies)
        string(REGEX REPLACE "^juce::" "" name "${dependency}")

        if(TARGET juce::${name})
            get_target_property(module_path juce::${name} INTERFACE_JUCE_MODULE_PATH)
        else()
            set(module_path NOTFOUND)
        endif()

        if(module_path)
            if(NOT name IN_LIST compiled)
                message(FATAL_ERROR "${module} needs ${name}: compile it in ${target} or a layer below")
            endif()
        elseif(dependency)
            target_link_libraries(${target} PRIVATE ${dependency})
        endif()
    endforeach()

    set_property(GLOBAL APPEND PROPERTY velmora_compiled_juce_modules ${module})
endfunction()

# The definitions that every layer, plug-in, test and benchmark sees.
set(velmora_definitions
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

# Unity batches: each layer's own sources compile in batches of up to VELMORA_UNITY_BATCH sources of one folder as one
# translation unit, so the headers they share (ours and the precompiled JUCE ones) are parsed once per batch rather
# than once per source. JUCE's module sources, the generated ones, the GIO user (options of its own) and the X11 users
# (no precompiled header) compile alone, and so do the sources in velmora_unity_alone, whose file-local names clash
# with another source of their batch.
option(VELMORA_UNITY "Compile the layers' own sources in unity batches" OFF)
set(VELMORA_UNITY_BATCH 16 CACHE STRING "Sources per unity batch of a layer library")
set(velmora_unity_alone
    engine/analysis/extract/MonophonicNoteBuilder.cpp engine/analysis/extract/PolyVibrato.cpp
    engine/analysis/spectral/SpectralAnalyzer.cpp engine/analysis/spectral/SpectrumImage.cpp
    engine/instruments/synth/BuiltInSynthSetters.cpp engine/instruments/sampler/KitPlayer.cpp
    engine/instruments/sampler/KitRender.cpp engine/instruments/synth/SynthEnvelopes.cpp
    engine/instruments/synth/SynthLfo.cpp engine/instruments/synth/SynthVoiceOscillators.cpp
    engine/instruments/synth/SynthVoiceRender.cpp engine/instruments/synth/SynthWavetables.cpp
    engine/instruments/synth/SynthEffectChains.cpp engine/notes/NoteAudioRender.cpp
    engine/notes/NoteEngine.cpp model/arrangement/TriggerBake.cpp model/arrangement/TriggerBakeNotes.cpp
    model/arrangement/TriggerModMatrix.cpp model/notes/curves/CurveFit.cpp model/notes/types/NoteDataAnchors.cpp
    model/notes/text/NumberText.cpp
    model/tuning/Tuning.cpp model/tuning/TuningLibrary.cpp processor/plugin/loomwork/LoomworkActionsLayers.cpp
    processor/plugin/loomwork/LoomworkActionsPorts.cpp processor/plugin/loomwork/LoomworkActionsSettings.cpp
    processor/plugin/midi/ProcessorMidiInputs.cpp processor/plugin/state/VelmoraDocumentArrangement.cpp
    processor/rack/graph/GraphEdit.cpp processor/rack/graph/ModuleDefinitions.cpp
    processor/rack/layers/RackPresets.cpp ui/editor/header/BpmDisplay.cpp ui/editor/header/HeaderButtons.cpp
    ui/editor/header/HeaderTransportButtons.cpp ui/hosting/HostedPluginEditorFloat.cpp
    ui/hosting/SynthBrowserColumns.cpp ui/editor/voicepanel/VoiceAudioPrint.cpp
    ui/instruments/BuiltInSynthShell.cpp ui/midi/MpeGuideDialog.cpp ui/playlist/PlaylistClipNotePainter.cpp
    ui/playlist/PlaylistTimelinePainter.cpp ui/roll/PianoRollEditorGridZoom.cpp ui/roll/paint/PianoRollEditorPaint.cpp
    ui/roll/drags/RollCurveGesturesLfoPoints.cpp ui/roll/expression/RollExpressionToolShape.cpp
    ui/roll/expression/RollExpressionWriteBack.cpp
    ui/roll/extensions/RollExtensionSong.cpp ui/roll/lanes/RollLanePresses.cpp ui/roll/lfo/RollLfoOverlayWidgets.cpp
    ui/roll/view/RollPianoKeys.cpp ui/roll/tools/RollQuickActionRailCache.cpp ui/roll/drags/RollSelectionBoxesPoints.cpp
    ui/roll/drags/RollSelectionBoxesNotes.cpp
    ui/tools/GrooveDialog.cpp ui/tools/LFODialogInput.cpp ui/tools/LFODialogLayout.cpp ui/tools/LFODialogLooks.cpp
    ui/tools/QuantizeDialog.cpp ui/tools/ToolWidgets.cpp ui/tools/UnisonDialog.cpp ui/tuning/TuningSnapPanel.cpp
    ui/widgets/DrawingHelpersCards.cpp ui/widgets/DrawingHelpersIcons.cpp ui/widgets/ThemeManagerColours.cpp)
list(TRANSFORM velmora_unity_alone PREPEND "${CMAKE_SOURCE_DIR}/src/")

function(velmora_unity_layer target)
    if(NOT VELMORA_UNITY)
        return()
    endif()

    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)

    foreach(source IN LISTS sources)
        string(FIND "${source}" "${CMAKE_SOURCE_DIR}/src/" position)

        if(NOT position EQUAL 0 OR NOT source MATCHES "\\.cpp$" OR source IN_LIST velmora_unity_alone)
            continue()
        endif()

        get_filename_component(folder "${source}" DIRECTORY)
        file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/src" "${folder}")
        string(MAKE_C_IDENTIFIER "${folder}" folder)

        # The per-block sources of a folder that compiles for size make a batch of their own, at the layer's level
        if(source IN_LIST velmora_size_folder_block_sources)
            set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${folder}_block")
            continue()
        endif()

        # So do the sources of a per-block folder that compile for size (velmora_size_source_pattern), at -Os
        velmora_size_source_kind("${source}" kind)

        if(kind STREQUAL "size")
            set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${folder}_size")
            continue()
        endif()

        if(NOT DEFINED count_${folder})
            set(count_${folder} 0)
        endif()

        math(EXPR batch "${count_${folder}} / ${VELMORA_UNITY_BATCH}")
        math(EXPR count_${folder} "${count_${folder}} + 1")
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${folder}_${batch}")
    endforeach()
endfunction()

function(velmora_add_layer target layer)
    add_library(${target} STATIC ${velmora_${layer}_sources})

    foreach(module IN LISTS velmora_${layer}_modules)
        velmora_compile_juce_module(${target} ${module})
    endforeach()

    target_link_libraries(${target}
        PRIVATE
            juce::juce_recommended_warning_flags
        PUBLIC
            ${ARGN}
            PkgConfig::VELMORA_SYSTEM_LIBS
            rt)
    # The layer's optimisation level (cmake/LayerOptimisation.cmake).
    velmora_optimise_layer(${target} ${layer})

    # Re-export the modules' include paths and definitions without compiling their sources again.
    target_include_directories(${target}
        PUBLIC "${CMAKE_SOURCE_DIR}/src"
        INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}
        INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)

    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)

    velmora_precompile_layer(${target} ${layer})
    velmora_unity_layer(${target})
    velmora_optimise_size_folders(${target})
endfunction()

velmora_add_layer(velmora_model model)
velmora_add_layer(velmora_engine engine velmora_model)
velmora_add_layer(velmora_processor processor velmora_engine)

# The model and the engine include no graphics or plug-in header (check-layers.py), so the patched modules' headers
# (cmake/JucePatches.cmake) are not on their include path.
foreach(layer_target IN ITEMS velmora_model velmora_engine)
    get_target_property(layer_includes ${layer_target} INCLUDE_DIRECTORIES)
    list(REMOVE_ITEM layer_includes "${VELMORA_PATCHED_MODULES_DIR}")
    set_target_properties(${layer_target} PROPERTIES INCLUDE_DIRECTORIES "${layer_includes}")
endforeach()
# The extensions' script engine: only the engine's sources include its header.
target_link_libraries(velmora_engine PRIVATE velmora_quickjs)

# The state's notes digest, a SHA-256 of tens of megabytes for a large state, uses the system's hash.
pkg_check_modules(VELMORA_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(velmora_processor PUBLIC PkgConfig::VELMORA_CRYPTO)

velmora_add_layer(velmora_ui ui velmora_processor velmora_fonts velmora_extension_guide)

# The native window code asks JUCE's GUI header for the X11 headers, which the precompiled header was made without.
if(VELMORA_PCH)
    set_source_files_properties(
        "${CMAKE_SOURCE_DIR}/src/ui/platform/HostedEditorWheel.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/NativeChildWindows.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/WindowEventPump.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/HostKeyForwarding.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/NativeWindowChain.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/KeyFocusProbe.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/HostVisibleArea.cpp"
        "${CMAKE_SOURCE_DIR}/src/ui/platform/ScreenPixel.cpp"
        TARGET_DIRECTORY velmora_ui PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endif()

# The platform's Trash moves files to the desktop's trash through GIO. Only its own source sees GIO's headers, so the
# other sources' compile lines stay as they were.
pkg_check_modules(VELMORA_GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_link_libraries(velmora_model PUBLIC $<LINK_ONLY:PkgConfig::VELMORA_GIO>)
list(TRANSFORM VELMORA_GIO_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE velmora_gio_include_options)
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/model/platform/Trash.cpp" TARGET_DIRECTORY velmora_model
    PROPERTIES COMPILE_OPTIONS "${velmora_gio_include_options}")

# The video player's media engine, its waveform decode and frame-rate probe run on GStreamer (playbin with an appsink,
# uridecodebin, the discoverer). Only their two sources see GStreamer's headers; the engine links the libraries.
pkg_check_modules(VELMORA_GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-base-1.0 gstreamer-app-1.0
    gstreamer-audio-1.0 gstreamer-video-1.0 gstreamer-pbutils-1.0)
target_link_libraries(velmora_engine PUBLIC $<LINK_ONLY:PkgConfig::VELMORA_GSTREAMER>)
list(TRANSFORM VELMORA_GSTREAMER_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE velmora_gstreamer_include_options)
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/engine/media/GstMediaEngine.cpp"
    "${CMAKE_SOURCE_DIR}/src/engine/media/GstMediaDecode.cpp" TARGET_DIRECTORY velmora_engine
    PROPERTIES COMPILE_OPTIONS "${velmora_gstreamer_include_options}" SKIP_UNITY_BUILD_INCLUSION ON)

# The lessons' CJK typefaces come in font collections, which JUCE's own font scan skips: the UI finds them
# through fontconfig (libfontconfig1-dev).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    pkg_check_modules(VELMORA_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    target_link_libraries(velmora_ui PUBLIC $<LINK_ONLY:PkgConfig::VELMORA_FONTCONFIG>)
endif()

# The trackpad panel reads the touchpad's fingers through libevdev (libevdev-dev). Only the reader's source sees
# libevdev's headers; the UI layer links the library.
pkg_check_modules(VELMORA_EVDEV REQUIRED IMPORTED_TARGET libevdev)
target_link_libraries(velmora_ui PUBLIC $<LINK_ONLY:PkgConfig::VELMORA_EVDEV>)
list(TRANSFORM VELMORA_EVDEV_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE velmora_evdev_include_options)
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/ui/platform/TouchpadInput.cpp" TARGET_DIRECTORY velmora_ui
    PROPERTIES COMPILE_OPTIONS "${velmora_evdev_include_options}" SKIP_UNITY_BUILD_INCLUSION ON)

# The game-controller poller reads controllers through SDL2's game-controller layer when the system has it; without
# it the poller's backend starts nothing and the "Game Controller" switch says so. Only the backend's source sees
# SDL's headers.
pkg_check_modules(VELMORA_SDL2 IMPORTED_TARGET sdl2)
set(velmora_sdl_source "${CMAKE_SOURCE_DIR}/src/ui/platform/GamepadSdlBackend.cpp")
if(VELMORA_SDL2_FOUND)
    # Linked into what links the layer; the layer's own compile lines stay without SDL's flags
    target_link_libraries(velmora_ui INTERFACE ${VELMORA_SDL2_LINK_LIBRARIES})
    list(TRANSFORM VELMORA_SDL2_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE velmora_sdl_include_options)
    set_source_files_properties("${velmora_sdl_source}" TARGET_DIRECTORY velmora_ui
        PROPERTIES COMPILE_OPTIONS "${velmora_sdl_include_options}" COMPILE_DEFINITIONS "VELMORA_HAS_SDL2=1"
                   SKIP_UNITY_BUILD_INCLUSION ON)
else()
    message(STATUS "SDL2 not found: the game-controller poller starts nothing")
    set_source_files_properties("${velmora_sdl_source}" TARGET_DIRECTORY velmora_ui
        PROPERTIES COMPILE_DEFINITIONS "VELMORA_HAS_SDL2=0")
endif()

# The layers above see these through the model.
target_compile_definitions(velmora_model PUBLIC ${velmora_definitions})

# The online extension catalogue's addresses: the index, the extensions web page an extension id is appended to, the
# page "Browse the site" opens, and a certificate file its transfers trust instead of the system's store. Empty keeps
# the built-in one; a local test build points them at 127.0.0.1 (tests/scripts/https-test-server.py serves files
# there with a certificate of its own). Only the one source that holds them sees them.
set(velmora_catalogue_definitions "")
foreach(setting IN ITEMS INDEX_ADDRESS PAGE_ADDRESS SITE_ADDRESS CA_FILE)
    set(VELMORA_EXTENSIONS_${setting} "" CACHE STRING "The extension catalogue's ${setting} (empty: the built-in one)")

    if(NOT VELMORA_EXTENSIONS_${setting} STREQUAL "")
        list(APPEND velmora_catalogue_definitions "VELMORA_EXTENSIONS_${setting}=\"${VELMORA_EXTENSIONS_${setting}}\"")
    endif()
endforeach()
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/engine/extensions/ExtensionLibraryIndex.cpp"
    TARGET_DIRECTORY velmora_engine
    PROPERTIES COMPILE_DEFINITIONS "${velmora_catalogue_definitions}" SKIP_UNITY_BUILD_INCLUSION ON)

# An address a single source is built with: the cache setting <name> (empty: the source's built-in one), given to
# that source of the target as the definition <name>, the source kept out of unity batches so only it sees it.
function(velmora_address_setting name description target source)
    set(${name} "" CACHE STRING "${description} (empty: the built-in one)")

    if(NOT ${name} STREQUAL "")
        set_source_files_properties("${CMAKE_SOURCE_DIR}/${source}" TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_DEFINITIONS "${name}=\"${${name}}\"" SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# The synth-guide feed the plug-in catalogue downloads once per catalogue. At run time the environment's
# VELMORA_SYNTH_GUIDES_ADDRESS replaces it; set and empty, it turns the download off (the tests do so).
velmora_address_setting(VELMORA_SYNTH_GUIDES_ADDRESS "The synth-guide feed's address" velmora_processor
    src/processor/hosting/PluginCatalogDownload.cpp)

# The online rack guide the rack guide card's "FULL GUIDE" opens.
velmora_address_setting(VELMORA_RACK_GUIDE_ADDRESS "The online rack guide's address" velmora_ui
    src/ui/editor/VelmoraAudioProcessorEditorRackGuide.cpp)

# The product's download page the update banner and the release notes' "Update to" buttons open while the update
# status names none; its host is the maker's domain the banner's notice names.
velmora_address_setting(VELMORA_DOWNLOAD_PAGE_ADDRESS "The product's download page" velmora_ui
    src/ui/lessons/news/NewsLinks.cpp)

# The news feed's settings: the news and release-notes addresses (kept in the binary only in scrambled form), the
# maker's web domains news links may lead to (comma-separated), the feed service's storage domain news pictures may
# come from, and a certificate file its transfers trust instead of the system's store. Empty keeps the built-in one;
# a Standalone test run points the feeds at 127.0.0.1 with VELMORA_NEWS_TEST_NEWS, VELMORA_NEWS_TEST_NOTES and
# VELMORA_NEWS_TEST_CA. Only the one source that holds them sees them.
set(velmora_news_definitions "")
foreach(setting IN ITEMS FEED_ADDRESS RELEASE_NOTES_ADDRESS LINK_DOMAINS PICTURE_DOMAIN CA_FILE)
    set(VELMORA_NEWS_${setting} "" CACHE STRING "The news feed's ${setting} (empty: the built-in one)")

    if(NOT VELMORA_NEWS_${setting} STREQUAL "")
        list(APPEND velmora_news_definitions "VELMORA_NEWS_${setting}=\"${VELMORA_NEWS_${setting}}\"")
    endif()
endforeach()
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/engine/news/NewsFeedAddresses.cpp" TARGET_DIRECTORY velmora_engine
    PROPERTIES COMPILE_DEFINITIONS "${velmora_news_definitions}" SKIP_UNITY_BUILD_INCLUSION ON)

# The build's version, the one the window, Preferences, the saved files and the reports show: the plug-in targets'
# JucePlugin_VersionString (the project's version, which juce_add_plugin takes), given to the one source of the
# lowest library that reports it to the layers above.
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/model/platform/BuildInfo.cpp" TARGET_DIRECTORY velmora_model
    PROPERTIES COMPILE_DEFINITIONS "JucePlugin_VersionString=\"${PROJECT_VERSION}\"" SKIP_UNITY_BUILD_INCLUSION ON)
