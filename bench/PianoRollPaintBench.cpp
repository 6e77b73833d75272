#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchRollHost.h"
#include "engine/settings/AppSettings.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "support/BenchRollNotes.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/extensions/RollScriptedRun.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollImageOverlay.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPaintTrace.h"
#include "ui/roll/playback/RollPerfRecords.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackBar.h"
#include "ui/roll/playback/RollVoiceTrace.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

using namespace velmora::ui;

// Full frames of the piano roll painted into an image, as the host's window would get them.

namespace
{
/** A dense, readable page: 80 rows from pitch 119 down, each holding a note on every beat (0.75 beats long)
    over the 64 beats in view, count notes in all; every other one bends by up to two semitones.
*/
void fillDensePage (NoteSequence& sequence, int count)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);
    juce::Random random (11);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.pitch = 119 - i / 63;
        note.start = (double) (i % 63);
        note.length = 0.75;
        note.velocity = 40 + random.nextInt (88);

        if (i % 2 == 1)
        {
            const double bend = (random.nextInt (9) - 4) * 0.5;
            note.pitchPoints = { { 0.0, 0.0 }, { 0.5, bend * 0.5, -0.1, 0.0, 0.1, 0.0 }, { 1.0, bend } };
        }

        notes.push_back (std::move (note));
    }

    sequence.setNotes (std::move (notes));
}

enum class Pictures
{
    kept, ///< note pictures kept from frame to frame (the usual case: nothing changed)
    recomposed, ///< pictures kept, the note layer composed from them on every frame (as when a hover moves)
    firstFrame, ///< every frame paints every picture anew (after a zoom or a theme change)
    none ///< every note painted directly
};

/** bentEvery < 0: the dense page of fillDensePage. Every selectEvery-th note is selected (0: none). The frame is
    an image of the given format: ARGB, or RGB as the framework's window of an opaque editor on Linux paints into.
*/
void paintFrames (benchmark::State& state, int noteCount, int bentEvery, int width, int height, Pictures pictures,
                  int selectEvery = 5, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    NoteSequence sequence;

    if (bentEvery < 0)
        fillDensePage (sequence, noteCount);
    else
        fillBenchRollNotes (sequence, noteCount, bentEvery);

    PianoRollEditor roll (sequence);
    roll.setSize (width, height);

    if (bentEvery < 0)
        roll.getViewMoves().setView (0.0f, 8.0f, 1.0f, 1.6f); // 64 beats and 80 rows from pitch 119 down
    else
        roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f); // 32 beats and 40 rows from pitch 85 down
    roll.getPaintPass().getNotePictures().setEnabled (pictures != Pictures::none);

    for (const auto& note : roll.getWorkingCopy().notes)
        if (selectEvery > 0 && note.id % selectEvery == 0)
            roll.getSelection().selectNote (note.id);

    juce::Image image (format, width, height, true);

    // Frames before timing fill the pictures (each frame paints a limited number of new ones)
    for (int i = 0; i < 40 && (pictures == Pictures::kept || pictures == Pictures::recomposed); ++i)
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);

        if (i > 0 && roll.getPaintPass().getNotePictures().getCache().getPaintsThisFrame() == 0)
            break;
    }

    for (auto _ : state)
    {
        if (pictures == Pictures::firstFrame)
        {
            state.PauseTiming();
            roll.getPaintPass().getNotePictures().setEnabled (false);
            roll.getPaintPass().getNotePictures().setEnabled (true);
            state.ResumeTiming();
        }
        else if (pictures == Pictures::recomposed)
        {
            roll.getPaintPass().getNotePictures().forgetKeptLayer();
        }

        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.counters["pictures"] = (double) roll.getPaintPass().getNotePictures().getCache().size();
    state.counters["pictureMB"] =
        (double) roll.getPaintPass().getNotePictures().getCache().getBytesUsed() / (1024.0 * 1024.0);
    state.SetItemsProcessed (state.iterations());
}
} // namespace

static void BM_PaintRollWithThousandNotes (benchmark::State& state)
{
    paintFrames (state, 1000, 0, 1400, 800, Pictures::kept);
}
BENCHMARK (BM_PaintRollWithThousandNotes)->Unit (benchmark::kMillisecond);

