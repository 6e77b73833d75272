# Precompiled JUCE headers. A translation unit of ours spends about half its compile time parsing JUCE's module
# headers; each layer's library precompiles the headers of the modules it may include once, and the tests,
# benchmarks and plug-ins that link it reuse that header. Option VELMORA_PCH (on by default) turns it off to check
# that every source still includes what it uses. juce_dsp stays out: its SIMD overloads of jmin and jmax break
# calls that name the type (jmin<int64>) in sources that never include it.
option(VELMORA_PCH "Precompile the JUCE module headers per layer" ON)

set(velmora_model_pch_headers
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>)
set(velmora_engine_pch_headers ${velmora_model_pch_headers}
    <juce_audio_basics/juce_audio_basics.h> <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_formats/juce_audio_formats.h> <juce_cryptography/juce_cryptography.h>)
set(velmora_processor_pch_headers ${velmora_engine_pch_headers}
    <juce_graphics/juce_graphics.h> <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_processors/juce_audio_processors.h>)
set(velmora_ui_pch_headers ${velmora_processor_pch_headers}
    <juce_gui_extra/juce_gui_extra.h> <juce_audio_utils/juce_audio_utils.h>)

# Gives the layer's library its precompiled header.
function(velmora_precompile_layer target layer)
    if(NOT VELMORA_PCH)
        return()
    endif()

    velmora_precompile_own_header(${target} ${layer})
    # Every layer makes its header with -pthread (juce_core's own option, not every layer's), as its users compile.
    target_compile_options(${target} PRIVATE -pthread)

    # JUCE's module sources configure the module before its header; they keep their own include order.
    get_target_property(sources ${target} SOURCES)

    foreach(source IN LISTS sources)
        if(source MATCHES "/juce_[a-z_0-9]+/[^/]*\\.(cpp|mm|c)$")
            set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                                        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()

# A target that links a layer's library reuses the library's precompiled header.
function(velmora_reuse_precompiled_header target layer_target)
    if(VELMORA_PCH)
        target_precompile_headers(${target} REUSE_FROM ${layer_target})
        # The header was made with the library's -fPIC, -pthread and hidden visibility; an executable's default
        # -fpie, or a missing _REENTRANT, would make the compiler refuse it, and default visibility would clash with
        # the hidden JUCE types it holds.
        target_compile_options(${target} PRIVATE -fPIC -pthread)
        set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
endfunction()

# A target whose own definitions change what the system headers declare (the benchmarks take FluidSynth's
# _DEFAULT_SOURCE) makes its own header of the layer's modules.
function(velmora_precompile_own_header target layer)
    if(VELMORA_PCH)
        set(headers ${velmora_${layer}_pch_headers})
        list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
        list(TRANSFORM headers APPEND ">")
        target_precompile_headers(${target} PRIVATE ${headers})
    endif()
endfunction()

# A layer's sources that compile at another optimisation level than the layer (the folders that compile for size, the
# UI's painters at -O3; cmake/LayerOptimisation.cmake) cannot take its precompiled header: the compiler refuses a
# header made at another level (__OPTIMIZE_SIZE__ differs), and each such batch parsed every JUCE module header
# itself. They take one made at their level (-<level>) by a companion target of the layer, which compiles with the
# layer's include paths, definitions, options and libraries as they stand once the whole project is configured.
function(velmora_precompile_at_level target layer level sources)
    if(NOT VELMORA_PCH OR NOT sources)
        return()
    endif()

    set(companion ${target}_pch_${level})
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${companion}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Makes the precompiled header of ${target}'s sources at -${level}\n")
    add_library(${companion} OBJECT "${stub}")
    set_target_properties(${companion} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    velmora_precompile_own_header(${companion} ${layer})
    # (A deferred call reads its variables when it runs: the names go in now.)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL velmora_copy_layer_settings \
                              ${target} ${companion} ${level})")

    set(header "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${companion}.dir/cmake_pch.hxx")

    # Clang names the made header .pch and is told to take it; GCC names it .gch and takes it by itself for an
    # -include of the header beside it
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(made "${header}.gch")
        set(take -Winvalid-pch -include "${header}")
    else()
        set(made "${header}.pch")
        set(take -Winvalid-pch -Xclang -include-pch -Xclang "${made}" -Xclang -include -Xclang "${header}")
    endif()

    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${take})
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS "${made}")
    add_dependencies(${target} ${companion})
endfunction()

# Gives a layer's companion (above) the layer's settings, then its level, after the layer's own.
function(velmora_copy_layer_settings target companion level)
    foreach(property IN ITEMS INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES LINK_LIBRARIES)
        get_target_property(value ${target} ${property})

        if(value)
            set_target_properties(${companion} PROPERTIES ${property} "${value}")
        else()
            set_property(TARGET ${companion} PROPERTY ${property} "")
        endif()
    endforeach()

    if(NOT TARGET velmora_level_${level})
        add_library(velmora_level_${level} INTERFACE)
        target_compile_options(velmora_level_${level} INTERFACE $<$<CONFIG:Release>:-${level}>)
    endif()

    target_link_libraries(${companion} PRIVATE velmora_level_${level})
endfunction()
