/*
 * Tests the rows that assign voice routes to slots on the voice panel's routes page. Each test
 * stores a slot list in the editor's state, opens a panel over it and works the row controls
 * directly, then checks the state, the tracker's atomics or the MIDI the panel queued. A slot list
 * holds route numbers by row, so a row index and a route index are different things throughout.
 * Reading the queued messages empties the queue, so tests also do it just to discard earlier
 * traffic.
 */
#include "engine/voice/VoiceRoutes.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct VoiceRouteRows : editortest::EditorFixture
{
    std::unique_ptr<VoiceSettingsComponent> open (std::vector<int> slots)
    {
        // The slots go in before the panel is constructed, so it is built from this list and needs
        // no later refresh.
        editor->getVoice().voicePanelState.routeSlots = std::move (slots);
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (480, 850);
        panel->setTab (VoiceSettingsComponent::routesTab);
        return panel;
    }

    /** The voice channel's controller and pressure messages the panel queued in the processor's timed ring, as
        "cc:value" or "p:value".
    */
    std::vector<juce::String> sent()
    {
        std::vector<juce::String> out;
        std::vector<ShortMidi> items;
        // Draining consumes the messages: a second call returns just what was queued since the
        // first.
        processor.getMidiIo().getLiveRings().drainTimed (0, [&items] (const ShortMidi& m) { items.push_back (m); });

        for (const auto& item : items)
        {
            const juce::MidiMessage msg (item.bytes, item.size);

            if (msg.getChannel() == VoiceTracker::midiChannel && msg.isController())
                out.push_back (juce::String (msg.getControllerNumber()) + ":"
                               + juce::String (msg.getControllerValue()));
            else if (msg.getChannel() == VoiceTracker::midiChannel && msg.isChannelPressure())
                out.push_back ("p:" + juce::String (msg.getChannelPressureValue()));
        }

        return out;
    }
};
} // namespace

TEST_F (VoiceRouteRows, EachRowShowsItsSlotsRouteAndPickingAnotherRowsRouteSwapsThem)
{
    // Box ids are the route number plus one, so id 1 is route 0. Picking id 1 in row 2 takes route
    // 0 from row 0, which gets route 2 in exchange: { 0, 4, 2 } becomes { 2, 4, 0 }, and no route
    // is shown twice.
    const auto panel = open ({ 0, 4, 2 });
    auto& rows = panel->routeSlots();

    EXPECT_EQ (rows.getNumRows(), 3);
    EXPECT_EQ (rows.routeSourceBoxes[0].getSelectedId(), 1);
    EXPECT_EQ (rows.routeSourceBoxes[1].getText(), "NOISE");
    EXPECT_EQ (rows.routeSourceBoxes[3].getSelectedId(), 1) << "rows beyond the slots show LOUD";
    EXPECT_TRUE (rows.routeSourceBoxes[1].getTooltip().startsWith ("NOISE - how much of the sound is air"));
    EXPECT_TRUE (
        rows.routeSourceBoxes[1].getTooltip().endsWith ("\n\nThe dropdown swaps which signal drives this row."));

    rows.routeSourceBoxes[2].setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 2, 4, 0 }))
        << "row 0 takes row 2's route";
    EXPECT_EQ (panel->routes().getSelectedRoute(), 0);
    EXPECT_EQ (rows.routeSourceBoxes[0].getText(), "JAW");
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSlots(), "2,4,0") << "the processor's texts follow";

    rows.chooseSource (1, 5);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 2, 4, 0 }))
        << "its own route changes nothing";
    // Row 5 lies past the three slots, id 0 is no selection, and id 12 would be route 11 while the
    // routes end at 10.
    rows.chooseSource (5, 8);
    rows.chooseSource (0, 0);
    rows.chooseSource (0, 12);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 2, 4, 0 })) << "no row or no route";

    // The rows lie on the ROUTES page: the slot's route toggle, then its source box
    const auto toggle = panel->routes().routeToggle (4).getBounds();
    EXPECT_FALSE (toggle.isEmpty());
    EXPECT_EQ (toggle.getCentreY(), rows.routeSourceBoxes[1].getBounds().getCentreY());
    EXPECT_TRUE (panel->routes().routeToggle (7).getBounds().isEmpty()) << "a route in no row has no place";
    EXPECT_TRUE (rows.routeSourceBoxes[3].getBounds().isEmpty());
}

TEST_F (VoiceRouteRows, AddRouteAppendsAnUnusedRouteSwitchedOnUntilAllElevenAreShown)
{
    const auto panel = open ({ 1 });
    auto& rows = panel->routeSlots();
    auto& t = processor.getVoiceInput().getTracker();
    // Switched off first, so that the check below proves that adding the route turns it on.
    voiceroutes::route (t, 6).on.store (false);

    rows.addRoute (6);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 1, 6 }));
    EXPECT_TRUE (voiceroutes::route (t, 6).on.load());
    EXPECT_TRUE (panel->routes().routeToggle (6).getToggleState());
    EXPECT_EQ (panel->routes().getSelectedRoute(), 6);

    rows.addRoute (1);
    rows.addRoute (11);
    EXPECT_EQ (rows.getNumRows(), 2) << "a route already shown, or none, adds nothing";

    // Routes 1 and 6 are already shown and are skipped, so the loop adds the other nine and ends
    // at eleven rows.
    for (int r = 0; r < 11; ++r)
        rows.addRoute (r);

    EXPECT_EQ (rows.getNumRows(), 11);
    EXPECT_TRUE (rows.addRouteButton.getBounds().isEmpty()) << "no room for another row: the button goes";

    // triggerClick is asynchronous, so the message loop has to run before the result can be seen.
    // dismissAllActiveMenus returns true if it closed a menu, so false means that none had opened.
    rows.addRouteButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "all eleven shown: no menu";
}