static void BM_PaintEmptyRoll (benchmark::State& state) { paintFrames (state, 0, 0, 1400, 800, Pictures::kept); }
BENCHMARK (BM_PaintEmptyRoll)->Unit (benchmark::kMillisecond);

// The roll's frame target: 1400 x 850 with 5,000 visible notes, half of them bent, a fifth selected.
static void BM_PaintRollFiveThousandVisible (benchmark::State& state)
{
    paintFrames (state, 5000, -1, 1400, 850, Pictures::kept);
}
BENCHMARK (BM_PaintRollFiveThousandVisible)->Unit (benchmark::kMillisecond);

// The Design modal's own frame cost over a 1400 x 850 roll (its goal: 3 ms with its preview), per tab and scale
static void BM_PaintDesignModal (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll.getPanels().getDesignModal().setDesignTab ((int) state.range (0));
    roll.getPanels().getDesignModal().getState().designColourId = 0; // the colour editor's rows are drawn too

    const float scale = (float) state.range (1);
    juce::Image image (juce::Image::ARGB, (int) (1400 * scale), (int) (850 * scale), true);
    const auto bounds = roll.getLocalBounds().toFloat();

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        roll.getPanels().getDesignModal().drawDesignModal (g, bounds, scale, { -1.0e6f, -1.0e6f });
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
    state.counters["stillImagePaints"] = (double) roll.getPanels().getDesignModal().getFrameLayer().getRenderCount();
    state.counters["panelH"] = (double) roll.getPanels().getDesignModal().getState().areas.panel.getHeight();
}
BENCHMARK (BM_PaintDesignModal)
    ->Args ({ 0, 1 })
    ->Args ({ 0, 2 })
    ->Args ({ 1, 1 })
    ->Args ({ 1, 2 })
    ->Args ({ 2, 2 })
    ->Args ({ 3, 2 })
    ->Unit (benchmark::kMillisecond);

// The record-arm card (with its pill) and the Recording card over a 1400 x 850 roll, per scale (their goal: 1 ms);
// card 2 is the Recording card's frame while the heartbeat repaints only its MIDI source card
static void BM_PaintRecordCards (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    const bool recording = state.range (0) >= 1, statusOnly = state.range (0) == 2;
    const float scale = (float) state.range (1);
    juce::Image image (juce::Image::ARGB, (int) (1400 * scale), (int) (850 * scale), true);
    const auto bounds = roll.getLocalBounds().toFloat();
    const juce::Colour accent (0xff38bdf8), play (0xff22c55e);
    auto& arms = roll.getPanels().getRecordArmPanel();
    arms.recArmPanelOpen = true;
    const std::vector<CCAutomationLane> lanes (3);
    const RollRecordPanel::Source source;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        if (recording)
        {
            const auto status = roll.getPanels().getRecordPanel().getAreas().midiStatus;

            if (statusOnly && ! status.isEmpty())
                g.reduceClipRegion (status.expanded (2.0f).getSmallestIntegerContainer());

            roll.getPanels().getRecordPanel().drawMpeRecordModal (g, bounds, source, accent, play, { -1.0e6f, -1.0e6f },
                                                                  scale);
        }
        else
        {
            arms.drawRecArmPill (g, true, 1400.0f, 88.0f, 0.0);
            arms.drawRecArmPanel (g, lanes, true, 46.0f, 1400.0f, accent, { -1.0e6f, -1.0e6f }, scale);
        }

        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
    // Frames that change nothing blit the kept images: these count the paints into them
    state.counters["stillImagePaints"] =
        (double) (recording ? roll.getPanels().getRecordPanel().getCardLayer().getRenderCount()
                            : arms.getPillLayer().getRenderCount() + arms.getCardLayer().getRenderCount());
}
BENCHMARK (BM_PaintRecordCards)
    ->Args ({ 0, 1 })
    ->Args ({ 0, 2 })
    ->Args ({ 1, 1 })
    ->Args ({ 1, 2 })
    ->Args ({ 2, 1 })
    ->Args ({ 2, 2 })
    ->Unit (benchmark::kMillisecond);

