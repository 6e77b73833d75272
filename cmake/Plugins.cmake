# The two deliverables. Debian ships a prebuilt LV2 helper; use it instead of compiling JUCE's own.
if(TARGET juce::juce_lv2_helper AND NOT TARGET juce_lv2_helper)
    add_executable(juce_lv2_helper ALIAS juce::juce_lv2_helper)
endif()

set(VELMORA_PLUGIN_FORMATS VST3 LV2 Standalone)

# The wrappers compile from a patched copy of JUCE's plug-in client module (see the file for the patches).
include(cmake/JucePatches.cmake)

# The plug-ins link with LLVM's linker where clang compiles them: clang marks which functions have their address
# taken, and the linker then keeps one copy of functions whose code is the same byte for byte and whose address
# nobody compares (--icf=safe; about 0.8 MB less in each binary: std::function's handlers, container code made for
# many element types). Version 16 or newer also packs the relative relocations (below); Debian 12's default lld is
# version 14, which cannot, so scripts/setup.sh installs lld-16. Without it the plug-ins link as before.
set(velmora_plugin_link_options)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT VELMORA_FUZZ)
    find_program(VELMORA_LLD NAMES ld.lld-16 ld.lld-17 ld.lld-18 DOC "LLVM's linker (16 or newer), for the plug-ins")
    if(VELMORA_LLD)
        # The static initialisers every translation unit has (.text.startup) go together, as binutils' linker
        # places them, instead of one beside each unit's code: loading the plug-in then pages in those few pages,
        # not a page of nearly every unit (9.7 MB of its code resident after a second of playing, 4.9 MB).
        set(velmora_plugin_link_options "--ld-path=${VELMORA_LLD}" -Wl,--icf=safe -Wl,-z,keep-text-section-prefix)
    else()
        message(STATUS "No ld.lld-16 or newer: the plug-ins link without identical code folding")
    endif()
endif()

function(velmora_add_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE;LV2URI;LV2_CLASS;ENTRY" "OPTIONS" ${ARGN})

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "Velmora"
        COMPANY_WEBSITE "https://velmora.app"
        COMPANY_EMAIL "mailto:support@velmora.app"
        BUNDLE_ID "app.velmora.${target}"
        PLUGIN_MANUFACTURER_CODE Vlmr
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        LV2URI "${ARG_LV2URI}"
        FORMATS ${VELMORA_PLUGIN_FORMATS}
        VST3_CATEGORIES ${ARG_OPTIONS}
        COPY_PLUGIN_AFTER_BUILD FALSE
        ${ARG_UNPARSED_ARGUMENTS})

    target_sources(${target} PRIVATE "${ARG_ENTRY}")
    target_compile_definitions(${target} PUBLIC JucePlugin_LV2URI="${ARG_LV2URI}")
    target_link_libraries(${target} PUBLIC velmora_ui)
    # The shared code compiles the client's utilities from the patched copy: its headers must come from there too.
    velmora_use_patched_juce(${target})

    foreach(format IN LISTS VELMORA_PLUGIN_FORMATS)
        velmora_use_patched_juce(${target}_${format})
        # Every function and object has a section of its own (see the top CMakeLists.txt): the linker leaves out
        # what the plug-in never reaches. The relative relocations are packed into a bitmap (DT_RELR) instead of
        # 24 bytes each: about 0.6 MB less in each binary, which then asks for glibc 2.36's loader or newer (the
        # loader that cannot read it refuses the binary by its version tag).
        target_link_options(${target}_${format} PRIVATE -Wl,--gc-sections -Wl,-z,pack-relative-relocs
                            ${velmora_plugin_link_options})
        # The layers below the UI first, for their -O3 copies of shared inline code (cmake/LayerOptimisation.cmake).
        velmora_link_lower_layers_first(${target}_${format})
    endforeach()

    # The class the LV2 description gives the plug-in (JUCE alone writes lv2:Plugin for all but synths).
    if(ARG_LV2_CLASS)
        target_compile_definitions(${target}_LV2 PRIVATE JucePlugin_LV2Class="${ARG_LV2_CLASS}")
    endif()

    # Each plug-in binary exports only its format's entry points.
    foreach(format IN ITEMS VST3 LV2)
        string(TOLOWER ${format} map_name)
        set(map "${CMAKE_SOURCE_DIR}/cmake/exports/${map_name}.map")
        target_link_options(${target}_${format} PRIVATE "LINKER:--version-script=${map}")
        set_property(TARGET ${target}_${format} APPEND PROPERTY LINK_DEPENDS "${map}")
    endforeach()
endfunction()

velmora_add_plugin(Velmora
    PRODUCT_NAME "Velmora"
    PLUGIN_CODE Vlm1
    LV2URI "https://velmora.app/plugins/velmora"
    ENTRY "${CMAKE_SOURCE_DIR}/src/ui/editor/shell/VelmoraPluginEntry.cpp"
    OPTIONS Instrument Generator
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE)

# Velmora's Standalone runs its own application class around JUCE's plug-in window (src/ui/standalone): the window
# takes the system's title bar before it first shows, keeps the device settings reachable, quits on Ctrl+Q and
# names itself for window managers.
pkg_check_modules(VELMORA_X11 REQUIRED IMPORTED_TARGET x11)
file(GLOB velmora_standalone_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/ui/standalone/*.cpp")
target_sources(Velmora_Standalone PRIVATE ${velmora_standalone_sources})
target_compile_definitions(Velmora_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
target_link_libraries(Velmora_Standalone PRIVATE PkgConfig::VELMORA_X11)

velmora_add_plugin(VelmoraAudioSend
    PRODUCT_NAME "Velmora Audio Send"
    PLUGIN_CODE Vls1
    LV2URI "https://velmora.app/plugins/velmora-audio-send"
    ENTRY "${CMAKE_SOURCE_DIR}/src/ui/audiosend/AudioSendPluginEntry.cpp"
    # An effect: LV2 has no class for every effect, and its utility class is what VST3's "Fx|Tools" says.
    LV2_CLASS "lv2:UtilityPlugin"
    OPTIONS Fx Tools
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE)
