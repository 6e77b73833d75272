/*
 * Tests the pitch model's path from audio to quantised note, onset and contour frames: resampling
 * to 22050 Hz, cutting the clip into windows, running the graph and stitching the windows' middle
 * frames together. The stitching tests use a small echo graph whose outputs can be worked out by
 * hand; the model tests load the built-in network and compare it with numpy. The loaded model is
 * shared state of the process, so a test that needs the real one registers it first.
 */
#include "engine/analysis/basicpitch/BuiltInModel.h"
#include "engine/analysis/basicpitch/ModelRunner.h"
#include "engine/analysis/basicpitch/Resample.h"
#include "engine/analysis/onnxlite/OnnxPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>

using namespace velmora::engine;

using namespace basicpitch;

namespace
{
// The runner finds the graph's outputs by these names, so they must match the ones echoModel gives
// its outputs.
const std::array<std::string, 3> names { "notes", "onsets", "contour" };

/** A stand-in model with the real one's interface: each output frame j of a window is the window's input
    sample j, spread over the bins (the notes output can be cut one frame short).
*/
onnxlite::Graph echoModel (int noteFrames = modelFramesPerWindow)
{
    using onnxlite::Tensor;
    onnxlite::Graph graph;
    graph.inputs = { "in" };
    graph.outputs = { "notes", "onsets", "contour" };

    // Makes the one-dimensional integer tensors that Slice takes for its bounds and axis. The
    // shape is read from v before the move, which leaves v without its values.
    auto ints = [] (std::vector<std::int64_t> v)
    {
        Tensor t;
        t.kind = Tensor::intKind;
        t.shape = { (std::int64_t) v.size() };
        t.ints = std::move (v);
        return t;
    };

    // Slice keeps positions 0 up to but not including the end along axis 1, the time axis of an
    // input shaped 1 x samples x 1. Each sample kept becomes one frame.
    graph.initializers["start"] = ints ({ 0 });
    graph.initializers["end172"] = ints ({ modelFramesPerWindow });
    graph.initializers["endNotes"] = ints ({ noteFrames });
    graph.initializers["axis"] = ints ({ 1 });
    // Multiplying 1 x frames x 1 by 1 x 1 x bins broadcasts to 1 x frames x bins. With the factors
    // filled with ones below, each bin of a frame holds that frame's sample unchanged.
    graph.initializers["keys"] = onnxlite::makeFloatTensor ({ 1, 1, keyBins });
    graph.initializers["bins"] = onnxlite::makeFloatTensor ({ 1, 1, contourBins });
    std::fill (graph.initializers["keys"].floats.begin(), graph.initializers["keys"].floats.end(), 1.0f);
    std::fill (graph.initializers["bins"].floats.begin(), graph.initializers["bins"].floats.end(), 1.0f);

    auto node = [] (std::string op, std::vector<std::string> in, std::string out)
    {
        onnxlite::Node n;
        n.opType = std::move (op);
        n.inputs = std::move (in);
        n.outputs = { std::move (out) };
        return n;
    };

    // The slices stand before the products that use them, as ONNX wants a node's inputs produced
    // by earlier nodes. The notes have a slice of their own so that they alone can be cut short.
    graph.nodes = { node ("Slice", { "in", "start", "end172", "axis" }, "head"),
                    node ("Slice", { "in", "start", "endNotes", "axis" }, "noteHead"),
                    node ("Mul", { "noteHead", "keys" }, "notes"), node ("Mul", { "head", "keys" }, "onsets"),
                    node ("Mul", { "head", "bins" }, "contour") };
    return graph;
}

std::vector<float> rampClip (size_t count)
{
    // A ramp from 0 to 0.999 that starts again every 1000 samples. Neighbouring samples differ by
    // about 66 steps after quantising to 16 bits, so a result taken from one sample too early or
    // late is noticed.
    std::vector<float> clip (count);

    for (size_t k = 0; k < count; ++k)
        clip[k] = (float) (k % 1000) / 1000.0f;

    return clip;
}
} // namespace

