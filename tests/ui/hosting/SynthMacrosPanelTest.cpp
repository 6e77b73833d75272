// The synth macros panel over a whole processor: its size by the number of macros pinned, turning a knob (one host
// gesture a step), renaming (what the host is shown, and told), removing, the right-click menu's rows, and the
// knobs painted into images.

#include "ui/hosting/SynthMacrosPanel.h"

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"

#include "support/GuiTestHelpers.h"
#include "support/StubPluginInstance.h"
#include "support/SynthHostTestSupport.h"
#include "support/ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace velmora::processor;

namespace synthmacrospaneltest
{
namespace
{
// Gives posted messages 30 ms to arrive, such as the processor's notice of a rename or the closing
// of the name editor.
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

/** Counts the gestures a host parameter starts and the parameter-info changes the processor reports. */
struct HostWatch
    : juce::AudioProcessorParameter::Listener
    , juce::AudioProcessorListener
{
    int gestures = 0, infoChanges = 0;
    void parameterValueChanged (int, float) override {}
    // Counts only the start, so a complete gesture, start and end, adds one.
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Other kinds of change the processor reports are left out, so a rise means that names or
        // other parameter details changed.
        infoChanges += details.parameterInfoChanged ? 1 : 0;
    }
};

// Gives each test a processor of its own on isolated settings. The settings are in place before
// the processor is made and are put back only after it is gone.
struct MacrosPanel : themetest::IsolatedSettings
{
    std::unique_ptr<VelmoraAudioProcessor> processor;

    void SetUp() override
    {
        IsolatedSettings::SetUp();
        processor = std::make_unique<VelmoraAudioProcessor>();
    }

    void TearDown() override
    {
        processor.reset();
        IsolatedSettings::TearDown();
    }

    ProcessorParameterMapping& mapping() { return processor->getHostParameters().getParameterMapping(); }

    // Pins a macro and returns its index. A free index is used again: after macro 1 is cleared,
    // the next pin becomes macro 1.
    int pin (const juce::String& name, float value = 0.5f, std::vector<MacroTarget> targets = { { "cut", "Cutoff" } })
    {
        return mapping().assignSynthMacro (name, "ext.test", targets, value);
    }

    // Goes through the macro's host slot to the parameter the host sees, so it is meant for macros
    // that are pinned.
    juce::AudioProcessorParameter& hostParameter (int macro)
    {
        return *processor->getHostParameters().getMappableParameter (mapping().getMacro (macro).hostSlot);
    }

    // The panel takes its size from the macros pinned at this moment, so tests pin first and open
    // afterwards.
    std::unique_ptr<SynthMacrosPanel> open() { return std::make_unique<SynthMacrosPanel> (processor->getEditorSide()); }
};

/** A synth with one parameter, "cut" / "Cutoff", that never plays (the panel only looks its parameters up). */
struct OneKnobSynth final : testsupport::StubPluginInstance
{
    OneKnobSynth()
        : StubPluginInstance ("One Knob", { { "cut", "Cutoff", 0.5f } }, true)
    {
    }
};

// Takes the press position apart from the current one, so a drag of a chosen distance can be made
// without moving a real mouse.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, false);
}
} // namespace

TEST_F (MacrosPanel, ItsSizeFollowsTheMacrosPinnedWhenItOpens)
{
    struct Case
    {
        int macros, width, height;
    };

    // A cell is 92 px wide with a 12 px margin at both sides, so three macros need 3 * 92 + 24 =
    // 300. None takes as much room as one, four fill a row, and the fifth opens a second row 104
    // px lower.
    const Case cases[] = { { 0, 116, 150 }, { 1, 116, 150 }, { 3, 300, 150 },
                           { 4, 392, 150 }, { 5, 392, 254 }, { 8, 392, 254 } };

    for (const auto& c : cases)
    {
        // Clears what the case before pinned, so that the pins start at macro 0 again.
        for (int m = 0; m < ProcessorParameterMapping::numMacros; ++m)
            mapping().clearSynthMacro (m);

        for (int m = 0; m < c.macros; ++m)
            ASSERT_EQ (pin ("M" + juce::String (m)), m);

        auto panel = open();
        EXPECT_EQ (panel->getWidth(), c.width) << c.macros;
        EXPECT_EQ (panel->getHeight(), c.height) << c.macros;
        EXPECT_EQ ((int) panel->getMacroSlots().size(), c.macros);
    }
}

