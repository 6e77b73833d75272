# Warnings in our own sources (src/, tests/, bench/) are shown and, in a developer's or CI's build, fatal. A user's
# build (scripts/run.sh, a plain configure) never stops on a warning a newer compiler brings: VELMORA_WERROR is off by
# default. The test run fails on any warning all the same: its translation-unit check compiles each of our sources and
# headers alone with -Werror (tests/scripts/check-translation-units.py). VELMORA_WERROR=ON makes the build itself stop
# on one, in every target that compiles our sources; JUCE's module sources (they compile inside our layer libraries),
# the patched copy of its plug-in client, the generated sources (fonts, the note model) and QuickJS all live elsewhere
# and keep their warnings as warnings. Included last, once every target exists.
option(VELMORA_WERROR "Treat warnings in our own sources (src/, tests/, bench/) as errors" OFF)

function(_velmora_collect_targets directory out_var)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)

    foreach(subdirectory IN LISTS subdirectories)
        _velmora_collect_targets("${subdirectory}" more)
        list(APPEND targets ${more})
    endforeach()

    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(_velmora_sources_as_errors)
    _velmora_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" root_regex "${PROJECT_SOURCE_DIR}")

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)

        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()

        # A unity build combines only sources without options of their own: a test executable, the benchmarks or a layer
        # library built so takes the flag as the target's, and the sources in it that are not ours (JUCE's modules,
        # generated code), which compile alone, turn it off for themselves.
        get_target_property(unity ${target} UNITY_BUILD)
        set(unity_target OFF)

        if(unity AND target MATCHES "^(tests_|velmora_(bench|model|engine|processor|ui)$)")
            set(unity_target ON)
            target_compile_options(${target} PRIVATE -Werror)

            # In a batch every source is an included file, and GCC would take a test fixture in an anonymous
            # namespace for one that a header shares between translation units.
            if(target MATCHES "^(tests_|velmora_bench$)" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
                target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
            endif()
        endif()

        get_target_property(sources ${target} SOURCES)
        get_target_property(target_source_dir ${target} SOURCE_DIR)

        foreach(source IN LISTS sources)
            if(source MATCHES "\\$<")
                continue()
            endif()

            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${target_source_dir}")

            if(unity_target)
                if(NOT path MATCHES "^${root_regex}/(src|tests|bench)/" AND path MATCHES "\\.(c|cc|cpp)$")
                    set_property(SOURCE "${path}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
                endif()

                continue()
            endif()

            if(NOT path MATCHES "^${root_regex}/(src|tests|bench)/.*\\.(c|cc|cpp)$")
                continue()
            endif()

            get_property(options SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)

            if(NOT "-Werror" IN_LIST options)
                set_property(SOURCE "${path}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
            endif()
        endforeach()
    endforeach()
endfunction()

if(VELMORA_WERROR)
    _velmora_sources_as_errors()
endif()
