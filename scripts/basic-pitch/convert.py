#!/usr/bin/python3
"""Converts the published polyphonic note model (a TF.js graph model: model.json and its weight shard) into the
ONNX model our inference engine runs, and writes it with a C++ source that embeds it.

    convert.py <model folder> <out.onnx> <out.cpp>

The graph is evaluated once in numpy with a batch of one, so every value that depends only on shapes folds
into a constant; the rest maps onto the engine's 24 operators (NHWC convolutions become Transpose, Conv,
Transpose with explicit pads; MirrorPad becomes Pad "reflect"; Pack becomes Unsqueeze and Concat; StridedSlice
becomes Slice and Reshape; DivNoNan becomes Equal, Div and Where). Before writing, the ONNX model is
run in numpy (onnx_numpy.py) on a test clip and must match the TF graph's numpy evaluation within 1e-5.
"""

import base64
import hashlib
import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import onnx_numpy  # noqa: E402

INPUT_NAME = "serving_default_input_2:0"
INPUT_LENGTH = 43844
# The TF graph's outputs and the names the runner looks them up by.
OUTPUTS = {"Identity": "StatefulPartitionedCall:0", "Identity_1": "StatefulPartitionedCall:1",
           "Identity_2": "StatefulPartitionedCall:2"}


def load_tfjs(folder):
    with open(os.path.join(folder, "model.json")) as f:
        model = json.load(f)

    weights = {}
    offset = 0

    for group in model["weightsManifest"]:
        blob = b"".join(open(os.path.join(folder, p), "rb").read() for p in group["paths"])
        offset = 0

        for w in group["weights"]:
            if "quantization" in w:
                raise SystemExit("quantised weights are not handled")

            dtype = {"float32": np.float32, "int32": np.int32}[w["dtype"]]
            count = int(np.prod(w["shape"])) if w["shape"] else 1
            size = count * 4
            weights[w["name"]] = np.frombuffer(blob[offset:offset + size], dtype=dtype).reshape(w["shape"]).copy()
            offset += size

    return model["modelTopology"]["node"], weights


def attr_int(node, name, default=0):
    a = node.get("attr", {}).get(name)
    return int(a["i"]) if a and "i" in a else default


def attr_ints(node, name):
    a = node.get("attr", {}).get(name)
    return [int(v) for v in a["list"].get("i", [])] if a else []


def attr_str(node, name):
    a = node.get("attr", {}).get(name)
    return base64.b64decode(a["s"]).decode() if a and "s" in a else ""


def attr_bool(node, name):
    a = node.get("attr", {}).get(name)
    return bool(a.get("b", False)) if a else False


def attr_strs(node, name):
    a = node.get("attr", {}).get(name)
    return [base64.b64decode(s).decode() for s in a["list"].get("s", [])] if a else []


def input_name(ref):
    return ref.split(":")[0].lstrip("^")


def strided_slice_spec(node, shape, begin, end, strides):
    """The dense per-axis plan of a StridedSlice: a list of (kind, value) over the output's axes."""
    begin_mask, end_mask = attr_int(node, "begin_mask"), attr_int(node, "end_mask")
    shrink, new_axis = attr_int(node, "shrink_axis_mask"), attr_int(node, "new_axis_mask")

    if attr_int(node, "ellipsis_mask"):
        raise SystemExit("ellipsis in StridedSlice is not handled")

    index, axis = [], 0

    for i in range(len(begin)):
        if new_axis >> i & 1:
            index.append(None)
            continue

        if strides[i] != 1:
            raise SystemExit("StridedSlice step other than 1")

        if shrink >> i & 1:
            index.append(int(begin[i]))
        else:
            b = None if begin_mask >> i & 1 else int(begin[i])
            e = None if end_mask >> i & 1 else int(end[i])
            index.append(slice(b, e))

        axis += 1

    return tuple(index)