TEST (BasicPitchRunner, WindowsAndFramesFollowTheClipLength)
{
    struct Case
    {
        std::uint64_t samples;
        std::int32_t windows;
    };

    // 32324 samples are the most that one window serves; one more sample calls for a second. An
    // empty clip needs none.
    for (const auto& c : { Case { 0, 0 }, Case { 256, 1 }, Case { 32324, 1 }, Case { 32325, 2 }, Case { 220500, 7 } })
        EXPECT_EQ (windowCountFor (c.samples), c.windows) << c.samples;

    // The range 0 to 1 maps to 0 to 65535, rounded: 0.5 gives 32767.5 and so 32768. Values outside
    // are clamped, and a NaN counts as 0.
    EXPECT_EQ (quantiseProbability (0.5f), 32768);
    EXPECT_EQ (quantiseProbability (1.2f), 65535);
    EXPECT_EQ (quantiseProbability (-0.1f), 0);
    EXPECT_EQ (quantiseProbability (std::nanf ("")), 0);

    const auto model = echoModel();
    Posteriors posteriors;
    std::string error;
    // A frame covers 256 samples, so 255 is the longest clip that yields no frame at all.
    const std::vector<float> shortClip (255, 0.5f);
    EXPECT_FALSE (runModel (model, shortClip.data(), shortClip.size(), posteriors, error, nullptr, {}, 1, names));
    EXPECT_EQ (error, "clip too short");
}

TEST (BasicPitchRunner, StitchesEachWindowsMiddleFramesInOrder)
{
    const auto model = echoModel();
    const auto clip = rampClip (220500);
    Posteriors one, many;
    std::string error;
    std::atomic<int> calls { 0 };

    ASSERT_TRUE (runModel (
        model, clip.data(), clip.size(), one, error, nullptr, [&] (float) { ++calls; }, 1, names))
        << error;
    ASSERT_TRUE (runModel (model, clip.data(), clip.size(), many, error, nullptr, {}, 4, names)) << error;

    // 220500 / 256 is 861.3, and the partial frame at the end is dropped. The progress callback
    // comes once for each of the 7 windows.
    EXPECT_EQ (one.frames, 861);
    EXPECT_EQ (calls.load(), 7);
    // The number of threads must not change the result, so the windows have to land in their own
    // places whatever order they finish in.
    EXPECT_EQ (one.notes, many.notes);
    EXPECT_EQ (one.contour, many.contour);
    ASSERT_EQ (one.contour.size(), 861u * contourBins);

    // Frame f comes from the window and kept model frame whose audio starts nearest f * 256; in this stand-in
    // model frame 15 + i of window w echoes the window's input sample 15 + i.
    for (int f : { 0, 141, 142, 500, 852, 860 })
    {
        const auto source = sourceOfFrame (f, windowCountFor (clip.size()));
        // Turns the source back into a clip position. The window begins at window * windowHop in
        // the padded audio, leadingZeros earlier in the clip, and modelFrame counts from the first
        // kept frame, so the dropped edge is added. No factor of 256 appears because the echo uses
        // one sample per frame.
        const std::int64_t sample =
            (std::int64_t) source.window * windowHop - leadingZeros + droppedEdgeFrames + source.modelFrame;
        // A negative position lies in the zeros put before the clip, as for frame 0.
        const float expected = sample >= 0 ? clip[(size_t) sample] : 0.0f;
        EXPECT_EQ (one.notes[(size_t) f * keyBins + 5], quantiseProbability (expected)) << f;
        EXPECT_EQ (one.contour[(size_t) f * contourBins + 263], quantiseProbability (expected)) << f;
    }
}

TEST (BasicPitchRunner, FramesStayOnTheirAudioToTheEndOfLongClips)
{
    // Ten minutes at 22050 Hz: every frame's audio lies within half a frame of f * 256, the last one included
    // (laying the windows' frames end to end would drift 188 samples a window, 3 s after ten minutes).
    const std::uint64_t samples = 600 * 22050;
    const auto windows = windowCountFor (samples);
    const auto frames = (std::int64_t) (samples / 256);
    std::int64_t worst = 0;

    for (std::int64_t f = 0; f < frames; ++f)
    {
        const auto source = sourceOfFrame (f, windows);
        // The nearest frame must also exist: the window has to be one that is run, even at the end
        // of the clip, and the frame one of those kept from its middle.
        ASSERT_LT (source.window, windows);
        ASSERT_GE (source.modelFrame, 0);
        ASSERT_LT (source.modelFrame, framesTakenPerWindow);
        worst =
            std::max (worst, std::abs ((std::int64_t) source.window * windowHop + source.modelFrame * 256 - f * 256));
    }

    EXPECT_LE (worst, 128);
}

