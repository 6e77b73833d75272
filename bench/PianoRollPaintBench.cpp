#include <benchmark/benchmark.h>

#include "model/notes/NoteSequence.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasChrome.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollLayerList.h"
#include "ui/roll/RollNotePictures.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewMoves.h"

using namespace velmora::ui;

// Full frames of the piano roll painted into an image, as the host's window would get them.

namespace
{
/** count notes spread over the first 32 beats and pitches 48..83; every bentEvery-th note gets a pitch
    curve (0: none).
*/
void fillStore (NoteSequence& sequence, int count, int bentEvery)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);
    juce::Random random (42);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.pitch = 48 + random.nextInt (36);
        note.start = random.nextInt (128) * 0.25;
        note.length = 0.25 * (1 + random.nextInt (8));

        if (bentEvery > 0 && i % bentEvery == bentEvery - 1)
        {
            const double bend = random.nextInt (13) - 6;
            note.pitchPoints = { { 0.0, 0.0 }, { 0.4, bend * 0.5, -0.1, 0.0, 0.1, 0.0 }, { 1.0, bend } };
        }

        notes.push_back (std::move (note));
    }

    sequence.setNotes (std::move (notes));
}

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
        fillStore (sequence, noteCount, bentEvery);

    PianoRollEditor roll (sequence);
    roll.setSize (width, height);

    if (bentEvery < 0)
        roll.getViewMoves().setView (0.0f, 8.0f, 1.0f, 1.6f); // 64 beats and 80 rows from pitch 119 down
    else
        roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f); // 32 beats and 40 rows from pitch 85 down
    roll.getPaintPass().getNotePictures().setEnabled (pictures != Pictures::none);

    for (const auto& note : roll.getDocument().notes)
        if (selectEvery > 0 && note.id % selectEvery == 0)
            roll.getSelection().selectNote (note.id);

    juce::Image image (format, width, height, true);

    // Frames before timing fill the pictures (each frame paints a limited number of new ones)
    for (int i = 0; i < 40 && (pictures == Pictures::kept || pictures == Pictures::recomposed); ++i)
    {
        juce::Graphics g (image);
        static_cast<juce::Component&> (roll).paint (g);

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
        static_cast<juce::Component&> (roll).paint (g);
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
            rail.paintDirect (g, roll.getViewport(), context);

        benchmark::ClobberMemory();
    }

    state.counters["renders"] = (double) rail.getCacheRenderCount();
    state.SetItemsProcessed (state.iterations());
}

static void BM_PaintQuickActionRailCached (benchmark::State& state) { paintRail (state, true); }
BENCHMARK (BM_PaintQuickActionRailCached)->Unit (benchmark::kMicrosecond);

static void BM_PaintQuickActionRailDirect (benchmark::State& state) { paintRail (state, false); }
BENCHMARK (BM_PaintQuickActionRailDirect)->Unit (benchmark::kMicrosecond);

// Every chrome widget of this file's roll in one frame: tool buttons, link badges, rail (cached), repeat span and
// mode pills, with a fifth of 200 notes selected, linked and attached.
static void BM_PaintRollChromeWidgets (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 200, 3);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f);

    for (const auto& note : roll.getDocument().notes)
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
    const auto rail = layer ("quick action rail");
    const auto pills = layer ("mode pills");

    const auto frame = [&]
    {
        juce::Graphics g (image);
        roll.getPaintPass().getCanvasChrome().paintToolIcons (g);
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

// The chrome's share of a full frame at 1400 x 850: the whole frame, and the header chrome, cursor, keys and
// navigation layers alone (what the chrome adds to the frame).
namespace
{
bool isChromeLayer (const char* name)
{
    for (const char* chrome :
         { "beat numbers", "tool buttons", "timeline bar", "navigation bar", "quick action rail", "repeat span",
           "link badges", "mode pills", "playback cursor", "piano keys", "key pitch ticks", "navigation pop-up" })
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
    roll.getPlayback().setRunning (true);
    roll.getPlayback().setPlayheadBeat (12.5);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (int i = 0; i < 40; ++i)
    {
        juce::Graphics g (image);
        static_cast<juce::Component&> (roll).paint (g);

        if (i > 0 && roll.getPaintPass().getNotePictures().getCache().getPaintsThisFrame() == 0)
            break;
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (wholeFrame)
        {
            static_cast<juce::Component&> (roll).paint (g);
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
// Timeline length and Fold to Scale: both are asked on every frame (the length by many painters), so after the first
// call an unchanged canvas answers from what it kept.

/** computeContentEndBeat on 20,000 notes once its answer is kept: goal at most 2 us. */
static void BM_ComputeContentEndBeatKept (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 20000, 0);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getDocument().syncNotesFromStore();
    benchmark::DoNotOptimize (roll.computeContentEndBeat());

    for (auto _ : state)
        benchmark::DoNotOptimize (roll.computeContentEndBeat());
}
BENCHMARK (BM_ComputeContentEndBeatKept)->Unit (benchmark::kMicrosecond);

/** updateRowFolding with the key, the scale and the used pitches unchanged (C major folded): goal at most 2 us. */
static void BM_UpdateRowFoldingUnchanged (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 5000, 4);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.getKeyScale().setFolded (true);
    roll.updateRowFolding();

    for (auto _ : state)
        roll.updateRowFolding();
}
BENCHMARK (BM_UpdateRowFoldingUnchanged)->Unit (benchmark::kMicrosecond);
