// Runs an ONNX model with onnxruntime-node on raw float32 inputs (one or more of the given dims back to back, each a
// run of the model) and prints, as JSON, the milliseconds of each timed pass over all of them and the first input's
// outputs.
// node onnxruntime-window.js <model.onnx> <inputs.f32> <dims, comma separated> <threads> <passes>
'use strict';
const fs = require('fs');
const ort = require('onnxruntime-node');

(async () => {
    const [modelPath, inputPath, dimsText, threadsText, runsText] = process.argv.slice(2);
    const session = await ort.InferenceSession.create(modelPath, {
        intraOpNumThreads: Number(threadsText),
        interOpNumThreads: 1,
        executionMode: 'sequential',
        graphOptimizationLevel: 'all',
    });
    const bytes = fs.readFileSync(inputPath);
    const samples = new Float32Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    const dims = dimsText.split(',').map(Number);
    const size = dims.reduce((a, b) => a * b, 1);
    const feeds = [];

    for (let offset = 0; offset + size <= samples.length; offset += size)
        feeds.push({ [session.inputNames[0]]: new ort.Tensor('float32', samples.subarray(offset, offset + size), dims) });

    const first = await session.run(feeds[0]);
    const outputs = {};

    for (const name of session.outputNames)
        outputs[name] = Array.from(first[name].data);

    for (const feed of feeds) // warm-up
        await session.run(feed);

    const times = [];

    for (let k = 0; k < Number(runsText); ++k) {
        const start = process.hrtime.bigint();

        for (const feed of feeds)
            await session.run(feed);

        times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }

    process.stdout.write(JSON.stringify({ times, outputs }));
})().catch((error) => {
    process.stderr.write(String(error) + '\n');
    process.exit(1);
});