TEST (BasicPitchRunner, FailuresAndCancelStopTheRun)
{
    const auto clip = rampClip (100000);
    Posteriors posteriors;
    std::string error;

    // One frame short of the 172 expected, in the notes alone. The message has to name that
    // output, and the run must refuse it instead of reading past its end.
    const auto shortNotes = echoModel (171);
    EXPECT_FALSE (runModel (shortNotes, clip.data(), clip.size(), posteriors, error, nullptr, {}, 2, names));
    EXPECT_EQ (error, "model output notes has the wrong shape");

    // Raised before the run begins, so the result does not depend on how fast the windows are
    // computed.
    std::atomic<std::uint8_t> cancel { 1 };
    error.clear();
    EXPECT_FALSE (runModel (echoModel(), clip.data(), clip.size(), posteriors, error, &cancel, {}, 2, names));
    EXPECT_EQ (error, "cancelled");

    // A graph without nodes stands for a model that was never loaded and is refused before any
    // window runs.
    onnxlite::Graph unloaded;
    EXPECT_FALSE (runModel (unloaded, clip.data(), clip.size(), posteriors, error, nullptr, {}, 1, names));
    EXPECT_EQ (error, "model not loaded");
}

TEST (BasicPitchModel, TheRegistryLoadsOnceAndRemembersAFailure)
{
    std::string error;
    // Registering no bytes puts the registry in the state of a build without a model, whatever an
    // earlier test left there.
    registerModelBytes (nullptr, 0);
    EXPECT_EQ (loadModel (error), nullptr);
    EXPECT_EQ (error, "the polyphonic model is not in this build");

    static const std::uint8_t garbage[] = { 0x3a, 0x05, 0x0a };
    registerModelBytes (garbage, sizeof (garbage));
    EXPECT_EQ (loadModel (error), nullptr);
    EXPECT_EQ (error, "the polyphonic model failed to load: not an ONNX model");
    registerModelBytes (garbage, sizeof (garbage));
    // Cleared so that the message checked below must come from this call: a remembered failure has
    // to report its reason each time.
    error.clear();
    EXPECT_EQ (loadModel (error), nullptr);
    EXPECT_EQ (error, "the polyphonic model failed to load: not an ONNX model");

    // New bytes must replace the remembered failure; otherwise the loads below would still return
    // null.
    ASSERT_TRUE (registerBuiltInModel());
    ASSERT_GT (builtInModelSize(), 100000u);
    std::shared_ptr<onnxlite::Graph> first, second;
    std::thread other (
        [&]
        {
            // This thread has its own error string, since sharing one with the main thread would
            // be a data race. The join below comes before second is read for the same reason.
            std::string e;
            second = loadModel (e);
        });
    first = loadModel (error);
    other.join();

    ASSERT_NE (first, nullptr) << error;
    // Compares the pointers, not the contents: both callers must hold the same graph, loaded once,
    // even when they ask at the same time.
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->inputs, (std::vector<std::string> { "serving_default_input_2:0" }));
    EXPECT_EQ (first->outputs, (std::vector<std::string> { "StatefulPartitionedCall:2", "StatefulPartitionedCall:1",
                                                           "StatefulPartitionedCall:0" }));
}