// The floor under the Recording card: the one translucent fill that dims a 1400 x 850 roll, per scale (every
// pixel of the roll is blended once, by this fill or by the card's kept image)
static void BM_PaintRollDimming (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, (int) (1400 * scale), (int) (850 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (juce::Colour (0xcc0a0f1a));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 1400.0f, 850.0f));
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintRollDimming)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The same frames in an opaque window's pixel format
static void BM_PaintEmptyRollOpaqueWindow (benchmark::State& state)
{
    paintFrames (state, 0, 0, 1400, 800, Pictures::kept, 5, juce::Image::RGB);
}
BENCHMARK (BM_PaintEmptyRollOpaqueWindow)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandVisibleOpaqueWindow (benchmark::State& state)
{
    paintFrames (state, 5000, -1, 1400, 850, Pictures::kept, 5, juce::Image::RGB);
}
BENCHMARK (BM_PaintRollFiveThousandVisibleOpaqueWindow)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandVisibleNoneSelected (benchmark::State& state)
{
    paintFrames (state, 5000, -1, 1400, 850, Pictures::kept, 0);
}
BENCHMARK (BM_PaintRollFiveThousandVisibleNoneSelected)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandVisibleRecomposed (benchmark::State& state)
{
    paintFrames (state, 5000, -1, 1400, 850, Pictures::recomposed);
}
BENCHMARK (BM_PaintRollFiveThousandVisibleRecomposed)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandVisibleFirstFrame (benchmark::State& state)
{
    paintFrames (state, 5000, -1, 1400, 850, Pictures::firstFrame);
}
BENCHMARK (BM_PaintRollFiveThousandVisibleFirstFrame)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandVisibleDirect (benchmark::State& state)
{
    paintFrames (state, 5000, -1, 1400, 850, Pictures::none);
}
BENCHMARK (BM_PaintRollFiveThousandVisibleDirect)->Unit (benchmark::kMillisecond);

// A pile: 5,000 notes over 32 beats and 36 rows, about four deep, most of them duplicates of another.
static void BM_PaintRollFiveThousandHalfBent (benchmark::State& state)
{
    paintFrames (state, 5000, 2, 1400, 850, Pictures::kept);
}
BENCHMARK (BM_PaintRollFiveThousandHalfBent)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandHalfBentRecomposed (benchmark::State& state)
{
    paintFrames (state, 5000, 2, 1400, 850, Pictures::recomposed);
}
BENCHMARK (BM_PaintRollFiveThousandHalfBentRecomposed)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandHalfBentFirstFrame (benchmark::State& state)
{
    paintFrames (state, 5000, 2, 1400, 850, Pictures::firstFrame);
}
BENCHMARK (BM_PaintRollFiveThousandHalfBentFirstFrame)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFiveThousandHalfBentDirect (benchmark::State& state)
{
    paintFrames (state, 5000, 2, 1400, 850, Pictures::none);
}
BENCHMARK (BM_PaintRollFiveThousandHalfBentDirect)->Unit (benchmark::kMillisecond);

// The quick action rail at 1400 x 850, drawn from its image (the usual frame) and straight (while a flyout moves).
static void paintRail (benchmark::State& state, bool cached)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    auto& rail = roll.getPaintPass().getCanvasChrome().getQuickActionRail();
    const auto context = roll.getPaintPass().getCanvasChrome().makeQuickActionRailContext();

    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics g (image);
        rail.draw (g, roll.getViewport(), context);
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (cached)
            rail.draw (g, roll.getViewport(), context);
        else
            rail.paintQuickActionRail (g, roll.getViewport(), context);

        benchmark::ClobberMemory();
    }

    state.counters["renders"] = (double) rail.getCacheRenderCount();
    state.SetItemsProcessed (state.iterations());
}

static void BM_PaintQuickActionRailCached (benchmark::State& state) { paintRail (state, true); }
BENCHMARK (BM_PaintQuickActionRailCached)->Unit (benchmark::kMicrosecond);

static void BM_PaintQuickActionRailDirect (benchmark::State& state) { paintRail (state, false); }
BENCHMARK (BM_PaintQuickActionRailDirect)->Unit (benchmark::kMicrosecond);

