#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignPreview.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/widgets/PlayheadPicture.h"

#include <utility>

using namespace velmora::ui;

// The Design modal at a display scale of 2: the preview of two sample notes drawn through the roll's note painter
// into its offscreen image (goal 0.5 ms), and the whole modal on its NOTES tab with that preview (goal 3 ms).

namespace
{
/** The preview of two sample notes over a roll's own parts. */
RollDesignPreview makePreview (PianoRollEditor& roll)
{
    return RollDesignPreview (roll.getViewport(), roll.getSelection(), roll.getPaintPass().getNotePainter(),
                              roll.getPointerRouter(), roll.getPainters().getNoteLayerView(), roll.getToolState(),
                              roll.getPaintPass().getHeaderChrome());
}

void BM_DesignPreviewAtScale2 (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f);
    auto preview = makePreview (roll);
    juce::Image image (juce::Image::ARGB, 880, 184, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        preview.drawDesignPreview (g, { 0.0f, 0.0f, 440.0f, 92.0f });
        benchmark::DoNotOptimize (image.getPixelAt (40, 90));
    }
    state.counters["imageW"] = (double) preview.getLastLayout().imageSize.getWidth();
    state.counters["imageH"] = (double) preview.getLastLayout().imageSize.getHeight();
}
BENCHMARK (BM_DesignPreviewAtScale2)->Unit (benchmark::kMillisecond);

/** Paints the open modal over a 1400 x 850 roll at a display scale of 2, once per iteration. */
void runDesignModalFramesAtScale2 (benchmark::State& state, PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, 2800, 1700, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        roll.getPanels().getDesignModal().drawDesignModal (g, { 0.0f, 0.0f, 1400.0f, 850.0f }, 1.0f,
                                                           { -1.0e6f, -1.0e6f });
        benchmark::DoNotOptimize (image.getPixelAt (1400, 850));
    }
}

void BM_DesignModalNotesTabAtScale2 (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll.getPanels().getDesignModal().setDesignTab (1);
    runDesignModalFramesAtScale2 (state, roll);
}
BENCHMARK (BM_DesignModalNotesTabAtScale2)->Unit (benchmark::kMillisecond);

// The modal on a tab (0 THEMES, 1 NOTES) at a display scale of 2 with its frame kept as an image (1) or drawn
// directly every frame (0), over one roll under the same load
void BM_DesignModalKeptFrameAtScale2 (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll.getPanels().getDesignModal().setDesignTab ((int) state.range (0));
    roll.getPanels().getDesignModal().getFrameLayer().setImageEnabled (state.range (1) != 0);
    runDesignModalFramesAtScale2 (state, roll);
}
BENCHMARK (BM_DesignModalKeptFrameAtScale2)
    ->Args ({ 0, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Unit (benchmark::kMillisecond);
} // namespace

// The MORE tab (roll settings and the PLAYHEAD section with its eight shapes) at a display scale of 2: the shapes
// and the picture are kept at the display's size, so a frame copies them (goal: within the modal's 3 ms)
namespace
{
void BM_DesignModalMoreTabAtScale2 (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll.getPanels().getDesignModal().setDesignTab ((int) DesignModalTab::more);
    runDesignModalFramesAtScale2 (state, roll);
}
BENCHMARK (BM_DesignModalMoreTabAtScale2)->Unit (benchmark::kMillisecond);

// One tinted playhead picture (a 512 px PNG) drawn at 64 px on a display scale of 2: kept (1) or resampled every
// frame (0)
void BM_PlayheadPictureDrawAtScale2 (benchmark::State& state)
{
    juce::Image source (juce::Image::ARGB, 512, 512, true);
    {
        juce::Graphics sg (source);
        sg.setColour (juce::Colours::white);
        sg.fillEllipse (16.0f, 16.0f, 480.0f, 480.0f);
    }
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (source, png);
    const auto file = juce::File::createTempFile (".png");
    file.replaceWithData (png.getData(), png.getDataSize());

    PlayheadPicture picture;
    picture.load (file);
    file.deleteFile();
    picture.setShownCacheEnabled (state.range (0) != 0);
    juce::Image image (juce::Image::ARGB, 400, 400, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        picture.draw (g, { 20.0f, 20.0f, 64.0f, 64.0f }, true, juce::Colour (0xfffbbf24), 0.9f);
        benchmark::DoNotOptimize (image.getPixelAt (104, 104));
    }
}
BENCHMARK (BM_PlayheadPictureDrawAtScale2)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