def tf_eval(node, args, weights):
    """One TF op in numpy."""
    op = node["op"]

    if op == "Const":
        return weights[node["name"]]
    if op == "Identity":
        return args[0]
    if op == "Shape":
        return np.array(args[0].shape, dtype=np.int32)
    if op == "StridedSlice":
        return args[0][strided_slice_spec(node, args[0].shape, args[1], args[2], args[3])]
    if op == "Pack":
        return np.stack(args, axis=attr_int(node, "axis"))
    if op == "Reshape":
        return args[0].reshape([int(v) for v in args[1]])
    if op == "Pad":
        return np.pad(args[0], [(int(a), int(b)) for a, b in args[1]])
    if op == "MirrorPad":
        assert attr_str(node, "mode") == "REFLECT"
        return np.pad(args[0], [(int(a), int(b)) for a, b in args[1]], mode="reflect")
    if op == "Transpose":
        return np.transpose(args[0], [int(v) for v in args[1]])
    if op == "ExpandDims":
        return np.expand_dims(args[0], int(np.asarray(args[1]).reshape(-1)[0]))
    if op == "Squeeze":
        return np.squeeze(args[0], axis=tuple(attr_ints(node, "squeeze_dims")))
    if op in ("Conv2D", "_FusedConv2D"):
        out = conv_nhwc(node, args[0], args[1])

        if op == "_FusedConv2D":
            fused = attr_strs(node, "fused_ops")
            assert fused[0] == "BiasAdd"
            out = out + args[2]

            if len(fused) > 1:
                assert fused[1:] == ["Relu"]
                out = np.maximum(out, 0)

        return out.astype(np.float32)
    if op == "ConcatV2":
        return np.concatenate(args[:-1], axis=int(args[-1]))
    if op == "Neg":
        return -args[0]
    if op == "Mul":
        return args[0] * args[1]
    if op in ("Add", "AddV2"):
        return args[0] + args[1]
    if op == "Sub":
        return args[0] - args[1]
    if op == "Square":
        return args[0] * args[0]
    if op == "Sqrt":
        return np.sqrt(args[0])
    if op == "Log":
        return np.log(args[0])
    if op == "Sigmoid":
        return (1.0 / (np.exp(-args[0]) + 1.0)).astype(np.float32)
    if op in ("Sum", "Min", "Max"):
        f = {"Sum": np.sum, "Min": np.min, "Max": np.max}[op]
        return f(args[0], axis=tuple(int(v) for v in np.asarray(args[1]).reshape(-1)),
                 keepdims=attr_bool(node, "keep_dims")).astype(np.float32)
    if op == "DivNoNan":
        with np.errstate(divide="ignore", invalid="ignore"):
            q = args[0] / args[1]
        return np.where(args[1] == 0, np.float32(0), q).astype(np.float32)

    raise SystemExit("unhandled TF op " + op)


