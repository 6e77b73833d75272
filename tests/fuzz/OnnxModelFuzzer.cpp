// Feeds arbitrary bytes to the ONNX model reader and runs whatever it loads once on a small input: a model
// either loads or is refused with a message, and a run either succeeds or stops with one; nothing reads or
// writes outside its tensors. Run it with a raised memory limit (-rss_limit_mb=6000): one tensor may
// legitimately hold up to 2^28 elements.

#include "engine/analysis/onnxlite/OnnxGraph.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    onnxlite::Graph graph;

    if (! graph.load (data, size))
    {
        require (! graph.error.empty());
        return 0;
    }

    require (graph.error.empty() && graph.inputs.size() == 1 && ! graph.outputs.empty());

    onnxlite::Tensor input = onnxlite::makeFloatTensor ({ 1, 1, 2, 8 });

    for (size_t k = 0; k < input.floats.size(); ++k)
        input.floats[k] = (float) k * 0.25f - 1.0f;

    std::map<std::string, onnxlite::Tensor> outputs;
    std::string error;

    if (! graph.run ({ { graph.inputs[0], input } }, outputs, error, nullptr))
        require (! error.empty());

    return 0;
}
