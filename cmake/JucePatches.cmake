# Small fixes to JUCE's plug-in wrappers, kept as patches in cmake/patches/*.patch (unified diffs against the JUCE
# modules folder, a/<module>/<file>; the text before the first "---" says what each one mends and why).
#
# At configure time the whole juce_audio_plugin_client module, plus any other module file a patch touches, is copied
# into <build>/juce-patched (same layout as the modules folder) and patched there with `patch`. The plug-in wrapper
# targets compile the copy's sources and find the copy first on their include path. A module other than the client
# that a patch touches is also copied whole, with the patched files, into <build>/juce-patched-modules; every target
# that compiles that module's own sources (the layer library that holds it) compiles them from there, so the module's
# relative includes meet the patched files, and every target finds that copy ahead of the JUCE modules folder, so a
# patched header is the one header every source sees. A patch that no longer applies stops the configure. The copies are redone only when a patch or
# the JUCE modules folder changes.
include_guard(GLOBAL)

find_program(VELMORA_PATCH_PROGRAM patch)

if(NOT VELMORA_PATCH_PROGRAM)
    message(FATAL_ERROR "The 'patch' program is needed to apply cmake/patches/*.patch to the JUCE modules")
endif()

get_target_property(velmora_juce_modules_dir juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
file(GLOB velmora_juce_patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/patches/*.patch")
list(SORT velmora_juce_patches)
# A patch edited in place configures the build again, which applies the patches afresh
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velmora_juce_patches})
set(VELMORA_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")
set(VELMORA_PATCHED_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patched-modules")

# The modules other than the plug-in client that a patch touches.
set(VELMORA_WHOLE_PATCHED_MODULES "")

foreach(patch_file IN LISTS velmora_juce_patches)
    file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")

    foreach(target_line IN LISTS targets)
        string(REGEX REPLACE "^\\+\\+\\+ b/([^/\t]+)/.*$" "\\1" module "${target_line}")

        if(NOT module STREQUAL "juce_audio_plugin_client")
            list(APPEND VELMORA_WHOLE_PATCHED_MODULES "${module}")
        endif()
    endforeach()
endforeach()

list(REMOVE_DUPLICATES VELMORA_WHOLE_PATCHED_MODULES)
string(REPLACE ";" " " velmora_whole_modules_text "${VELMORA_WHOLE_PATCHED_MODULES}")

function(_velmora_patch_juce_modules)
    set(stamp_text "JUCE ${JUCE_VERSION} ${velmora_juce_modules_dir} whole: ${velmora_whole_modules_text}\n")

    foreach(patch_file IN LISTS velmora_juce_patches)
        file(SHA256 "${patch_file}" patch_hash)
        get_filename_component(patch_name "${patch_file}" NAME)
        string(APPEND stamp_text "${patch_name} ${patch_hash}\n")
    endforeach()

    set(stamp_file "${VELMORA_PATCHED_JUCE_DIR}/patches.stamp")

    if(EXISTS "${stamp_file}")
        file(READ "${stamp_file}" previous_stamp)

        if(previous_stamp STREQUAL stamp_text)
            return()
        endif()
    endif()

    # Build the copy beside the final folder, so that a failed patch never leaves a half-patched copy in use.
    set(work_dir "${VELMORA_PATCHED_JUCE_DIR}.tmp")
    set(modules_work_dir "${VELMORA_PATCHED_MODULES_DIR}.tmp")
    file(REMOVE_RECURSE "${work_dir}" "${VELMORA_PATCHED_JUCE_DIR}" "${modules_work_dir}" "${VELMORA_PATCHED_MODULES_DIR}")
    file(COPY "${velmora_juce_modules_dir}/juce_audio_plugin_client" DESTINATION "${work_dir}")

    foreach(patch_file IN LISTS velmora_juce_patches)
        file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")

        foreach(target_line IN LISTS targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]+).*$" "\\1" relative "${target_line}")

            if(NOT EXISTS "${work_dir}/${relative}")
                get_filename_component(relative_dir "${relative}" DIRECTORY)
                file(COPY "${velmora_juce_modules_dir}/${relative}" DESTINATION "${work_dir}/${relative_dir}")
            endif()
        endforeach()

        # No fuzz: a patch applies to exactly the code it was written against, or the configure stops.
        execute_process(
            COMMAND "${VELMORA_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -d "${work_dir}" -i "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE "${work_dir}" "${modules_work_dir}")
            message(FATAL_ERROR "${patch_file} no longer applies to the JUCE modules in ${velmora_juce_modules_dir} "
                                "(JUCE ${JUCE_VERSION}). Update or drop the patch.\n${patch_output}")
        endif()
    endforeach()

    # The whole-module copies: the module as JUCE ships it, with the patched files over it.
    file(MAKE_DIRECTORY "${modules_work_dir}")

    foreach(module IN LISTS VELMORA_WHOLE_PATCHED_MODULES)
        file(COPY "${velmora_juce_modules_dir}/${module}" DESTINATION "${modules_work_dir}")
        file(COPY "${work_dir}/${module}" DESTINATION "${modules_work_dir}")
    endforeach()

    file(RENAME "${modules_work_dir}" "${VELMORA_PATCHED_MODULES_DIR}")
    file(WRITE "${work_dir}/patches.stamp" "${stamp_text}")
    file(RENAME "${work_dir}" "${VELMORA_PATCHED_JUCE_DIR}")
    message(STATUS "JUCE wrappers patched into ${VELMORA_PATCHED_JUCE_DIR}")
endfunction()

_velmora_patch_juce_modules()

# A whole-copied module's own sources come from its copy, for every target that compiles them.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" velmora_modules_dir_regex "${velmora_juce_modules_dir}")

foreach(module IN LISTS VELMORA_WHOLE_PATCHED_MODULES)
    get_target_property(module_target juce::${module} ALIASED_TARGET)

    if(NOT module_target)
        set(module_target juce::${module})
    endif()

    get_target_property(module_sources ${module_target} INTERFACE_SOURCES)

    if(module_sources)
        list(TRANSFORM module_sources REPLACE "^${velmora_modules_dir_regex}/" "${VELMORA_PATCHED_MODULES_DIR}/")
        set_target_properties(${module_target} PROPERTIES INTERFACE_SOURCES "${module_sources}")
    endif()
endforeach()

# Every target made from here on includes the whole-copied modules' headers from their copies.
if(VELMORA_WHOLE_PATCHED_MODULES)
    include_directories(BEFORE "${VELMORA_PATCHED_MODULES_DIR}")
endif()

# The wrapper sources of every plug-in format come from the patched copy.
get_property(velmora_wrapper_targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
list(FILTER velmora_wrapper_targets INCLUDE REGEX "^juce_audio_plugin_client_")

foreach(wrapper IN LISTS velmora_wrapper_targets)
    get_target_property(wrapper_sources ${wrapper} INTERFACE_SOURCES)

    if(wrapper_sources)
        list(TRANSFORM wrapper_sources REPLACE "^${velmora_modules_dir_regex}/" "${VELMORA_PATCHED_JUCE_DIR}/")
        set_target_properties(${wrapper} PROPERTIES INTERFACE_SOURCES "${wrapper_sources}")
    endif()
endforeach()

# Puts the patched copy ahead of the JUCE modules folder for a plug-in format target, so that the module files it
# includes by their module path (<juce_audio_processors/...>) come from the copy where a patch changed them.
function(velmora_use_patched_juce target)
    target_include_directories(${target} BEFORE PRIVATE "${VELMORA_PATCHED_JUCE_DIR}")
endfunction()