def conv_pads(node, in_h, in_w, k_h, k_w, s_h, s_w):
    padding = attr_str(node, "padding")

    if padding == "VALID":
        return [0, 0, 0, 0]

    assert padding == "SAME", padding
    pads = []

    for size, k, s in ((in_h, k_h, s_h), (in_w, k_w, s_w)):
        out = -(-size // s)
        total = max((out - 1) * s + k - size, 0)
        pads.append((total // 2, total - total // 2))

    return [pads[0][0], pads[1][0], pads[0][1], pads[1][1]]


def conv_nhwc(node, x, w):
    assert attr_str(node, "data_format") in ("NHWC", "")
    assert attr_ints(node, "dilations") in ([], [1, 1, 1, 1])
    strides = attr_ints(node, "strides")
    s_h, s_w = strides[1], strides[2]
    k_h, k_w = w.shape[0], w.shape[1]
    top, left, bottom, right = conv_pads(node, x.shape[1], x.shape[2], k_h, k_w, s_h, s_w)
    nchw = np.transpose(x, (0, 3, 1, 2))
    oihw = np.transpose(w, (3, 2, 0, 1))
    out = onnx_numpy.conv2d(nchw, oihw, None, [top, left, bottom, right], [s_h, s_w])
    return np.transpose(out, (0, 2, 3, 1))


class Builder:
    def __init__(self):
        self.nodes, self.initializers, self.by_hash, self.counter = [], [], {}, 0

    def const(self, value, dtype=None):
        array = np.asarray(value, dtype=dtype if dtype is not None else None)

        if array.dtype == np.float64:
            array = array.astype(np.float32)
        if array.dtype == np.int32 and dtype is None:
            array = array.astype(np.int64)

        key = hashlib.sha256(array.dtype.str.encode() + str(array.shape).encode() + array.tobytes()).hexdigest()

        if key not in self.by_hash:
            name = "const_%d" % len(self.initializers)
            self.initializers.append(numpy_helper.from_array(array, name))
            self.by_hash[key] = name

        return self.by_hash[key]

    def node(self, op, inputs, output=None, **attrs):
        if output is None:
            self.counter += 1
            output = "v%d" % self.counter

        self.nodes.append(helper.make_node(op, inputs, [output], **attrs))
        return output


def convert(folder):
    tf_nodes, weights = load_tfjs(folder)
    by_name = {n["name"]: n for n in tf_nodes}
    rng = np.random.default_rng(3)
    probe = (rng.standard_normal((1, INPUT_LENGTH, 1)) * 0.1).astype(np.float32)

    values, dynamic, onnx_name = {}, {}, {}
    b = Builder()
    renamed = {}

    # Outputs are written under the runner's names by the node that produces them.
    for identity, name in OUTPUTS.items():
        renamed[input_name(by_name[identity]["input"][0])] = name

    def ref(name):
        """The ONNX value of a TF value: a folded constant or the node's output."""
        return onnx_name[name] if dynamic[name] else b.const(values[name])

    for node in tf_nodes:
        name, op = node["name"], node["op"]
        inputs = [input_name(i) for i in node.get("input", [])]
        args = [values[i] for i in inputs]

        if op == "Placeholder":
            values[name], dynamic[name], onnx_name[name] = probe, True, INPUT_NAME
            continue

        values[name] = tf_eval(node, args, weights)
        dynamic[name] = op not in ("Const", "Shape") and any(dynamic[i] for i in inputs)

        if not dynamic[name] or op == "Identity":
            if op == "Identity":
                onnx_name[name] = onnx_name[inputs[0]]
            continue

        out = renamed.get(name)
        x = ref(inputs[0])

        if op == "Reshape":
            onnx_name[name] = b.node("Reshape", [x, b.const(values[inputs[1]].astype(np.int64))], out)
        elif op == "StridedSlice":
            onnx_name[name] = emit_strided_slice(b, node, x, args, values[name].shape, out)
        elif op in ("Pad", "MirrorPad"):
            pads = np.asarray(values[inputs[1]], dtype=np.int64)
            mode = "reflect" if op == "MirrorPad" else "constant"
            onnx_name[name] = b.node("Pad", [x, b.const(np.concatenate([pads[:, 0], pads[:, 1]]))], out, mode=mode)
        elif op == "Transpose":
            onnx_name[name] = b.node("Transpose", [x], out, perm=[int(v) for v in values[inputs[1]]])
        elif op == "ExpandDims":
            axis = int(np.asarray(values[inputs[1]]).reshape(-1)[0])
            onnx_name[name] = b.node("Unsqueeze", [x, b.const(np.array([axis], dtype=np.int64))], out)
        elif op == "Squeeze":
            axes = np.array(attr_ints(node, "squeeze_dims"), dtype=np.int64)
            onnx_name[name] = b.node("Squeeze", [x, b.const(axes)], out)
        elif op in ("Conv2D", "_FusedConv2D"):
            onnx_name[name] = emit_conv(b, node, x, args, out)
        elif op == "Pack":
            axis = attr_int(node, "axis")
            axis = axis + values[name].ndim if axis < 0 else axis
            parts = [b.node("Unsqueeze", [ref(i), b.const(np.array([axis], dtype=np.int64))]) for i in inputs]
            onnx_name[name] = b.node("Concat", parts, out, axis=axis)
        elif op == "ConcatV2":
            axis = int(values[inputs[-1]])
            axis = axis + values[name].ndim if axis < 0 else axis
            onnx_name[name] = b.node("Concat", [ref(i) for i in inputs[:-1]], out, axis=axis)
        elif op in ("Neg", "Sigmoid", "Sqrt", "Log"):
            onnx_name[name] = b.node(op, [x], out)
        elif op in ("Mul", "Add", "AddV2", "Sub"):
            onnx_op = {"Mul": "Mul", "Add": "Add", "AddV2": "Add", "Sub": "Sub"}[op]
            onnx_name[name] = b.node(onnx_op, [x, ref(inputs[1])], out)
        elif op == "Square":
            onnx_name[name] = b.node("Mul", [x, x], out)
        elif op == "Sum":
            axes = np.asarray(values[inputs[1]], dtype=np.int64).reshape(-1)
            onnx_name[name] = b.node("ReduceSum", [x, b.const(axes)], out, keepdims=int(attr_bool(node, "keep_dims")))
        elif op in ("Min", "Max"):
            axes = [int(v) for v in np.asarray(values[inputs[1]]).reshape(-1)]
            onnx_name[name] = b.node("Reduce" + op, [x], out, axes=axes, keepdims=int(attr_bool(node, "keep_dims")))
        elif op == "DivNoNan":
            divisor = ref(inputs[1])
            zero = b.const(np.array(0.0, dtype=np.float32))
            is_zero = b.node("Equal", [divisor, zero])
            quotient = b.node("Div", [x, divisor])
            onnx_name[name] = b.node("Where", [is_zero, zero, quotient], out)
        else:
            raise SystemExit("unhandled TF op " + op)

    graph = helper.make_graph(
        b.nodes, "basic_pitch",
        [helper.make_tensor_value_info(INPUT_NAME, TensorProto.FLOAT, ["batch", INPUT_LENGTH, 1])],
        [helper.make_tensor_value_info("StatefulPartitionedCall:2", TensorProto.FLOAT, ["batch", 172, 88]),
         helper.make_tensor_value_info("StatefulPartitionedCall:1", TensorProto.FLOAT, ["batch", 172, 88]),
         helper.make_tensor_value_info("StatefulPartitionedCall:0", TensorProto.FLOAT, ["batch", 172, 264])],
        b.initializers)
    model = helper.make_model(graph, producer_name="velmora-convert",
                              opset_imports=[helper.make_opsetid("", 15)])
    model.ir_version = 8
    reference = {OUTPUTS[k]: values[k] for k in OUTPUTS}
    return model, probe, reference


def emit_strided_slice(b, node, x, args, result_shape, out):
    plan = strided_slice_spec(node, args[0].shape, args[1], args[2], args[3])
    starts, ends, axes = [], [], []
    in_axis = 0

    for item in plan:
        if item is None:
            continue

        size = args[0].shape[in_axis]

        if isinstance(item, int):
            start = item + size if item < 0 else item
            starts.append(start), ends.append(start + 1), axes.append(in_axis)
        else:
            start, stop, _ = item.indices(size)

            if (start, stop) != (0, size):
                starts.append(start), ends.append(stop), axes.append(in_axis)

        in_axis += 1

    value = x

    if axes:
        value = b.node("Slice", [value, b.const(np.array(starts, dtype=np.int64)), b.const(np.array(ends, dtype=np.int64)),
                                 b.const(np.array(axes, dtype=np.int64))])

    # A Reshape to the known shape drops the shrunk axes, adds the new ones and gives the value its name.
    return b.node("Reshape", [value, b.const(np.array(result_shape, dtype=np.int64))], out)


def emit_conv(b, node, x, args, out):
    w = args[1]
    strides = attr_ints(node, "strides")
    pads = conv_pads(node, args[0].shape[1], args[0].shape[2], w.shape[0], w.shape[1], strides[1], strides[2])
    inputs = [b.node("Transpose", [x], perm=[0, 3, 1, 2]), b.const(np.transpose(w, (3, 2, 0, 1)).astype(np.float32))]
    relu = False

    if node["op"] == "_FusedConv2D":
        inputs.append(b.const(args[2].astype(np.float32)))
        relu = attr_strs(node, "fused_ops")[1:] == ["Relu"]

    value = b.node("Conv", inputs, pads=pads, strides=[strides[1], strides[2]])

    if relu:
        value = b.node("Relu", [value])

    return b.node("Transpose", [value], out, perm=[0, 2, 3, 1])


def write_cpp(path, data):
    lines = ["// Generated by scripts/basic-pitch/convert.py from the published model weights; not committed.",
             "#include \"engine/analysis/basicpitch/BuiltInModel.h\"", "", "namespace velmora::engine::basicpitch", "{", "namespace", "{",
             "alignas (16) const std::uint8_t modelData[] = {"]

    for start in range(0, len(data), 24):
        lines.append("    " + ", ".join("%d" % v for v in data[start:start + 24]) + ",")

    lines += ["};", "} // namespace", "",
              "const std::uint8_t* builtInModelData() noexcept { return modelData; }",
              "std::uint64_t builtInModelSize() noexcept { return %d; }" % len(data), "} // namespace velmora::engine::basicpitch", ""]

    with open(path + ".tmp", "w") as f:
        f.write("\n".join(lines))

    os.replace(path + ".tmp", path)


def main():
    folder, onnx_path, cpp_path = sys.argv[1:4]
    model, probe, reference = convert(folder)
    onnx.checker.check_model(model)
    data = model.SerializeToString()

    outputs = onnx_numpy.run(onnx.load_from_string(data), {INPUT_NAME: probe})

    for name, expected in reference.items():
        error = float(np.max(np.abs(outputs[name] - expected)))

        if outputs[name].shape != expected.shape or not error <= 1e-5:
            raise SystemExit("converted model differs from the original on %s: %g" % (name, error))

    with open(onnx_path + ".tmp", "wb") as f:
        f.write(data)

    os.replace(onnx_path + ".tmp", onnx_path)
    write_cpp(cpp_path, data)
    ops = sorted({n.op_type for n in model.graph.node})
    print("basic-pitch: %d bytes, %d nodes, %d initializers, ops %s" % (len(data), len(model.graph.node),
                                                                       len(model.graph.initializer), " ".join(ops)))


if __name__ == "__main__":
    main()