TEST_F (MacrosPanel, TheListFollowsMacrosPinnedAndRemovedWhileItShowsButTheSizeStays)
{
    pin ("A");
    pin ("B");
    pin ("C");
    mapping().clearSynthMacro (1);
    auto panel = open();
    // The list holds macro indices, not cells: with macro 1 gone, the second cell shows macro 2.
    EXPECT_EQ (panel->getMacroSlots(), (std::vector<int> { 0, 2 }));
    const auto size = panel->getBounds();

    // The panel's own refresh takes them in, however late a loaded machine runs its timer
    pin ("D"); // takes the free macro 1
    // Macro 1 has been taken again by then, so this becomes macro 3.
    pin ("E");
    const std::vector<int> refreshed { 0, 1, 2, 3 };
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return panel->getMacroSlots() == refreshed; }));
    EXPECT_EQ (panel->getMacroSlots(), refreshed) << "the 50 ms refresh";
    // Four macros now, yet the panel keeps the size it opened with for two.
    EXPECT_EQ (panel->getBounds(), size);

    // Both numbers are 2 here, the macro and the menu item. Macro 2 is "C", and the list drops it
    // at once, without waiting for a refresh.
    panel->handleMenuResult (2, 2); // "Remove this macro"
    EXPECT_FALSE (mapping().isMacroSlotMapped (2));
    EXPECT_EQ (panel->getMacroSlots(), (std::vector<int> { 0, 1, 3 }));
}

TEST_F (MacrosPanel, DraggingAKnobTurnsItsMacroInOneHostGestureAStep)
{
    pin ("A", 0.2f);
    pin ("B", 0.5f);
    auto panel = open();
    HostWatch watch;
    // Listens to the second macro's parameter alone, the one being dragged.
    hostParameter (1).addListener (&watch);

    struct Case
    {
        float dy;
        bool shift;
        float value;
    };

    // Up is negative. 150 px cover the whole range, so -30 adds 0.2 to 0.5, and -75 reaches 1.0.
    // With shift it takes 600 px, so 60 down removes just 0.1. 300 down would end at -1.5 and
    // stops at 0.
    const Case cases[] = { { -30.0f, false, 0.7f },
                           { -75.0f, false, 1.0f },
                           { 60.0f, true, 0.4f },
                           { 300.0f, false, 0.0f } };
    const auto knob = SynthMacrosPanel::knobBounds (SynthMacrosPanel::cellBounds (1)).toFloat().getCentre();

    for (const auto& c : cases)
    {
        // Each case starts from 0.5. It is set before the press, so the drag is measured from
        // there.
        mapping().setSynthMacroValue (1, 0.5f);
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                              | (c.shift ? juce::ModifierKeys::shiftModifier : 0));
        panel->mouseDown (eventAt (*panel, knob, mods, knob));
        EXPECT_EQ (panel->getDragIndex(), 1);
        // Read after the press, so the difference below is what the single drag step caused.
        const int before = watch.gestures;
        panel->mouseDrag (eventAt (*panel, knob.translated (0.0f, c.dy), mods, knob));
        EXPECT_NEAR (mapping().getSynthMacroValue (1), c.value, 1.0e-3) << c.dy << " " << c.shift;
        EXPECT_EQ (watch.gestures - before, 1);
        panel->mouseUp (eventAt (*panel, knob, mods, knob));
        EXPECT_EQ (panel->getDragIndex(), -1);
    }

    EXPECT_NEAR (mapping().getSynthMacroValue (0), 0.2f, 1.0e-4) << "the other macro stays";

    // A press beside the knobs turns nothing
    panel->mouseDown (eventAt (*panel, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f }));
    // A move of 55 px up would be plenty to turn a knob, so the unchanged value shows that the
    // press took hold of none.
    panel->mouseDrag (eventAt (*panel, { 5.0f, -50.0f }, juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f }));
    EXPECT_NEAR (mapping().getSynthMacroValue (0), 0.2f, 1.0e-4);
    // The processor outlives this local listener, so it has to be taken off before the test
    // returns.
    hostParameter (1).removeListener (&watch);
}

