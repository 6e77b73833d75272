# How each layer library is optimised. The model, the engine and the processor compile at JUCE's recommended level (-O3
# in Release), but for their folders and sources that run at the user's pace (velmora_size_folders and
# velmora_size_source_pattern, below), at -Os. The UI layer compiles for the smallest code (-Oz): most of its code runs
# once per click, key or panel shown; at -O3 it was 2 MB of each plug-in's 14.5 MB (stripped), and -Oz takes another
# 0.6 MB off -Os (with JUCE's GUI modules and the script engine), its panels and previews keeping their goals
# (bench/). The painters that run for every visible note or pixel row of every frame keep -O3
# (velmora_ui_speed_sources); JUCE's software renderer they draw through compiles in the processor layer, at -O3 too.
# The JUCE code that runs at the pace of the user's input compiles at -Oz as well: the modules of
# velmora_size_juce_modules (the GUI modules: components, look and feel, windows, menus, text editors, compiled in the
# processor layer; the message loop and timers, value trees, the cryptography classes, and the audio file readers and
# writers, which decode a whole file when it loads) and the sources of velmora_size_juce_module_sources (the LV2 world
# that a scan or a browse reads). The fuzz build keeps its own level everywhere.
set(velmora_size_juce_modules juce_events juce_data_structures juce_cryptography juce_gui_basics juce_gui_extra
    juce_audio_formats)
set(velmora_size_juce_module_sources juce_audio_processors_lv2_libs.cpp)
set(velmora_ui_speed_sources
    roll/paint/NoteSpriteCache.cpp
    roll/paint/RollFramePixels.cpp
    roll/paint/RollNoteLayer.cpp
    roll/paint/RollNotePainter.cpp
    roll/paint/RollNotePainterBody.cpp
    roll/paint/RollNotePainterEnvelope.cpp
    roll/paint/RollNotePainterRibbon.cpp
    roll/paint/RollNotePainterSprites.cpp
    widgets/SoftwareFrameFill.cpp
    rack/canvas/LoomworkCanvasBackground.cpp)
list(TRANSFORM velmora_ui_speed_sources PREPEND "${CMAKE_SOURCE_DIR}/src/ui/")

# Every layer keeps unwind tables only for the functions an exception can leave (what a throw needs); the tables
# that would let a debugger or profiler unwind from any instruction of the others are left out (0.35 MB of each
# plug-in, the code itself unchanged). Nothing of ours unwinds from a signal (the crash guard jumps out with
# siglongjmp). The script engine's C code keeps its tables: a C function is never marked as one an exception can
# leave, and a C++ callback's exception would find no table through it.
set(velmora_size_unwind_flags -fno-asynchronous-unwind-tables)

# The UI's size level with JUCE's Debug flags, for a layer that trades speed for size.
add_library(velmora_size_config_flags INTERFACE)
target_compile_options(velmora_size_config_flags INTERFACE $<$<CONFIG:Debug>:-g -O0>
                                                            $<$<CONFIG:Release>:-Oz ${velmora_size_unwind_flags}>)

