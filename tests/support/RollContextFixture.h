#pragma once

#include "model/notes/NoteSequence.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollMenuState.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollViewport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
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
    RollDocument document { store };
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

/** The lane presses' side of a canvas that keeps what they hand it: no stems, no menus, the edit hooks counted. */
struct RecordingLanePressCanvas : RollLanePressCanvas
{
    int laneVelocityStemAtX (float) const override { return -1; }
    int laneVelocityStemAt (float, float) const override { return -1; }
    void laneExpressionEdited (int noteId) override { expressionEdits.push_back (noteId); }
    void laneCcEdited (int laneId) override { laneEdits.push_back (laneId); }
    std::array<double, 3>& laneMpeAutoExpression() noexcept override { return mpe; }
    void showLaneLfoDialogForExpression (int, int, int, int, int) override { ++windows; }
    void showLaneLfoDialogForCcLane (int, int, int, int) override { ++windows; }
    void showLaneExprLfoMenu (int, int, juce::Point<int>) override { ++menus; }
    void showLaneCcLfoMenu (int, int, juce::Point<int>) override { ++menus; }
    void showLaneMenuAtPointer (juce::PopupMenu, std::function<void (int)>) override { ++menus; }
    void lanePointMenuChosen (int, int, const std::vector<int>&, int) override { ++menus; }

    std::vector<int> expressionEdits, laneEdits;
    std::array<double, 3> mpe { { -1.0, -1.0, -1.0 } };
    int windows = 0, menus = 0;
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
