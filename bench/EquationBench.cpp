#include <benchmark/benchmark.h>

#include "model/tools/equation/Equation.h"

#include <algorithm>
#include <string>

using namespace velmora::model;

// The equation window draws its notes after every keystroke and slider move, on the message thread: each preset
// through equationToNotes within an eighth of a 16.7 ms frame (2.1 ms), a 4,096-beat glide within one frame
// (16.7 ms), and the most costly equation, stopped by the whole call's budget, within 100 ms.

namespace
{
/** A preset's settings as the equation window applies it. */
EquationGen::Settings settingsOfPreset (const EquationGen::Preset& preset)
{
    EquationGen::Settings s;
    s.text = preset.text;
    s.a = preset.a;
    s.b = preset.b;
    s.xFrom = preset.xFrom;
    s.xTo = preset.xTo;
    s.beatsMapping = preset.beatsMapping;
    s.fitSpan = ! preset.beatsMapping;

    if (preset.beatsMapping)
    {
        s.semitonesPerY = 12.0;
        s.clipSemitones = std::max (s.clipSemitones, 60.0);
        s.lengthBeats = preset.lengthBeats > 0.0 ? preset.lengthBeats : s.lengthBeats;
        s.notesMode = preset.notesMode;
        s.snap = preset.notesMode ? 1 : 0;
    }

    return s;
}

void runSettings (benchmark::State& state, const EquationGen::Settings& settings)
{
    std::size_t notes = 0;

    for (auto _ : state)
    {
        const auto result = EquationGen::equationToNotes (settings);
        notes = result.notes.size();
        benchmark::DoNotOptimize (notes);
    }

    state.counters["notes"] = (double) notes;
}
} // namespace

static void equationPreset (benchmark::State& state)
{
    const auto& preset = EquationGen::equationPresets()[(std::size_t) state.range (0)];
    state.SetLabel (preset.name.toStdString());
    runSettings (state, settingsOfPreset (preset));
}
BENCHMARK (equationPreset)->DenseRange (0, 13)->Unit (benchmark::kMillisecond);

static void equationLongGlide (benchmark::State& state)
{
    // 0: the default sine, 1: a rhythm preset, each over 4,096 beats in Glide mode
    auto settings =
        state.range (0) == 0 ? EquationGen::Settings() : settingsOfPreset (EquationGen::equationPresets()[6]);
    settings.lengthBeats = 4096.0;
    settings.notesMode = false;
    runSettings (state, settings);
}
BENCHMARK (equationLongGlide)->ArgName ("sine|jersey")->DenseRange (0, 1)->Unit (benchmark::kMillisecond);

static void equationCappedWorstCase (benchmark::State& state)
{
    // Each definition doubles the work, so every sample spends its whole evaluation budget
    std::string text = "y = d30\nd1 = x + x\n";

    for (int i = 2; i <= 30; ++i)
        text += "d" + std::to_string (i) + " = d" + std::to_string (i - 1) + " + d" + std::to_string (i - 1) + "\n";

    EquationGen::Settings settings;
    settings.text = text;
    settings.notesMode = true;
    settings.stepBeats = 1.0 / 64.0;
    settings.lengthBeats = 4096.0;
    runSettings (state, settings);
}
BENCHMARK (equationCappedWorstCase)->Unit (benchmark::kMillisecond);
