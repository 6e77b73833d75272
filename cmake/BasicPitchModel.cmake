# The polyphonic note model built into the plug-in: the published weights (a pinned npm package) converted
# into the ONNX model our inference engine runs by scripts/basic-pitch/convert.py, which checks the result
# against the original graph in numpy and writes a C++ source that embeds it (never committed).
set(basic_pitch_folder "${VELMORA_DEPS_DIR}/spotify__basic-pitch/model")

velmora_require_npm_file("${basic_pitch_folder}/model.json" "the polyphonic note model (npm @spotify/basic-pitch)")

set(basic_pitch_onnx "${CMAKE_BINARY_DIR}/generated/basic-pitch.onnx")
set(basic_pitch_source "${CMAKE_BINARY_DIR}/generated/BasicPitchModelData.cpp")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")

add_custom_command(
    OUTPUT "${basic_pitch_source}" "${basic_pitch_onnx}"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/scripts/basic-pitch/convert.py" "${basic_pitch_folder}"
            "${basic_pitch_onnx}" "${basic_pitch_source}"
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/basic-pitch/convert.py" "${CMAKE_SOURCE_DIR}/scripts/basic-pitch/onnx_numpy.py"
            "${basic_pitch_folder}/model.json" "${basic_pitch_folder}/group1-shard1of1.bin"
    COMMENT "Converting the polyphonic note model"
    VERBATIM)

target_sources(velmora_engine PRIVATE "${basic_pitch_source}")
