# The typefaces the user interface draws with, embedded as binary data (namespace VelmoraFonts).
# Jura and DejaVu Sans come from Debian's font packages, Saira SemiCondensed from its pinned npm package.
set(VELMORA_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/deps" CACHE PATH "Where the pinned npm packages are unpacked")

set(saira_folder "${VELMORA_DEPS_DIR}/fontsource__saira-semi-condensed/files")

# Fetches the pinned npm packages (scripts/npm-deps.txt) when a file one of them provides is missing; stops the
# configure with what_missing in its message when the fetch does not bring it.
function(velmora_require_npm_file path what_missing)
    if(NOT EXISTS "${path}")
        execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/fetch-npm-deps.sh" "${VELMORA_DEPS_DIR}"
                        RESULT_VARIABLE fetch_result)
        if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${path}")
            message(FATAL_ERROR "Could not fetch ${what_missing}; run scripts/setup.sh first.")
        endif()
    endif()
endfunction()

velmora_require_npm_file("${saira_folder}/saira-semi-condensed-latin-400-normal.woff" "the npm packages")

set(font_sources
    "/usr/share/fonts/opentype/jura/Jura-Medium.otf=JuraMedium.otf"
    "/usr/share/fonts/opentype/jura/Jura-SemiBold.otf=JuraSemiBold.otf"
    "/usr/share/fonts/opentype/jura/Jura-Bold.otf=JuraBold.otf"
    "${saira_folder}/saira-semi-condensed-latin-400-normal.woff=SairaSemiCondensedRegular.woff"
    "${saira_folder}/saira-semi-condensed-latin-600-normal.woff=SairaSemiCondensedSemiBold.woff"
    "${saira_folder}/saira-semi-condensed-latin-700-normal.woff=SairaSemiCondensedBold.woff"
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf=DejaVuSans.ttf")

set(font_files)
foreach(entry IN LISTS font_sources)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 source)
    list(GET parts 1 name)

    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "Missing font ${source}; run scripts/setup.sh first.")
    endif()

    # The OpenType and TrueType files are embedded gzipped (about half their size; src/ui/widgets/Fonts.cpp unpacks
    # them once, when the first font is made). WOFF files are compressed already and go in as they are.
    if(name MATCHES "\\.(otf|ttf)$")
        set(packed "${CMAKE_BINARY_DIR}/fonts/${name}.gz")

        if(NOT EXISTS "${packed}" OR "${source}" IS_NEWER_THAN "${packed}")
            file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/fonts")
            execute_process(COMMAND gzip -9 -n -c "${source}" OUTPUT_FILE "${packed}" RESULT_VARIABLE gzip_result)

            if(NOT gzip_result EQUAL 0)
                file(REMOVE "${packed}")
                message(FATAL_ERROR "Could not compress ${source} with gzip.")
            endif()
        endif()

        list(APPEND font_files "${packed}")
    else()
        configure_file("${source}" "${CMAKE_BINARY_DIR}/fonts/${name}" COPYONLY)
        list(APPEND font_files "${CMAKE_BINARY_DIR}/fonts/${name}")
    endif()
endforeach()

# The binary data as juce_add_binary_data makes it, but with an input list that is rewritten only when its content
# changes (juce_add_binary_data rewrites it at every configure, so every build made the fonts' sources again) and
# with the fonts themselves as inputs, so a changed font is embedded again.
set(font_data_folder "${CMAKE_BINARY_DIR}/fonts-data")
list(JOIN font_files "\n" font_list_text)
file(CONFIGURE OUTPUT "${font_data_folder}/input_file_list" CONTENT "${font_list_text}\n" @ONLY)

set(font_data_files)
list(LENGTH font_files font_count)
foreach(index RANGE 1 ${font_count})
    list(APPEND font_data_files "${font_data_folder}/BinaryData${index}.cpp")
endforeach()
list(APPEND font_data_files "${font_data_folder}/VelmoraFonts.h")

add_custom_command(
    OUTPUT ${font_data_files}
    COMMAND juce::juceaide binarydata VelmoraFonts VelmoraFonts.h "${font_data_folder}"
            "${font_data_folder}/input_file_list"
    DEPENDS "${font_data_folder}/input_file_list" ${font_files}
    COMMENT "Embedding the fonts"
    VERBATIM)

add_library(velmora_fonts STATIC ${font_data_files})
target_include_directories(velmora_fonts INTERFACE "${font_data_folder}")
target_compile_features(velmora_fonts PRIVATE cxx_std_17)
set_target_properties(velmora_fonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