// Our engine on the built-in model agrees with a numpy evaluation of the same ONNX file on a two-tone window.
TEST (BasicPitchModel, TheEngineMatchesANumpyEvaluationOfTheModel)
{
    const auto onnxFile = testsupport::buildFolder().getChildFile ("generated/basic-pitch.onnx");
    const juce::File evaluator = testsupport::sourceFolder().getChildFile ("scripts/basic-pitch/onnx_numpy.py");

    // The import is tried first, so a machine without these Python packages skips the comparison
    // instead of failing it.
    if (system ("/usr/bin/python3 -c 'import onnx, numpy' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-onnx and python3-numpy are installed by scripts/setup.sh";

    ASSERT_TRUE (onnxFile.existsAsFile());
    std::vector<float> window ((size_t) windowInputSamples);

    // A 220 Hz tone fills the window and a second tone joins after sample 20000, about 0.9 s in,
    // so the comparison covers an onset in the middle as well as steady sound.
    for (size_t k = 0; k < window.size(); ++k)
        window[k] = (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * (double) k / 22050.0)
                             + (k > 20000 ? 0.2 * std::sin (2.0 * M_PI * 659.26 * (double) k / 22050.0) : 0.0));

    testsupport::TemporaryFolder temp;
    const auto input = temp.folder.getChildFile ("in.f32");
    input.replaceWithData (window.data(), window.size() * sizeof (float));

    juce::ChildProcess python;
    ASSERT_TRUE (
        python.start (juce::StringArray { "/usr/bin/python3", evaluator.getFullPathName(), onnxFile.getFullPathName(),
                                          input.getFullPathName(), temp.folder.getFullPathName() }));
    // Reading to the end drains the pipe, so the script cannot block on a full one, and waits for
    // its output to close before the exit code is asked for.
    const auto log = python.readAllProcessOutput();
    ASSERT_EQ (python.getExitCode(), 0u) << log;

    std::string error;
    // Needed even though another test registers the model too: this one may run alone or in
    // another order.
    registerBuiltInModel();
    const auto graph = loadModel (error);
    ASSERT_NE (graph, nullptr) << error;

    std::map<std::string, onnxlite::Tensor> inputs, outputs, outputsOnFour;
    inputs[graph->inputs[0]] = onnxlite::makeFloatTensor ({ 1, windowInputSamples, 1 });
    inputs[graph->inputs[0]].floats = window;
    ASSERT_TRUE (graph->run (inputs, outputs, error, nullptr)) << error;

    // The run's threads share the operators' work without changing a single output.
    onnxlite::followMachineLoad (false);
    const bool ranOnFour = graph->run (inputs, outputsOnFour, error, nullptr, 4);
    // Turned back on before the assertion, because a failed ASSERT leaves the test at once and the
    // setting would stay off for later tests.
    onnxlite::followMachineLoad (true);
    ASSERT_TRUE (ranOnFour) << error;

    for (const auto& name : graph->outputs)
        EXPECT_EQ (outputsOnFour.at (name).floats, outputs.at (name).floats) << name;

    for (size_t k = 0; k < graph->outputs.size(); ++k)
    {
        juce::MemoryBlock reference;
        // The script names its results by position, so 0.f32 belongs to the first entry of
        // graph->outputs.
        ASSERT_TRUE (temp.folder.getChildFile (juce::String ((int) k) + ".f32").loadFileAsData (reference));
        const auto& ours = outputs.at (graph->outputs[k]).floats;
        // The sizes must agree before the values are compared, since the loop below indexes the
        // reference by our length.
        ASSERT_EQ (ours.size() * sizeof (float), reference.getSize()) << graph->outputs[k];
        const auto* theirs = static_cast<const float*> (reference.getData());
        float worst = 0.0f;

        for (size_t e = 0; e < ours.size(); ++e)
            worst = std::max (worst, std::abs (ours[e] - theirs[e]));

        EXPECT_LT (worst, 1e-4f) << graph->outputs[k];
    }
}

TEST (BasicPitchResample, ConvertsToTheModelsRate)
{
    const std::vector<float> ones (44100, 1.0f);

    struct Case
    {
        double rate;
        size_t in, out;
    };

    // One second at each rate gives 22050 samples, whether the rate goes down or up. A single
    // sample at 44100 Hz would make half a sample, which rounds down to none.
    for (const auto& c : { Case { 44100.0, 44100, 22050 }, Case { 48000.0, 48000, 22050 },
                           Case { 16000.0, 16000, 22050 }, Case { 44100.0, 1, 0 } })
    {
        const std::vector<float> input (c.in, 1.0f);
        const auto out = resampleTo22050 (input.data(), input.size(), c.rate, nullptr);
        ASSERT_EQ (out.size(), c.out) << c.rate;

        // Keeps the empty result of the last case away from front() and the middle index.
        if (out.size() > 2000)
        {
            EXPECT_NEAR (out[out.size() / 2], 1.0f, 2e-3f) << c.rate;
            EXPECT_LT (out.front(), out[out.size() / 2] - 0.01f) << c.rate; // part of the kernel falls before the clip
        }
    }

    // 22050 Hz comes back sample for sample; a raised cancel byte gives nothing.
    const auto same = resampleTo22050 (ones.data(), 1000, 22050.0, nullptr);
    EXPECT_EQ (same, std::vector<float> (ones.begin(), ones.begin() + 1000));
    std::atomic<std::uint8_t> cancel { 1 };
    // Cancelling returns an empty vector and not the part converted so far, so callers can tell it
    // by the size.
    EXPECT_TRUE (resampleTo22050 (ones.data(), ones.size(), 44100.0, &cancel).empty());

    // A 1 kHz tone keeps its level; one at 15 kHz, above the new band, is removed.
    for (const auto& [hz, gain] : { std::pair { 1000.0, 1.0 }, std::pair { 15000.0, 0.0 } })
    {
        std::vector<float> tone (44100);

        for (size_t k = 0; k < tone.size(); ++k)
            tone[k] = (float) std::sin (2.0 * M_PI * hz * (double) k / 44100.0);

        const auto out = resampleTo22050 (tone.data(), tone.size(), 44100.0, nullptr);
        double sum = 0.0;

        // Leaves out both ends, where the kernel reaches beyond the clip, and measures 12000
        // samples. A full-level sine has an RMS of 0.707. Without filtering, 15 kHz would fold
        // down to 22050 - 15000 = 7050 Hz and keep its level instead of falling to 0.
        for (size_t k = 5000; k < 17000; ++k)
            sum += (double) out[k] * out[k];

        EXPECT_NEAR (std::sqrt (sum / 12000.0), gain / std::sqrt (2.0), 0.01) << hz;
    }
}
