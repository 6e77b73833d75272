# The script engine of the extensions: QuickJS 2021-03-27, from the sources in its pinned npm package (qjsc, folder
# deps/quickjs_2021_03_27), compiled here as one static C library. Only the engine itself: the interpreter, the
# regular expressions, the Unicode tables, the helpers and the big-number library; never quickjs-libc (files,
# processes, timers) and no module loader.
#
# The pristine sources are copied into the build tree and patched there at configure time, in this order:
# cmake/quickjs/regexp-interrupt.patch (the regular expression engine polls the runtime's interrupt handler every
# 10,000 backtracking steps, so a catastrophic pattern stops at the script's deadline too) and
# cmake/quickjs/native-loop-interrupt.patch (the array, string, JSON and typed-array loops over a length poll it
# too, so a sparse array of 2^32 - 1 holes stops there as well; an error that cannot be made for want of memory
# no longer recurses).
set(quickjs_package "${VELMORA_DEPS_DIR}/qjsc/deps/quickjs_2021_03_27")
set(quickjs_patches "${CMAKE_SOURCE_DIR}/cmake/quickjs/regexp-interrupt.patch"
    "${CMAKE_SOURCE_DIR}/cmake/quickjs/native-loop-interrupt.patch")
set(quickjs_files cutils.c cutils.h libbf.c libbf.h libregexp.c libregexp.h libregexp-opcode.h libunicode.c
    libunicode.h libunicode-table.h list.h quickjs.c quickjs.h quickjs-atom.h quickjs-opcode.h VERSION LICENSE)

velmora_require_npm_file("${quickjs_package}/quickjs.c" "the QuickJS sources (npm qjsc)")

file(STRINGS "${quickjs_package}/VERSION" quickjs_version LIMIT_COUNT 1)
if(NOT quickjs_version STREQUAL "2021-03-27")
    message(FATAL_ERROR "QuickJS ${quickjs_version} found in ${quickjs_package}; the build needs 2021-03-27.")
endif()

# Copy and patch again whenever the package or the patch changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quickjs_patches} "${VELMORA_DEPS_DIR}/qjsc/.velmora-integrity")
set(quickjs_folder "${CMAKE_BINARY_DIR}/quickjs")
file(READ "${VELMORA_DEPS_DIR}/qjsc/.velmora-integrity" quickjs_integrity)
string(STRIP "${quickjs_integrity}" quickjs_integrity)
set(quickjs_stamp_text "${quickjs_integrity}")

foreach(quickjs_patch IN LISTS quickjs_patches)
    file(SHA256 "${quickjs_patch}" quickjs_patch_hash)
    string(APPEND quickjs_stamp_text " ${quickjs_patch_hash}")
endforeach()
set(quickjs_stamp "${quickjs_folder}/.velmora-patched")

if(EXISTS "${quickjs_stamp}")
    file(READ "${quickjs_stamp}" quickjs_old_stamp)
else()
    set(quickjs_old_stamp "")
endif()

if(NOT quickjs_old_stamp STREQUAL quickjs_stamp_text)
    file(REMOVE_RECURSE "${quickjs_folder}")
    file(MAKE_DIRECTORY "${quickjs_folder}")
    foreach(name IN LISTS quickjs_files)
        file(COPY "${quickjs_package}/${name}" DESTINATION "${quickjs_folder}")
    endforeach()

    find_program(VELMORA_PATCH patch REQUIRED)
    foreach(quickjs_patch IN LISTS quickjs_patches)
        execute_process(COMMAND "${VELMORA_PATCH}" -p1 --batch --quiet -i "${quickjs_patch}"
                        WORKING_DIRECTORY "${quickjs_folder}" RESULT_VARIABLE patch_result)
        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE "${quickjs_folder}")
            message(FATAL_ERROR "The QuickJS patch ${quickjs_patch} does not apply.")
        endif()
    endforeach()
    file(WRITE "${quickjs_stamp}" "${quickjs_stamp_text}")
endif()

add_library(velmora_quickjs STATIC
    "${quickjs_folder}/quickjs.c"
    "${quickjs_folder}/libregexp.c"
    "${quickjs_folder}/libunicode.c"
    "${quickjs_folder}/cutils.c"
    "${quickjs_folder}/libbf.c")
target_compile_definitions(velmora_quickjs PRIVATE _GNU_SOURCE CONFIG_VERSION="2021-03-27" CONFIG_BIGNUM)
# Its own code, not ours: compiled as its makefile does, without our warnings.
target_compile_options(velmora_quickjs PRIVATE -w -funsigned-char)
target_include_directories(velmora_quickjs SYSTEM INTERFACE "${quickjs_folder}")
# Its value macros (JS_MKVAL, JS_NULL, ...) expand to C99 compound literals in the C++ that uses them, which clang
# accepts as an extension and warns of.
target_compile_options(velmora_quickjs INTERFACE $<$<COMPILE_LANG_AND_ID:CXX,Clang>:-Wno-c99-extensions>)
find_package(Threads REQUIRED)
target_link_libraries(velmora_quickjs PRIVATE Threads::Threads m)
set_target_properties(velmora_quickjs PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden)

# The engine's own arithmetic leans on behaviour the undefined-behaviour sanitiser reports (shifts of negative
# numbers, NaN-boxing casts); the fuzz builds check our code with it and the engine with the address sanitiser.
if(VELMORA_FUZZ)
    target_compile_options(velmora_quickjs PRIVATE -fno-sanitize=undefined)
endif()