// Covers a list that changes during a drag. Cells close up when a macro goes, so a drag remembered
// by its cell alone would carry on with whichever macro moved in.
TEST_F (MacrosPanel, AKnobHeldWhileItsMacroIsRemovedTurnsNoOtherMacro)
{
    pin ("A", 0.2f);
    pin ("B", 0.5f);
    pin ("C", 0.3f);
    auto panel = open();
    const auto knob = SynthMacrosPanel::knobBounds (SynthMacrosPanel::cellBounds (1)).toFloat().getCentre();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // Takes hold of the second cell, which is "B" for now.
    panel->mouseDown (eventAt (*panel, knob, mods, knob));
    ASSERT_EQ (panel->getDragIndex(), 1);
    mapping().clearSynthMacro (1); // an extension removes the macro under the mouse: "C" moves into its cell
    const std::vector<int> refreshed { 0, 2 };
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return panel->getMacroSlots() == refreshed; }));
    ASSERT_EQ (panel->getMacroSlots(), refreshed);
    // The refresh that saw the macro go has also ended the drag, while the button is still down.
    EXPECT_EQ (panel->getDragIndex(), -1);

    // The pointer is over "C" by now. Had the drag gone on, 60 px up would have raised it from 0.3
    // to 0.7.
    panel->mouseDrag (eventAt (*panel, knob.translated (0.0f, -60.0f), mods, knob));
    EXPECT_NEAR (mapping().getSynthMacroValue (2), 0.3f, 1.0e-4);
    EXPECT_NEAR (mapping().getSynthMacroValue (0), 0.2f, 1.0e-4);
    panel->mouseUp (eventAt (*panel, knob, mods, knob));
}

// Follows a new name from the text field to the mapping and on to the name the host reads,
// including the cases that must change nothing.
TEST_F (MacrosPanel, ARenameReachesTheHostCutTo40CharactersAndABlankOneKeepsTheName)
{
    pin ("Bright");
    pin ("Warm");
    auto panel = open();
    HostWatch watch;
    processor->addListener (&watch);

    const juce::String fortyOne = "Sweep the filter and the drive together!!";
    ASSERT_EQ (fortyOne.length(), 41);

    struct Case
    {
        juce::String typed;
        bool commit;
        juce::String name;
    };

    // The cases build on each other: the blank name and the one not committed both have to leave
    // the 40 characters of the second case in place. Spaces around a name are trimmed.
    const Case cases[] = {
        { "  Air  ", true, "Air" },
        { fortyOne, true, fortyOne.substring (0, 40) },
        { "   ", true, fortyOne.substring (0, 40) },
        { "Escaped", false, fortyOne.substring (0, 40) },
    };

    for (const auto& c : cases)
    {
        // A double click on the name opens the editor over it
        const auto name = SynthMacrosPanel::labelBounds (SynthMacrosPanel::cellBounds (1)).toFloat().getCentre();
        EXPECT_EQ (panel->labelAt (name), 1);
        panel->mouseDoubleClick (testsupport::mouseEventAt (*panel, name));
        auto* editor = panel->getRenameEditor();
        ASSERT_NE (editor, nullptr);
        // The second cell begins at 12 + 92 = 104. The editor sits 4 px inside it on both sides,
        // so it is 92 - 8 = 84 wide.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (12 + 92 + 4, 34 + 67, 84, 20));
        EXPECT_EQ (editor->getText(), mapping().getMacro (1).name);

        const int told = watch.infoChanges;
        editor->setText (c.typed, false);
        panel->finishRename (c.commit);
        // After the case that wasn't committed this matters most: a late commit must not bring the
        // typed text back.
        panel->finishRename (true); // the focus leaving afterwards changes nothing more
        EXPECT_EQ (mapping().getMacro (1).name, c.name) << c.typed;
        // The host's name carries a prefix, which the 40 characters don't include.
        EXPECT_EQ (hostParameter (1).getName (128), "Macro: " + c.name);
        EXPECT_EQ (mapping().getMacro (0).name, "Bright");

        // The host is told of a rename, of nothing else (the processor's notice arrives on the message thread)
        pump();
        // Asks only whether the count rose, not by how much. That is so for the first two cases,
        // and the blank and the cancelled name leave it as it was.
        EXPECT_EQ (watch.infoChanges > told, c.commit && c.typed.trim().isNotEmpty()) << c.typed;
        EXPECT_EQ (panel->getRenameEditor(), nullptr) << "closed on the next message";
    }

    // Taken off while both still exist, since the fixture's processor lives on after this local.
    processor->removeListener (&watch);
}

