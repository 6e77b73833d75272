#!/usr/bin/python3
"""A numpy evaluator of the ONNX operators our inference engine runs, with the engine's narrowed semantics:
the reference the converter and the engine's tests compare against.

    onnx_numpy.py <model.onnx> <input.f32> <output folder>

reads a raw little-endian float32 input of the graph input's element count (batch 1) and writes each graph
output as <output folder>/<index>.f32, in the graph's output order.
"""

import sys

import numpy as np
import onnx
from onnx import numpy_helper


def conv2d(x, w, bias, pads, strides):
    """NCHW convolution with explicit [top, left, bottom, right] pads, summed in float64."""
    top, left, bottom, right = pads
    s_h, s_w = strides
    x = np.pad(x.astype(np.float64), [(0, 0), (0, 0), (top, bottom), (left, right)])
    n, c, h, wd = x.shape
    m, _, k_h, k_w = w.shape
    o_h, o_w = (h - k_h) // s_h + 1, (wd - k_w) // s_w + 1
    windows = np.lib.stride_tricks.sliding_window_view(x, (k_h, k_w), axis=(2, 3))[:, :, ::s_h, ::s_w][:, :, :o_h, :o_w]
    out = np.einsum("nchwij,mcij->nmhw", windows, w.astype(np.float64), optimize=True)

    if bias is not None:
        out = out + bias.astype(np.float64).reshape(1, -1, 1, 1)

    return out.astype(np.float32)


def run(model, feeds):
    graph = model.graph
    values = {t.name: numpy_helper.to_array(t) for t in graph.initializer}
    values.update(feeds)

    for node in graph.node:
        attrs = {a.name: onnx.helper.get_attribute_value(a) for a in node.attribute}
        args = [values[i] if i else None for i in node.input]
        op = node.op_type
        x = args[0]

        if op == "Reshape":
            shape = [int(v) for v in args[1]]
            shape = [x.shape[k] if v == 0 else v for k, v in enumerate(shape)]
            out = x.reshape(shape)
        elif op == "Unsqueeze":
            axes = sorted(int(v) + (x.ndim + len(args[1]) if v < 0 else 0) for v in args[1])
            out = x
            for a in axes:
                out = np.expand_dims(out, a)
        elif op == "Squeeze":
            out = np.squeeze(x, axis=tuple(int(v) for v in args[1])) if len(args) > 1 and args[1] is not None else np.squeeze(x)
        elif op == "Transpose":
            out = np.transpose(x, attrs.get("perm"))
        elif op == "Concat":
            out = np.concatenate(args, axis=attrs["axis"])
        elif op == "Slice":
            axes = args[3] if len(args) > 3 else range(len(args[1]))
            index = [slice(None)] * x.ndim
            for s, e, a in zip(args[1], args[2], axes):
                index[int(a)] = slice(int(s), int(e))
            out = x[tuple(index)]
        elif op == "Pad":
            pads = [int(v) for v in args[1]]
            rank = x.ndim
            widths = [(pads[a], pads[a + rank]) for a in range(rank)]
            mode = attrs.get("mode", b"constant")
            mode = mode.decode() if isinstance(mode, bytes) else mode
            constant = float(args[2].reshape(-1)[0]) if len(args) > 2 and args[2] is not None else 0.0
            out = np.pad(x, widths, mode="reflect") if mode == "reflect" else np.pad(x, widths, constant_values=constant)
        elif op == "Shape":
            out = np.array(x.shape, dtype=np.int64)
        elif op == "Cast":
            out = x.astype(np.float32 if attrs.get("to", 1) == 1 else np.int64)
        elif op == "Conv":
            out = conv2d(x, args[1], args[2] if len(args) > 2 else None, attrs.get("pads", [0, 0, 0, 0]),
                         attrs.get("strides", [1, 1]))
        elif op in ("Neg", "Relu", "Sigmoid", "Sqrt", "Log"):
            with np.errstate(all="ignore"):
                out = {"Neg": lambda v: -v, "Relu": lambda v: np.maximum(v, 0),
                       "Sigmoid": lambda v: (1.0 / (np.exp(-v) + 1.0)), "Sqrt": np.sqrt, "Log": np.log}[op](x)
            out = out.astype(np.float32)
        elif op in ("Mul", "Add", "Sub", "Div"):
            with np.errstate(all="ignore"):
                out = {"Mul": np.multiply, "Add": np.add, "Sub": np.subtract, "Div": np.divide}[op](x, args[1])
        elif op == "Equal":
            out = (x.astype(np.float64) == args[1].astype(np.float64))
        elif op == "Where":
            out = np.where(x != 0, args[1], args[2]).astype(np.float32)
        elif op in ("ReduceSum", "ReduceMin", "ReduceMax"):
            axes = attrs.get("axes")
            if axes is None and len(args) > 1 and args[1] is not None:
                axes = [int(v) for v in args[1]]
            keep = bool(attrs.get("keepdims", 1))
            f = {"ReduceSum": np.sum, "ReduceMin": np.min, "ReduceMax": np.max}[op]
            out = f(x, axis=tuple(axes) if axes else None, keepdims=keep).astype(np.float32)
        else:
            raise SystemExit("onnx_numpy: unhandled op " + op)

        values[node.output[0]] = out

    return {o.name: values[o.name] for o in graph.output}


def main():
    model = onnx.load(sys.argv[1])
    graph_input = model.graph.input[0]
    dims = [d.dim_value if d.dim_value > 0 else 1 for d in graph_input.type.tensor_type.shape.dim]
    data = np.fromfile(sys.argv[2], dtype="<f4").reshape(dims)
    outputs = run(model, {graph_input.name: data})

    for index, output in enumerate(model.graph.output):
        outputs[output.name].astype("<f4").tofile("%s/%d.f32" % (sys.argv[3], index))


if __name__ == "__main__":
    main()
