#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace velmora::test
{
using namespace velmora::ui;

/** Canvas services that only count what the parts ask for. */
struct RecordingServices : RollCanvasServices
{
    void repaintCanvas() override { ++repaints; }
    void repaintCanvasArea (juce::Rectangle<int> area) override { areas.push_back (area); }
    void setCanvasCursor (const juce::MouseCursor&) override { ++cursorChanges; }
    void showStatusMessage (const juce::String& text, int) override { status = text; }
    void showToast (const juce::String& title, const juce::String& text, float) override
    {
        toast = title;
        toastText = text;
    }
    void spawnDeletePops (const std::vector<int>& ids) override { pops.insert (pops.end(), ids.begin(), ids.end()); }
    void setHintLine (const juce::String& text) override { hint = text; }
    void notifyTutorialAction (const juce::String& action) override { tutorialActions.add (action); }
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String&,
                            const juce::String& initialText, const juce::String&,
                            std::function<void (const juce::String&)> onConfirm) override
    {
        dialogTitle = title;
        dialogMessage = message;
        dialogText = initialText;
        confirm = std::move (onConfirm);
    }

    int repaints = 0, cursorChanges = 0;
    std::vector<juce::Rectangle<int>> areas;
    std::vector<int> pops;
    juce::String status, toast, toastText, hint, dialogTitle, dialogMessage, dialogText;
    std::function<void (const juce::String&)> confirm;
    juce::StringArray tutorialActions;
};

/** A context over parts of its own: no canvas anywhere. The view maps beat b to x 40 + 31.25 b. */
class RollContextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewport.setCanvasSize (1040, 600);
        viewport.setKeyWidth (40);
        viewport.setHeaderHeight (0);
        viewport.setTimelineBeats (32);
        viewport.setZoomX (1.0f);
        viewport.setScroll (0.0f, 0.0f);
        ASSERT_FLOAT_EQ (viewport.getPixelsPerBeat(), 31.25f);
    }

    juce::MouseEvent eventAt (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &surface, &surface, now, p, now, 1, false);
    }

    static float xOf (double beat) { return 40.0f + (float) beat * 31.25f; }

    NoteSequence store;
    RollWorkingCopy document { store };
    RollViewport viewport;
    RollSelection selection;
    RollSnapping snapping;
    RollToolState tools;
    RecordingServices services;
    RollHost* rollHost = nullptr;
    RollPlayback playback;
    RollMenuState menus;
    RollKeyScale keyScale;
    RollContext context {
        document, viewport, selection, snapping, tools, services, rollHost, playback, menus, keyScale
    };
    juce::Component surface; ///< only the events' source: nothing is drawn on it
};

/** The LFO binding's side of a canvas that does nothing: no LFO window opens in these tests. */
struct QuietLfoBindingCanvas : RollLfoBindingCanvas
{
    bool lfoBlockedByExpressionTool() override { return false; }
    void lfoShowWindow (LFODialog&) override {}
    void lfoCloseWindow (std::unique_ptr<LFODialog>& slot) override { slot.reset(); }
    void lfoTutorialAction (const juce::String&) override {}
};

/** The parts the lane presses take: the edit hooks and the LFO bindings behind them, real and over the fixture's
    context (no LFO window opens; the lane LFO menus act on them); the hit test, the menus' owner and the simplify
    window are an empty roll's (no velocity stem lies under any point). */
struct RollLanePressSiblings
{
    explicit RollLanePressSiblings (const RollContext& context)
        : pitchLfo { context, windows, lfoSide }
        , spanLfo { context, windows, pitchLfo, lfoSide }
        , editHooks { context, windows, pitchLfo, spanLfo }
    {
    }

    RollLanePresses makeLanePresses (const RollContext& context, RollGesture& gesture, RollPointHold& hold,
                                     RollMenuState& menus)
    {
        return {
            context, gesture, hold, menus, roll.getHitTest(), editHooks, spanLfo, roll.getToolLaunchers().getSimplify(),
            roll
        };
    }

    RollToolWindows windows;
    QuietLfoBindingCanvas lfoSide;
    RollPitchLfoBinding pitchLfo;
    RollSpanLfoBinding spanLfo;
    RollEditHooks editHooks;
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
};

/** The note painter's side of a canvas: frame 1, no tint, no LFO preview, an empty note layer. */
struct PlainNotePaintCanvas : RollNotePaintCanvas
{
    int notePaintFrame() const noexcept override { return 1; }
    std::uint32_t noteInstanceTint() const noexcept override { return 0; }
    float notePointSize() const noexcept override { return 8.0f; }
    juce::Rectangle<int> notePaintBounds() const override { return { 0, 0, 1040, 600 }; }
    bool noteHasLfoPreview (int) const override { return false; }
    const std::vector<const NoteData*>& noteLayerNotes (bool) const override { return none; }
    void drawNotePitchPoints (juce::Graphics&, const NoteData&, const RollNotePainter::PointLayout&) override {}

    std::vector<const NoteData*> none;
};

/** The parts the note drags reach, real and over the fixture's context: the tuning snap (off) and its commands, the
    pitch snaps (no scale rules), a hit test that finds the document's pitch points where the view draws them, the
    view's moves and the song length, the LFO bindings and edit hooks behind them (no LFO window opens) and a
    surface of the fixture's canvas size. */
struct RollNoteDragSiblings
{
    RollNoteDragSiblings (const RollContext& context, RollViewport& view, RollGestureQueries gesture,
                          RollKeyScale& keyScale)
        : viewport (view)
        , tuningSnap { keyScale }
        , tuningCommands { context, tuningSnap, keyScale, view, headerChrome, tuningPanels, surface, confirmDialog }
        , pitchSnapping { context }
        , painter { context, gesture, hover, pictures, paintSide }
        , hitTest { context, lfoEdit, gesture, painter, surface, panel }
        , viewMoves { context, view, follow }
        , songLength { context }
        , pitchLfo { context, windows, lfoSide }
        , spanLfo { context, windows, pitchLfo, lfoSide }
        , editHooks { context, windows, pitchLfo, spanLfo }
    {
        surface.setSize (1040, 600);
    }

    RollNoteDrags::Parts parts()
    {
        return { tuningSnap, tuningCommands, pitchSnapping, hitTest, viewport, viewMoves,
                 songLength, surface,        panel,         windows, pitchLfo, editHooks };
    }

    RollViewport& viewport;
    juce::Component surface; ///< only the canvas's size: nothing is drawn on it
    RollTuningSnap tuningSnap;
    std::unique_ptr<RollHeaderChrome> headerChrome;
    std::unique_ptr<RollTuningPanels> tuningPanels;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    RollTuningCommands tuningCommands;
    RollPitchSnapping pitchSnapping;
    RollLfoEdit lfoEdit;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    RollNotePainter painter;
    RollExpressionPanel panel;
    RollHitTest hitTest;
    RollFollow follow;
    RollViewMoves viewMoves;
    RollSongLength songLength;
    RollToolWindows windows;
    QuietLfoBindingCanvas lfoSide;
    RollPitchLfoBinding pitchLfo;
    RollSpanLfoBinding spanLfo;
    RollEditHooks editHooks;
};

} // namespace velmora::test