// The STATES card of 8 states over 5,000 notes at 1400 x 850, a frame where nothing changed (goal: at most 0.5 ms,
// 3 % of a 16.7 ms frame): the panel is blitted from its kept picture.
static void BM_PaintStatesCardEightStates (benchmark::State& state)
{
    NoteSequence sequence;
    NoteSequence::NoteList notes;

    for (int i = 0; i < 5000; ++i)
    {
        NoteData n;
        n.pitch = 36 + i % 48;
        n.start = (double) i * 0.25;
        n.length = 0.25;
        notes.push_back (n);
    }

    sequence.setNotes (notes);

    for (int i = 0; i < 8; ++i)
        NoteEdits::logState (sequence, {});

    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getPointerRouter().getHeaderStripPresses().statesPanelOpen = true;
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        roll.getPanels().getStates().drawStatesPanel (g);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintStatesCardEightStates)->Unit (benchmark::kMicrosecond);

// The open Note Design card over 5,000 notes at 1400 x 850 (goal: it adds at most 2 ms to a frame): the
// "drawColorPicker" layer alone, on the Colour tab with colour by expression (its longest page; argument 0)
// and on the Shape tab (argument 1), at the UI scale of the argument's second value, kept as an image (third value
// 1) or drawn directly every frame (0).
static void BM_PaintNoteDesignCard (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 5000, 4);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    const int id = roll.getWorkingCopy().notes.front().id;
    {
        const NoteEdits::Scope scope (sequence);
        scope.editNote (id,
                        [] (NoteData& n)
                        {
                            n.customColours = true;
                            n.exprColourSource = 3;
                            n.exprGradientIndex = 3;
                            return true;
                        });
    }
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    roll.getPanels().getNoteDesign().getState().designTab = (int) state.range (0);
    roll.getPanels().getNoteDesign().getState().designPitchGlobal = true;
    roll.getPanels().getNoteDesignPresses().getPainter().getCardLayer().setImageEnabled (state.range (2) != 0);
    const float scale = (float) state.range (1);
    juce::Image image (juce::Image::ARGB, (int) (1400 * scale), (int) (850 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        roll.getPanels().getNoteDesignPresses().paint (g, roll.getLocalBounds().toFloat(), { -1.0e6f, -1.0e6f });
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintNoteDesignCard)
    ->Args ({ 0, 1, 1 })
    ->Args ({ 1, 1, 1 })
    ->Args ({ 0, 2, 1 })
    ->Args ({ 1, 2, 1 })
    ->Args ({ 0, 2, 0 })
    ->Unit (benchmark::kMillisecond);

// Every chrome widget of this file's roll in one frame: tool buttons, link badges, rail (cached), repeat span and
// mode pills, with a fifth of 200 notes selected, linked and attached.
static void BM_PaintRollChromeWidgets (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 200, 3);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f);

    for (const auto& note : roll.getWorkingCopy().notes)
        if (note.id % 5 == 0)
            roll.getSelection().selectNote (note.id);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    // The widgets' own layers of the paint pass
    const auto layer = [&roll] (const char* name)
    {
        for (const auto& entry : roll.getPaintPass().getLayers().getLayers())
            if (juce::String (entry.name) == name)
                return entry.paint;

        return RollLayerList<PianoRollEditor>::Painter {};
    };
    const auto linkBadges = layer ("link badges");
    const auto rail = layer ("drawQuickActionBar");
    const auto pills = layer ("drawModePills");

    const auto frame = [&]
    {
        juce::Graphics g (image);
        roll.getPaintPass().getCanvasChrome().drawToolIcons (g);
        linkBadges (roll, g);
        rail (roll, g);
        roll.getPointerRouter().getRepeatSpan().drawRepeatSpan (g);
        pills (roll, g);
    };

    for (int i = 0; i < 3; ++i)
        frame();

    for (auto _ : state)
    {
        frame();
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintRollChromeWidgets)->Unit (benchmark::kMicrosecond);