# Gives the layer's library its optimisation level (see above).
function(velmora_optimise_layer target layer)
    if(NOT layer STREQUAL "ui" OR VELMORA_FUZZ)
        if(NOT VELMORA_FUZZ)
            target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:${velmora_size_unwind_flags}>)
        endif()

        # The optimisation level is the build type's for everything that links a layer; the tests lower theirs
        target_link_libraries(${target} PRIVATE juce::juce_recommended_config_flags)

        foreach(module IN LISTS velmora_${layer}_modules)
            if(VELMORA_FUZZ)
                continue()
            endif()

            # JUCE's module sources compile alone and without the layer's precompiled header already.
            get_target_property(module_sources juce::${module} INTERFACE_SOURCES)

            if(NOT module IN_LIST velmora_size_juce_modules)
                set(whole_module_sources ${module_sources})
                set(module_sources "")

                foreach(source IN LISTS whole_module_sources)
                    get_filename_component(name "${source}" NAME)

                    if(name IN_LIST velmora_size_juce_module_sources)
                        list(APPEND module_sources "${source}")
                    endif()
                endforeach()
            endif()

            if(module_sources)
                set_property(SOURCE ${module_sources} TARGET_DIRECTORY ${target} APPEND
                             PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-Oz ${velmora_size_unwind_flags}>)
            endif()
        endforeach()

        return()
    endif()

    target_link_libraries(${target} PRIVATE velmora_size_config_flags)
    # A source with options of its own compiles alone, outside the unity batches, with a precompiled header made at
    # its level (the layer's was made at -Oz).
    set_property(SOURCE ${velmora_ui_speed_sources} TARGET_DIRECTORY ${target} APPEND
                 PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-O3>)
    set_source_files_properties(${velmora_ui_speed_sources} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    velmora_precompile_at_level(${target} ${layer} O3 "${velmora_ui_speed_sources}")
endfunction()

# The lower layers' folders whose code runs at the pace of the user, not for each block or each note played: the
# note tools and their previews, the equation and transform windows, the extension runtime, the recipes, the settings
# and themes, the news feed, the plug-in hints, the hosting's scans, catalogue, loading and state, and the rack's graph
# (its edits, files and conversions). They compile for size, like the UI; their previews keep their goals (bench/). A
# unity batch of such a folder compiles with the option, with a precompiled header made at -Os (the layer's was made
# at the layer's level); so does a source that compiles alone. Their sources that hand each block to a hosted plug-in on the
# audio thread (velmora_size_folder_block_sources) keep the layer's level, in a unity batch of their own
# (cmake/VelmoraLayers.cmake).
set(velmora_size_folders
    engine/extensions engine/extensions/library engine/news engine/recipes engine/settings model/plugins model/tools
    model/tools/equation model/tools/timing model/tools/transform processor/hosting processor/rack/graph)
set(velmora_size_folder_block_sources
    processor/hosting/FxChain.cpp processor/hosting/MidiGeneratorSlot.cpp processor/hosting/SynthHost.cpp)
list(TRANSFORM velmora_size_folder_block_sources PREPEND "${CMAKE_SOURCE_DIR}/src/")
# The sources of a per-block folder that run at the user's pace as well, matched by name under src/: the rack's
# actions behind its menus, buttons, drops and files (LoomworkActions and its parts, on the message thread). They
# compile for size like the folders above, in a unity batch of their own per folder.
set(velmora_size_source_pattern "^processor/plugin/loomwork/Loomwork[A-Za-z]*\\.cpp$")

# Sets <out> to why a layer's source compiles for size: "size" for one that velmora_size_source_pattern names,
# "folder" for one of velmora_size_folders; or to "" for a source at the layer's level.
function(velmora_size_source_kind source out)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}/src" "${source}")
    get_filename_component(folder "${relative}" DIRECTORY)

    if(relative MATCHES "${velmora_size_source_pattern}")
        set(${out} "size" PARENT_SCOPE)
    elseif(folder IN_LIST velmora_size_folders AND NOT source IN_LIST velmora_size_folder_block_sources)
        set(${out} "folder" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

function(velmora_optimise_size_folders target)
    if(VELMORA_FUZZ)
        return()
    endif()

    get_target_property(sources ${target} SOURCES)
    get_target_property(unity ${target} UNITY_BUILD)
    set(size_sources "")
    set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/Unity")

    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()

        velmora_size_source_kind("${source}" kind)

        if(NOT kind)
            continue()
        endif()

        get_source_file_property(group "${source}" TARGET_DIRECTORY ${target} UNITY_GROUP)

        if(unity AND group)
            # Where CMake writes the batch's unity source
            list(APPEND size_sources "${unity_dir}/unity_${group}_cxx.cxx")
        else()
            list(APPEND size_sources "${source}")
        endif()
    endforeach()

    list(REMOVE_DUPLICATES size_sources)
    set_property(SOURCE ${size_sources} TARGET_DIRECTORY ${target} APPEND
                 PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-Os>)
    set_source_files_properties(${size_sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    string(REPLACE "velmora_" "" layer "${target}")
    velmora_precompile_at_level(${target} ${layer} Os "${size_sources}")
endfunction()

# The extensions' script engine runs a script per tool call or edit, on the message thread, and compiles for size:
# 0.4 MB of code before the link against 0.8 MB at -O3.
if(NOT VELMORA_FUZZ)
    target_compile_options(velmora_quickjs PRIVATE $<$<CONFIG:Release>:-Oz>)
endif()

# A function that several layers inline (JUCE's and the standard library's templates, our headers' inline functions)
# is kept once per binary, from the first object the linker loads that has it; the UI layer's objects come first on
# the link line, so its -Os copies would serve the audio thread too (the processor's block was 5 % slower). A binary
# that links the UI layer loads the layers below it first, as one group, and takes their -O3 copies.
function(velmora_link_lower_layers_first target)
    if(NOT VELMORA_FUZZ)
        target_link_libraries(${target} PRIVATE
            -Wl,--start-group $<TARGET_FILE:velmora_processor> $<TARGET_FILE:velmora_engine>
            $<TARGET_FILE:velmora_model> -Wl,--end-group)
    endif()
endfunction()