TEST_F (MacrosPanel, TheMenuListsTheSettingsAMacroMovesAndItsRenameOpensTheEditor)
{
    pin ("One", 0.5f, { { "cut", "Cutoff", 0.1f, 0.9f } });
    // The last two numbers of a target are the ends of its range. 0.755 is there for the rounding,
    // as the menu shows it as 76%.
    pin ("Two", 0.5f, { { "cut", "Cutoff", 0.0f, 1.0f }, { "res", "Resonance", 0.25f, 0.755f } });
    auto panel = open();

    struct Case
    {
        int slot;
        juce::String header;
        juce::StringArray rows;
    };

    // Holds the first number's percent sign as well as the arrow, and is read as UTF-8 because the
    // arrow lies outside ASCII.
    const juce::String arrow (juce::CharPointer_UTF8 ("% \xe2\x86\x92 "));
    const Case cases[] = {
        { 0, "Moves 1 setting", { "Cutoff   10" + arrow + "90%" } },
        { 1, "Moves 2 settings", { "Cutoff   0" + arrow + "100%", "Resonance   25" + arrow + "76%" } },
    };

    for (const auto& c : cases)
    {
        // The menu is built but not shown, so its items can be read without a popup on the screen.
        const auto menu = panel->buildMacroMenu (c.slot);
        juce::StringArray texts, rows;
        juce::PopupMenu::MenuItemIterator it (menu);

        while (it.next())
        {
            const auto& item = it.getItem();
            texts.add (item.text + "#" + juce::String (item.itemID));

            // The header item carries the list of settings as a submenu. Its rows are disabled, so
            // they inform and can't be chosen.
            if (item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                {
                    EXPECT_FALSE (sub.getItem().isEnabled);
                    rows.add (sub.getItem().text);
                }
        }

        // The bare "#0" is the separator, an item without text or ID. IDs 1 and 2 are the ones
        // handleMenuResult acts on.
        EXPECT_EQ (texts, (juce::StringArray { c.header + "#0", "Rename...#1", "#0", "Remove this macro#2" }));
        EXPECT_EQ (rows, c.rows);
    }

    panel->handleMenuResult (1, 1);
    ASSERT_NE (panel->getRenameEditor(), nullptr);
    EXPECT_EQ (panel->getRenameEditor()->getText(), "Two");
    EXPECT_EQ (panel->getRenameEditor()->getX(), 12 + 92 + 4);
    // Closes the editor without keeping anything, and the pump lets that finish before the panel
    // goes.
    panel->finishRename (false);
    pump();
}

TEST_F (MacrosPanel, TheKnobsPaintTheirValueArcNameAndPercent)
{
    // Opened before anything is pinned, so it gives a picture without knobs to compare with below.
    auto empty = open();
    const auto blank = testsupport::paintComponent (*empty);
    EXPECT_EQ (blank.getPixelAt (2, 2), juce::Colour (0xff0e1218));
    EXPECT_EQ (empty->getWidth(), 116);

    // The two ends of the range, so that the arc is either all track or all accent at the point
    // looked at.
    pin ("Low", 0.0f);
    pin ("High", 1.0f);
    auto panel = open();
    EXPECT_EQ (panel->valueText (0), "0%");
    EXPECT_EQ (panel->valueText (1), "100%");
    EXPECT_EQ (panel->countMissingMacroTargets (1, nullptr), 0) << "no synth";
    EXPECT_EQ (panel->countMissingMacroTargets (7, nullptr), 0);

    const auto image = testsupport::paintComponent (*panel);
    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    // At three o'clock on the arc: the accent for the full macro, the track for the empty one
    for (const auto& [cell, colour] :
         { std::pair<int, juce::Colour> { 0, juce::Colour (0xff252c3a) }, std::pair<int, juce::Colour> { 1, accent } })
    {
        const auto centre = SynthMacrosPanel::knobBounds (SynthMacrosPanel::cellBounds (cell)).getCentre();
        // 28 px right of the centre falls on the ring, while the centre itself is the knob's body,
        // which has the same colour at any value.
        const auto pixel = image.getPixelAt (centre.x + 28, centre.y);
        // The three channel differences are added up, and a total of 30 is allowed, since pixels
        // of a curved stroke may be blended with what lies next to them.
        EXPECT_LE (std::abs (pixel.getRed() - colour.getRed()) + std::abs (pixel.getGreen() - colour.getGreen())
                       + std::abs (pixel.getBlue() - colour.getBlue()),
                   30)
            << cell << " " << pixel.toString();
        EXPECT_EQ (image.getPixelAt (centre.x, centre.y), juce::Colour (0xff171b23)) << "the body";
    }

    // The name and value lines carry text
    const auto label = SynthMacrosPanel::labelBounds (SynthMacrosPanel::cellBounds (1));
    EXPECT_GT (testsupport::differingPixels (image.getClippedImage (label.withHeight (28)),
                                             blank.getClippedImage (label.withHeight (28))),
               20);
}
TEST_F (MacrosPanel, TheTargetsASynthLacksAreCountedByIdThenByName)
{
    // Knows "cut" / "Cutoff" and nothing else, so each other target below counts as missing unless
    // its name matches.
    OneKnobSynth synth;

    struct Case
    {
        std::vector<MacroTarget> targets;
        int missing;
    };

    // An ID is tried first and the name second. "filter.cutoff" is unknown as an ID but is found
    // as "Cutoff"; with an empty name there is nothing left to match, so it counts as missing. In
    // the second case "res" and "drive" make two.
    const Case cases[] = {
        { { { "cut", "Cutoff" } }, 0 },
        { { { "cut", "Cutoff" }, { "res", "Resonance" }, { "drive", "Drive" } }, 2 },
        { { { "filter.cutoff", "Cutoff" } }, 0 }, // found by its name
        { { { "filter.cutoff", "" } }, 1 },
    };

    for (const auto& c : cases)
    {
        // Frees macro 0, so that each case pins to the same index.
        mapping().clearSynthMacro (0);
        ASSERT_EQ (pin ("A", 0.5f, c.targets), 0);
        auto panel = open();
        EXPECT_EQ (panel->countMissingMacroTargets (0, &synth), c.missing) << c.targets.size();
        EXPECT_EQ (panel->countMissingMacroTargets (0, nullptr), 0) << "no synth: nothing is missing";
    }

    auto panel = open();
    // A macro that isn't pinned has no targets to miss. The calls below go on to indices no macro
    // was pinned at, -1 among them, and these have to give 0 as well.
    EXPECT_EQ (panel->countMissingMacroTargets (3, &synth), 0) << "not pinned";
    EXPECT_EQ (panel->countMissingMacroTargets (8, &synth), 0);
    EXPECT_EQ (panel->countMissingMacroTargets (-1, &synth), 0);
}

TEST_F (MacrosPanel, WithoutMacrosItShowsTheHintAndNoKnob)
{
    auto panel = open();
    ASSERT_EQ (panel->getWidth(), 116);
    const auto image = testsupport::paintComponent (*panel);

    // The hint sits in the body, under the header row; no knob body is drawn where the first cell would be
    const auto body = panel->getLocalBounds().reduced (12).withTrimmedTop (22);
    // A plain image of the body's size in the panel's background colour, so that each pixel that
    // differs is something drawn on top.
    juce::Image empty (juce::Image::ARGB, body.getWidth(), body.getHeight(), true);
    {
        // Kept in a block of its own, so that drawing has ended before the image is compared.
        juce::Graphics g (empty);
        g.fillAll (juce::Colour (0xff0e1218));
    }
    // More than 40 differing pixels are taken as the hint's text. Its wording isn't checked.
    EXPECT_GT (testsupport::differingPixels (image.getClippedImage (body), empty), 40);
    const auto knob = SynthMacrosPanel::knobBounds (SynthMacrosPanel::cellBounds (0)).getCentre();
    // The colour a knob's body would have at the centre of the first cell, had one been drawn
    // there.
    EXPECT_NE (image.getPixelAt (knob.x, knob.y), juce::Colour (0xff171b23));
}
} // namespace synthmacrospaneltest
