#pragma once

#include "engine/analysis/onnxlite/OnnxGraph.h"

#include <string>
#include <vector>

namespace onnxlite
{
/** One node's run: its attributes, its resolved inputs (null where omitted), the fresh result and the error. */
struct OpContext
{
    const Node& node;
    const std::vector<const Tensor*>& in;
    Tensor& out;
    std::string& error;

    std::int64_t intAttr (const char* name, std::int64_t fallback) const;
    const std::vector<std::int64_t>* intsAttr (const char* name) const; // null when absent or empty
    std::string stringAttr (const char* name, const std::string& fallback) const;

    /** At least k inputs, the first one present; else "op: too few inputs". */
    bool requireInputs (size_t k);

    /** Input k, or null when it is absent or beyond the list. */
    const Tensor* input (size_t k) const noexcept { return k < in.size() ? in[k] : nullptr; }

    bool fail (const std::string& message)
    {
        error = message;
        return false;
    }

    bool failOp (const char* suffix) { return fail (node.opType + suffix); }

    /** The element count of a result shape, checked before anything is allocated; -1 after failing with
        "op: tensor too large".
    */
    std::int64_t checkedCount (const std::vector<std::int64_t>& shape);
};

/** The data-movement operators; false with handled unset when the name is none of them. */
bool runDataOp (OpContext& op, bool& handled);

/** The arithmetic operators, convolution and reductions. */
bool runMathOp (OpContext& op, bool& handled);
bool conv2d (const Tensor& x, const Tensor& w, const Tensor* bias, OpContext& op);
} // namespace onnxlite