// One frame of the User Preferences window over a 1400 x 850 roll (its measure and draw passes), one page per
// argument: the goal is at most 3 ms. The window's still layer is blitted from its image; the "Direct" variant
// paints it every frame, as a frame does whose layer changed (a slider drag, a toggled row) or at 150 %.
static void runPreferencesFrame (benchmark::State& state, bool keptLayer)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    getAppSettings().setInt ("prefsTab2", (int) state.range (0), false);
    roll.getPanels().getPreferences().folderOpener = [] (const juce::File&) {};
    roll.getPanels().getPreferences().getBackdropLayer().setImageEnabled (keptLayer);
    roll.getPanels().getPreferences().open();

    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    const auto frame = [&]
    {
        juce::Graphics g (image);
        roll.getPanels().getPreferences().drawPreferencesModal (g);
    };

    for (int i = 0; i < 3; ++i)
        frame();

    for (auto _ : state)
    {
        frame();
        benchmark::ClobberMemory();
    }

    roll.getPanels().getPreferences().close();
    getAppSettings().setInt ("prefsTab2", 0, false);
    state.SetItemsProcessed (state.iterations());
}

static void BM_PaintPreferencesFrame (benchmark::State& state) { runPreferencesFrame (state, true); }
BENCHMARK (BM_PaintPreferencesFrame)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);

static void BM_PaintPreferencesFrameDirect (benchmark::State& state) { runPreferencesFrame (state, false); }
BENCHMARK (BM_PaintPreferencesFrameDirect)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);

// A mouse move while the User Preferences window is open repaints the whole roll: 5,000 notes under the window's
// backdrop, 1400 x 850 (the goal is at most 8 ms).
static void BM_PaintRollUnderPreferences (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 5000, 0);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f);
    getAppSettings().setInt ("prefsTab2", 1, false);
    roll.getPanels().getPreferences().open();

    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    const auto frame = [&]
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);
    };

    for (int i = 0; i < 40; ++i)
        frame();

    for (auto _ : state)
    {
        frame();
        benchmark::ClobberMemory();
    }

    roll.getPanels().getPreferences().close();
    getAppSettings().setInt ("prefsTab2", 0, false);
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintRollUnderPreferences)->Unit (benchmark::kMillisecond);

// The chrome's share of a full frame at 1400 x 850: the whole frame, and the header chrome, cursor, keys and
// navigation layers alone (what the chrome adds to the frame).
namespace
{
bool isChromeLayer (const char* name)
{
    for (const char* chrome : { "drawBeatNumbers", "drawPlaybackBar", "drawToolIcons", "drawTimelineBar", "drawNavBar",
                                "drawQuickActionBar", "drawRepeatSpan", "link badges", "drawModePills",
                                "drawPlaybackCursor", "drawPianoKeys", "key pitch ticks", "drawNavPopup" })
        if (juce::String (name) == chrome)
            return true;

    return false;
}

void paintFramesWithChrome (benchmark::State& state, bool wholeFrame)
{
    NoteSequence sequence;
    fillDensePage (sequence, 5000);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (-2.0f, 8.0f, 1.0f,
                                 1.6f); // 64 beats from before bar 1: every apron and ruler label shows
    roll.getPlayback().setLoop (true, 8.0, 24.0);
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (12.5);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (int i = 0; i < 40; ++i)
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);

        if (i > 0 && roll.getPaintPass().getNotePictures().getCache().getPaintsThisFrame() == 0)
            break;
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (wholeFrame)
        {
            roll.paintEntireComponent (g, true);
        }
        else
        {
            for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
                if (isChromeLayer (layer.name))
                    layer.paint (roll, g);
        }

        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
} // namespace

static void BM_PaintRollFullFrameWithChrome (benchmark::State& state) { paintFramesWithChrome (state, true); }
BENCHMARK (BM_PaintRollFullFrameWithChrome)->Unit (benchmark::kMillisecond);

static void BM_PaintRollChromeLayersOnly (benchmark::State& state) { paintFramesWithChrome (state, false); }
BENCHMARK (BM_PaintRollChromeLayersOnly)->Unit (benchmark::kMillisecond);

//==============================================================================
// The paint trace: the cost of a frame's steps while the performance trace times them (40 layer names), and of
// the timed input step around a pointer event
namespace
{
/** The roll the trace reports on: a bare component and the parts its report heading reads. */
struct BenchProbeRoll
{
    juce::Component component;
    RollViewport viewport;
    RollExpressionPanel exprPanel;
    RollQuickActionRail quickActionRail;
};

/** A processor side whose performance-trace switch the benchmark sets. */
struct PaintTraceBenchHost final : benchsupport::BenchRollHost
{
    bool isPerfTraceOn() const override { return traceOn; }
    bool traceOn = false;
};

const std::array<std::array<char, 12>, 40>& benchStepLabels()
{
    static const auto labels = []
    {
        std::array<std::array<char, 12>, 40> made {};

        for (size_t i = 0; i < made.size(); ++i)
            std::snprintf (made[i].data(), made[i].size(), "layer %d", (int) i);

        return made;
    }();
    return labels;
}
} // namespace

