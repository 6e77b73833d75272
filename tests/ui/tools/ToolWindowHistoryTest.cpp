// The settings history the note tool windows share, stepped through each window's own control: priming, one step
// per gesture, a waiting change committed by undo, the redo stack cleared by a new change, the 200-step cap and a
// restore that makes no step of its own.

#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/StrumDialog.h"
#include "ui/tools/UnisonDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace toolwindowhistorytest
{
namespace
{
/** One window under test: its history, the slider a gesture moves and two values of it inside its range. */
template <typename Window>
void checkWindowHistory (Window& window, juce::Slider& slider, double a, double b)
{
    auto& history = window.history;
    bool buttonDown = false;
    history.isMouseButtonDown = [&buttonDown] { return buttonDown; };
    int previews = 0;
    window.onPreview = [&previews] (auto&&...) { ++previews; };

    const double opened = slider.getValue();

    // Undo straight after opening, before the first tick: it primes the history and finds nothing to undo
    EXPECT_FALSE (history.undo());
    EXPECT_TRUE (history.primed);
    EXPECT_TRUE (history.undoStack.empty());

    // A drag: every step previews, nothing is committed while the button is down, one step once it is up
    buttonDown = true;
    for (int i = 1; i <= 10; ++i)
    {
        slider.setValue (a + (b - a) * i / 10.0, juce::sendNotificationSync);
        history.commitPending();
    }
    EXPECT_GE (previews, 3) << "each value the drag passes previews";
    EXPECT_TRUE (history.undoStack.empty()) << "held back while the button is down";
    buttonDown = false;
    history.commitPending();
    ASSERT_EQ (history.undoStack.size(), 1u);

    // Undo brings back the value from before the drag and previews again; restoring is no step of its own
    previews = 0;
    EXPECT_TRUE (history.undo());
    EXPECT_DOUBLE_EQ (slider.getValue(), opened);
    EXPECT_GE (previews, 1);
    EXPECT_FALSE (history.dirty);
    history.commitPending();
    EXPECT_TRUE (history.undoStack.empty());
    ASSERT_EQ (history.redoStack.size(), 1u);

    // A change younger than a tick is committed by the undo first, so it can be redone
    EXPECT_TRUE (history.redo());
    EXPECT_DOUBLE_EQ (slider.getValue(), b);
    slider.setValue (a, juce::sendNotificationSync);
    EXPECT_TRUE (history.undo());
    EXPECT_DOUBLE_EQ (slider.getValue(), b);
    EXPECT_TRUE (history.redo());
    EXPECT_DOUBLE_EQ (slider.getValue(), a);

    // A new change after an undo clears the redo stack
    EXPECT_TRUE (history.undo());
    slider.setValue (opened, juce::sendNotificationSync);
    history.commitPending();
    EXPECT_TRUE (history.redoStack.empty());
    EXPECT_FALSE (history.redo());

    // After 201 committed changes only the latest 200 are undoable
    for (int i = 0; i < 201; ++i)
    {
        slider.setValue (i % 2 == 0 ? a : b, juce::sendNotificationSync);
        history.commitPending();
    }
    EXPECT_EQ (history.undoStack.size(), SettingsHistory<typename Window::HistSnap>::maxSteps);
}
} // namespace

TEST (ToolWindowHistory, EachWindowsGestureIsOneStepAndTheHistoryKeepsItsRules)
{
    {
        SCOPED_TRACE ("Arp: the Gate knob");
        ArpDialog arp;
        arp.bindHistory();
        checkWindowHistory (arp, arp.getKnobSlider (ArpDialog::Knob::gate), 30.0, 70.0);
    }
    {
        SCOPED_TRACE ("Unison: the Voices slider");
        UnisonDialog unison;
        checkWindowHistory (unison, unison.getVoicesSlider(), 5.0, 8.0);
    }
    {
        SCOPED_TRACE ("Strum: the Amount slider");
        StrumDialog strum;
        checkWindowHistory (strum, strum.getAmountSlider(), 0.5, 1.5);
    }
    {
        SCOPED_TRACE ("Chop: the Slices slider");
        ChopDialog chop;
        checkWindowHistory (chop, chop.getSlicesSlider(), 8.0, 32.0);
    }
}
} // namespace toolwindowhistorytest