TEST_F (VoiceRouteRows, LearnSweepsTheRoutesControllerAndStopsOnASecondPressOrLeavingTheTab)
{
    const auto panel = open ({ 0, 4 });
    auto& rows = panel->routeSlots();
    voiceroutes::route (processor.getVoiceInput().getTracker(), 4).target.store (2);
    // Discards whatever opening the panel queued, so that the count below covers the sweep alone.
    sent();

    rows.learn (1);
    EXPECT_EQ (rows.getSweepingRoute(), 4);
    EXPECT_EQ (rows.routeLearnButtons[1].getButtonText(), "Sweeping");
    EXPECT_EQ (rows.routeLearnButtons[0].getButtonText(), "Learn");

    for (int i = 0; i < 72; ++i)
        rows.stepRouteSweep();

    const auto values = sent();
    // One message a step, 36 up and 36 down, which puts the top at index 35 and the end at index
    // 71. The assert stops the test before a shorter list is indexed.
    ASSERT_EQ (values.size(), 72u);
    EXPECT_EQ (values[35], "2:127") << "full range up";
    EXPECT_EQ (values[71], "2:0") << "and back down";

    rows.learn (0);
    EXPECT_EQ (rows.getSweepingRoute(), 0) << "another row moves the sweep";
    rows.learn (0);
    EXPECT_EQ (rows.getSweepingRoute(), -1) << "the same row stops it";
    EXPECT_EQ (rows.routeLearnButtons[0].getButtonText(), "Learn");

    rows.learn (1);
    rows.learn (7);
    EXPECT_EQ (rows.getSweepingRoute(), 4) << "a row beyond the slots does nothing";
    // Leaving the page ends the sweep, and a step that still arrives afterwards must send nothing.
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_EQ (rows.getSweepingRoute(), -1);
    rows.stepRouteSweep();
    EXPECT_TRUE (sent().empty());
}

TEST_F (VoiceRouteRows, TheSendAndThePrintRatesWriteWhereTheyBelong)
{
    const auto panel = open ({ 0, 3 });
    auto& rows = panel->routeSlots();
    // A target of -1 sends channel pressure and other values name a controller, hence "p:" and
    // "21:" below.
    voiceroutes::route (processor.getVoiceInput().getTracker(), 0).target.store (-1);
    voiceroutes::route (processor.getVoiceInput().getTracker(), 3).target.store (21);
    sent();

    // One slider serves all rows and writes to the selected route, so the selection comes first.
    // 50 % is 63.5 of 127 and goes out as 64.
    panel->routes().selectRoute (0);
    rows.routeSendSlider.setValue (50.0, juce::sendNotificationSync);
    panel->routes().selectRoute (3);
    rows.routeSendSlider.setValue (100.0, juce::sendNotificationSync);
    EXPECT_EQ (sent(), (std::vector<juce::String> { "p:64", "21:127" }));
    EXPECT_EQ (rows.routeSendSlider.getTextValueSuffix(), " %");

    // The spacing is stored by route, not by row: row 1 shows route 3, so entry 3 changes.
    rows.routePrintRateBoxes[1].setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[3], 8);
    rows.routePrintRateBoxes[6].setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[6], 0) << "a row beyond the slots stores nothing";

    EXPECT_EQ (rows.allPrintRateBox.getSelectedId(), 2);
    EXPECT_EQ (rows.allPrintRateBox.getItemText (3), "Everything   250 x/sec");
    // The overall rate also clears the route's own spacing to 0, which its box shows as id 1. A
    // spacing of 4 ms is 1000 / 4 = 250 messages a second.
    rows.allPrintRateBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (editor->getVoice().voicePanelState.exprSpacingMs, 4);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[3], 0);
    EXPECT_EQ (rows.routePrintRateBoxes[1].getSelectedId(), 1) << "back to \"same\"";
    EXPECT_EQ (panel->out().printDetailBox.getText(), "Everything - 250/s");
}

TEST_F (VoiceRouteRows, WithoutRowsThePageShowsAHintAndTheAddButton)
{
    const auto panel = open ({});
    EXPECT_FALSE (panel->getGeometry().routesHint.isEmpty());
    EXPECT_FALSE (panel->routeSlots().addRouteButton.getBounds().isEmpty());
    EXPECT_TRUE (panel->routes().routeToggle (0).getBounds().isEmpty());
}

TEST_F (VoiceRouteRows, EachDestinationItemStoresItsControllerAndShowsItAgain)
{
    const auto panel = open ({ 8 });
    auto& box = panel->routes().routeTargetBox (8);
    auto& target = voiceroutes::route (processor.getVoiceInput().getTracker(), 8).target;
    // Indexed by item id minus one: id 1 stores -1 and id 8 stores controller 10. The inner box is
    // filled from the stored value alone, which checks the way back from controller to item.
    const int stored[] { -1, 74, 1, 2, 3, 11, 16, 10, 75, 76 };

    for (int id = 1; id <= 10; ++id)
    {
        box.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (target.load(), stored[id - 1]) << box.getText();

        juce::ComboBox shown;
        VoicePanelRoutesTab::fillRouteTargetBox (shown, target.load());
        EXPECT_EQ (shown.getSelectedId(), id) << "a rebuilt panel shows " << box.getText();
    }

    EXPECT_EQ (box.getItemText (7), "CC10 Pan");
}