static void BM_PaintTraceFrameStepsWhileTiming (benchmark::State& state)
{
    RollPerfRecords perf;
    perf.recording = true;
    BenchProbeRoll probeRoll;
    RollHost* const noHost = nullptr;
    RollPaintTrace trace (perf, probeRoll.component, probeRoll.viewport, probeRoll.exprPanel, probeRoll.quickActionRail,
                          noHost);

    for (auto _ : state)
    {
        trace.beginPaintSteps (true, false);

        for (const auto& label : benchStepLabels())
            trace.tracePaintStep (label.data());
    }

    benchmark::DoNotOptimize (perf.steps.data());
}
BENCHMARK (BM_PaintTraceFrameStepsWhileTiming)->Unit (benchmark::kMicrosecond);

static void BM_PaintTraceInputScope (benchmark::State& state)
{
    RollPerfRecords perf;
    BenchProbeRoll probeRoll;
    PaintTraceBenchHost processor;
    processor.traceOn = state.range (0) != 0;
    RollHost* const host = &processor;
    RollPaintTrace trace (perf, probeRoll.component, probeRoll.viewport, probeRoll.exprPanel, probeRoll.quickActionRail,
                          host);

    for (auto _ : state)
    {
        RollPerfScope timed (trace, rollsteps::mouseMove);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintTraceInputScope)->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond);

//==============================================================================
// Pitch-point labels and channel badges over the 1400 x 850 frame of 5,000 notes: what the two add to a frame
// (goal: 1 ms together). Every tenth note has its own channel (500 badges); the points of labelledNotes bent notes
// are selected (3 points each, merged where they name the same pitch).
#include "ui/roll/paint/RollChannelBadges.h"
#include "ui/roll/paint/RollPointLabels.h"

namespace
{
void paintLabelsAndBadges (benchmark::State& state, bool labels, bool badges, int labelledNotes = 3)
{
    NoteSequence sequence;
    fillDensePage (sequence, 5000);
    auto notes = sequence.copyNotes();

    for (size_t i = 0; i < notes.size(); i += 10)
        notes[i].channel = 1 + (int) (i / 10) % 15;

    sequence.setNotes (std::move (notes));

    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 8.0f, 1.0f, 1.6f);
    int labelled = 0;

    for (const auto& note : roll.getWorkingCopy().notes)
    {
        if (note.pitchPoints.empty() || labelled >= labelledNotes || note.id % 7 != 0)
            continue;

        for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
            roll.getSelection().selectPoint (note.id, i);

        ++labelled;
    }

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (badges)
            roll.getPainters().getChannelBadges().drawChannelBadges (g);

        if (labels)
            roll.getPainters().getPointLabels().drawPitchPointLabels (g);

        benchmark::ClobberMemory();
    }

    state.counters["boxes"] = (double) roll.getPainters().getPointLabels().getDrawnBoxes().size();
    state.counters["badges"] = (double) roll.getPainters().getChannelBadges().getDrawnBadges().size();
    state.SetItemsProcessed (state.iterations());
}
} // namespace

static void BM_PaintPointLabelsAndChannelBadges (benchmark::State& state) { paintLabelsAndBadges (state, true, true); }
BENCHMARK (BM_PaintPointLabelsAndChannelBadges)->Unit (benchmark::kMicrosecond);

static void BM_PaintPointLabels (benchmark::State& state) { paintLabelsAndBadges (state, true, false); }
BENCHMARK (BM_PaintPointLabels)->Unit (benchmark::kMicrosecond);

// Far more boxes than one works on: the points of 20 notes at once
static void BM_PaintPointLabelsOfTwentyNotes (benchmark::State& state)
{
    paintLabelsAndBadges (state, true, false, 20);
}
BENCHMARK (BM_PaintPointLabelsOfTwentyNotes)->Unit (benchmark::kMicrosecond);

