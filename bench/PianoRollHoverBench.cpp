#include <benchmark/benchmark.h>

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteSequence.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollModifierTip.h"

using namespace velmora::ui;

// One pointer move through the hover walk over a 1400 x 850 roll showing 5,000 notes, with the pointer
// sweeping across notes, edges and empty rows under the Pencil (the longest walk).

namespace
{
void BM_RollHoverMove (benchmark::State& state)
{
    NoteSequence store;

    // 5,000 short notes packed into the visible rows and beats
    for (int i = 0; i < 5000; ++i)
        NoteEdits::addNoteAt (store, 50 + i % 30, (i / 30) * 0.1, 0.08);

    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.getDocument().syncNotesFromStore();

    std::vector<juce::MouseEvent> moves;
    const auto now = juce::Time::getCurrentTime();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();

    for (int i = 0; i < 64; ++i)
    {
        const juce::Point<float> pos (100.0f + (float) (i * 19 % 1280), 120.0f + (float) (i * 37 % 700));
        moves.emplace_back (source, pos, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, pos,
                            now, 1, false);
    }

    size_t i = 0;

    for (auto _ : state)
    {
        roll.hoverMove (moves[i]);
        i = (i + 1) % moves.size();
    }
}
} // namespace

BENCHMARK (BM_RollHoverMove)->Unit (benchmark::kMicrosecond);

//==============================================================================
// The modifier tip: rebuilt on every pointer move and poll tick, and drawn in a 1400 x 850 frame
namespace
{
struct ModTipBenchServices final : RollCanvasServices
{
    void repaintCanvas() override {}
    void repaintCanvasArea (juce::Rectangle<int>) override {}
    void setCanvasCursor (const juce::MouseCursor&) override {}
    void showStatusMessage (const juce::String&, int) override {}
    void showToast (const juce::String&, const juce::String&, float) override {}
};

RollModifierTip::Situation modTipBenchSituation (juce::Point<float> pointer)
{
    RollModifierTip::Situation s;
    s.heldModifiers = RollModifierTip::ctrlBit;
    s.pointerOverRoll = true;
    s.inNoteArea = true;
    s.pointer = pointer;
    return s;
}

// One pointer move with Ctrl held: the lines stay, the anchor moves, the old and new areas are repainted
void BM_RollModifierTipMove (benchmark::State& state)
{
    ModTipBenchServices services;
    RollModifierTip tip (services, [] { return RollModifierTip::Geometry { 1400.0f, 850.0f, 1.0f }; });
    double now = 0.0;
    int i = 0;

    for (auto _ : state)
    {
        now += 16.0;
        tip.updateModifierTip (modTipBenchSituation ({ 100.0f + (float) (i * 19 % 1200), 300.0f }), now);
        tip.tickModifierTip (now);
        i = (i + 1) % 64;
    }
}

// The tip drawn over a 1400 x 850 frame
void BM_RollModifierTipPaint (benchmark::State& state)
{
    ModTipBenchServices services;
    RollModifierTip tip (services, [] { return RollModifierTip::Geometry { 1400.0f, 850.0f, 1.0f }; });
    tip.updateModifierTip (modTipBenchSituation ({ 700.0f, 400.0f }), 0.0);
    juce::Image frame (juce::Image::ARGB, 1400, 850, true);
    juce::Graphics g (frame);

    for (auto _ : state)
        tip.drawModifierTip (g, 1000.0);
}
} // namespace

BENCHMARK (BM_RollModifierTipMove)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollModifierTipPaint)->Unit (benchmark::kMicrosecond);
