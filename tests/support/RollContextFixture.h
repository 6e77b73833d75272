#pragma once

#include "model/notes/NoteSequence.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCommands.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollLfoBindingCanvas.h"
#include "ui/roll/RollMenuState.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollViewport.h"
#include "ui/roll/RollWorkingCopy.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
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
    void showToast (const juce::String& title, const juce::String&, float) override { toast = title; }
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
    juce::String status, toast, hint, dialogTitle, dialogMessage, dialogText;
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

/** The note drags' side of a canvas with no tuning snap and no scale rules: it keeps the view scrolls and
    counts the auto-scrolls and the moved notes handed to the tuning. */
struct RecordingNoteDragCanvas : RollNoteDragCanvas
{
    explicit RecordingNoteDragCanvas (RollViewport& view)
        : viewport (view)
    {
    }

    bool dragTuningSnapIsOn() const override { return false; }
    void dragSnapMovedNotesToTuning (const std::set<int>& ids) override { tunedMoves.push_back (ids); }
    void dragSnapPitchPointsToTuning() override {}
    double dragSnapPitchOffsetToScale (int, double offset) const override { return offset; }
    std::pair<int, double> dragEdoTransposedPitch (const NoteData& note, int steps) const override
    {
        return { note.pitch + steps, 0.0 };
    }
    std::pair<int, int> dragPitchPointAt (float, float) const override { return pointHit; }
    void dragAutoScrollAtEdges (float, float, bool) override { ++autoScrolls; }
    void dragZoomHorizontalAt (float, float) override {}
    void dragZoomVerticalAt (float, float) override {}
    float dragMaxHorizontalScroll() const override { return 16.0f; }
    float dragClampHorizontalScroll (float beat, float maxScroll) const override
    {
        return std::clamp (beat, 0.0f, maxScroll);
    }
    void dragScrollViewTo (float beat, float row) override { viewport.setScroll (beat, row); }
    void dragRestoreToolCursor() override {}
    int dragLaneFollowingNotes() const override { return -1; }
    int dragLfoWindowNoteId() const override { return -1; }
    void dragFollowNoteInLfoDialog (int, double) override {}
    void dragNoteEdited (int) override {}

    RollViewport& viewport;
    std::pair<int, int> pointHit { -1, -1 }; ///< the pitch point every press finds
    int autoScrolls = 0;
    std::vector<std::set<int>> tunedMoves;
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

} // namespace velmora::test