static void BM_PaintChannelBadges (benchmark::State& state) { paintLabelsAndBadges (state, false, true); }
BENCHMARK (BM_PaintChannelBadges)->Unit (benchmark::kMicrosecond);

//==============================================================================
// Strike labels and the runner over a 1400 x 850 frame of 5,000 notes: 64 live labels and the runner on a bent note
// (their layers alone, and the whole frame, to set against BM_PaintRollFullFrameWithChrome), and the labels' tick
// of a playing timer over the 5,000 notes.
namespace
{
bool isStrikeLayer (const char* name)
{
    for (const char* layer : { "note strikes", "scrub trace", "drawRunner", "scrub trace keys" })
        if (juce::String (name) == layer)
            return true;

    return false;
}

/** The chrome bench's frame, playing at 12.5, with 64 labels struck at beat 12 and the runner on a bent note there. */
void setUpStrikeFrame (PianoRollEditor& roll)
{
    getAppSettings().setBool ("noteStrikeAnim", true, false);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (-2.0f, 8.0f, 1.0f, 1.6f);
    roll.getPlayback().setLoop (true, 8.0, 24.0);
    roll.getPlayback().setPlaybackRunning (true);

    for (const double beat : { 11.95, 12.02, 12.5 })
    {
        roll.getPlayback().setPlayheadBeat (beat);
        roll.getPainters().getNoteStrikes().updateNoteStrikes();
    }

    for (const auto& note : roll.getWorkingCopy().notes)
        if (note.start == 12.0 && ! note.pitchPoints.empty())
        {
            roll.getSelection().setPrimaryId (note.id);
            break;
        }

    roll.getPainters().getRunner().setRunnerEnabled (true);
}

void paintStrikeFrames (benchmark::State& state, bool wholeFrame)
{
    NoteSequence sequence;
    fillDensePage (sequence, 5000);
    PianoRollEditor roll (sequence);
    setUpStrikeFrame (roll);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (int i = 0; i < 40; ++i)
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);

        if (i > 0 && roll.getPaintPass().getNotePictures().getCache().getPaintsThisFrame() == 0)
            break;
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (wholeFrame)
        {
            roll.paintEntireComponent (g, true);
        }
        else
        {
            for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
                if (isStrikeLayer (layer.name))
                    layer.paint (roll, g);
        }

        benchmark::ClobberMemory();
    }

    state.counters["strikes"] = (double) roll.getPainters().getNoteStrikes().getStrikes().size();
    state.counters["runner"] = roll.getPainters().getRunner().placeRunner().shown ? 1.0 : 0.0;
    getAppSettings().setBool ("noteStrikeAnim", false, false);
    state.SetItemsProcessed (state.iterations());
}
} // namespace

static void BM_PaintRollStrikeLayersOnly (benchmark::State& state) { paintStrikeFrames (state, false); }
BENCHMARK (BM_PaintRollStrikeLayersOnly)->Unit (benchmark::kMillisecond);

static void BM_PaintRollFullFrameWithStrikes (benchmark::State& state) { paintStrikeFrames (state, true); }
BENCHMARK (BM_PaintRollFullFrameWithStrikes)->Unit (benchmark::kMillisecond);

// One playing tick of the labels over the 5,000 notes: the playhead moves 0.03 beats a tick (a 16.7 ms tick at
// about 108 BPM) through a loop of 16 beats, striking 80 notes at each whole beat (64 kept) and releasing them.
static void BM_RollStrikeTickPlaying (benchmark::State& state)
{
    NoteSequence sequence;
    fillDensePage (sequence, 5000);
    PianoRollEditor roll (sequence);
    setUpStrikeFrame (roll);

    double beat = 12.5, now = 0.0;
    size_t most = 0;

    for (auto _ : state)
    {
        beat = beat + 0.03 >= 24.0 ? 8.0 : beat + 0.03;
        now += 16.7;
        roll.getPlayback().setPlayheadBeat (beat);
        roll.getPainters().getNoteStrikes().updateNoteStrikesAt (now);
        most = std::max (most, roll.getPainters().getNoteStrikes().getStrikes().size());
    }

    state.counters["mostStrikes"] = (double) most;
    getAppSettings().setBool ("noteStrikeAnim", false, false);
}
BENCHMARK (BM_RollStrikeTickPlaying)->Unit (benchmark::kMicrosecond);
