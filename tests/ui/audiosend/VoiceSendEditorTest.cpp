// The Audio Send window: its layout, meter and readout, the status line each tick reads from the bus, the
// take-over of a block of another version, and the controls following a state the host restores.

#include "ui/audiosend/VoiceSendEditor.h"
#include "support/GuiTestHelpers.h"
#include "support/VoiceBusTestSupport.h"
#include "ui/audiosend/VoiceSendProcessor.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
class VoiceSendEditorTest : public ::testing::Test
{
protected:
    testsupport::ScopedVoiceBusNames names;

    /** A sender on a bus, prepared at 48 kHz. */
    static std::unique_ptr<VoiceSendProcessor> sender (int bus)
    {
        auto p = std::make_unique<VoiceSendProcessor>();
        p->setBus (bus);
        p->prepareToPlay (48000.0, 512);
        return p;
    }

    /** One block of a constant level on both channels. */
    static void play (VoiceSendProcessor& p, float level)
    {
        juce::AudioBuffer<float> block (2, 512);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), level, 512);

        juce::MidiBuffer midi;
        p.processBlock (block, midi);
    }

    /** The state of a bus, a switch and a trim, as the host stores it. */
    static juce::MemoryBlock stateOf (int bus, bool enabled, float gainDb)
    {
        VoiceSendProcessor p;
        p.setBus (bus);
        p.enabled.store (enabled);
        p.setGainDb (gainDb);
        juce::MemoryBlock data;
        p.getStateInformation (data);
        return data;
    }
};

TEST_F (VoiceSendEditorTest, TheWindowIsLaidOutAtItsFixedSize)
{
    auto p = sender (0);
    VoiceSendEditor editor (*p);
    EXPECT_EQ (editor.getWidth(), 320);
    EXPECT_EQ (editor.getHeight(), 200);
    EXPECT_FALSE (editor.isResizable());
    EXPECT_EQ (editor.getBusBox().getBounds(), juce::Rectangle<int> (20, 50, 104, 24));
    EXPECT_EQ (editor.getSendButton().getBounds(), juce::Rectangle<int> (132, 50, 84, 24));
    EXPECT_EQ (editor.getTrimKnob().getBounds(), juce::Rectangle<int> (20, 86, 52, 50));
    EXPECT_EQ (editor.getReadoutBounds(), juce::Rectangle<int> (248, 86, 52, 50));
    EXPECT_EQ (editor.getMeterBounds(), juce::Rectangle<float> (84.0f, 105.0f, 158.0f, 12.0f));

    auto& box = editor.getBusBox();
    ASSERT_EQ (box.getNumItems(), 8);
    EXPECT_EQ (box.getItemText (0), "Bus A");
    EXPECT_EQ (box.getItemText (7), "Bus H");
    EXPECT_EQ (editor.getSendButton().getButtonText(), "SENDING");
    EXPECT_EQ (editor.getTrimKnob().name, "SEND");
    EXPECT_EQ (editor.getTrimKnob().getMinimum(), -12.0);
    EXPECT_EQ (editor.getTrimKnob().getMaximum(), 24.0);
    EXPECT_EQ (editor.getTrimKnob().getTooltip(), "Trim on the SENT copy only - your track is untouched.\n"
                                                  "Raise it if the receiving Velmora reads too quiet.");
}

TEST_F (VoiceSendEditorTest, TheControlsSetTheBusTheSwitchAndTheTrim)
{
    auto p = sender (0);
    VoiceSendEditor editor (*p);

    editor.getBusBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (p->getBus(), 2);
    EXPECT_EQ (p->getVoiceBus().getBusIndex(), 2);

    // The click arrives as a message, which one pass of the loop delivers
    auto& button = editor.getSendButton();
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (p->enabled.load());

    auto& knob = editor.getTrimKnob();
    knob.setValue (6.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p->getGainDb(), 6.5f);

    // A double-click puts the trim back at 0 dB
    knob.mouseDoubleClick (testsupport::mouseEventAt (knob, { 26.0f, 20.0f }));
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_FLOAT_EQ (p->getGainDb(), 0.0f);
}

TEST_F (VoiceSendEditorTest, TheMeterReadsTheSentPeak)
{
    struct Case
    {
        float peak;
        const char* text;
    };

    for (const auto& c : { Case { 1.0f, "0 dB" }, Case { 0.5f, "-6 dB" }, Case { 0.001f, "-60 dB" },
                           Case { 0.0f, "--" }, Case { 0.00001f, "--" }, Case { 2.0f, "6 dB" } })
        EXPECT_EQ (VoiceSendEditor::readoutText (c.peak), c.text) << c.peak;

    EXPECT_EQ (VoiceSendEditor::levelDb (0.0f), -100.0f);
    EXPECT_EQ (VoiceSendEditor::levelDb (1.0e-5f), -100.0f);

    // Painted: a full-scale copy lights all four segments to the right end; silence leaves them dim
    auto p = sender (0);
    VoiceSendEditor editor (*p);
    const auto meter = editor.getMeterBounds();
    const int y = juce::roundToInt (meter.getCentreY());
    const auto xFor = [&] (float db) { return meter.getX() + 2.0f + (meter.getWidth() - 4.0f) * (db + 60.0f) / 60.0f; };
    const std::pair<float, juce::uint32> segments[] = { { -40.0f, 0xff334155 },
                                                        { -12.0f, 0xff22c55e },
                                                        { -4.5f, 0xffeab308 },
                                                        { -1.0f, 0xffef4444 } };

    play (*p, 1.0f);
    ASSERT_FLOAT_EQ (p->getPeakLevel(), 1.0f);
    auto image = testsupport::paintComponent (editor);

    for (const auto& [db, colour] : segments)
    {
        const auto expected = juce::Colour (0xff07070c).interpolatedWith (juce::Colour (colour), 0.85f);
        const auto got = image.getPixelAt (juce::roundToInt (xFor (db)), y);
        EXPECT_NEAR (got.getRed(), expected.getRed(), 3) << db;
        EXPECT_NEAR (got.getGreen(), expected.getGreen(), 3) << db;
        EXPECT_NEAR (got.getBlue(), expected.getBlue(), 3) << db;
    }

    EXPECT_GT (image.getPixelAt ((int) xFor (-0.3f), y).getRed(), 150) << "lit to the right end";

    play (*p, 0.0f);
    image = testsupport::paintComponent (editor);

    for (const auto& [db, colour] : segments)
    {
        const auto expected = juce::Colour (0xff07070c).interpolatedWith (juce::Colour (colour), 0.16f);
        const auto got = image.getPixelAt (juce::roundToInt (xFor (db)), y);
        EXPECT_NEAR (got.getRed(), expected.getRed(), 3) << db;
        EXPECT_NEAR (got.getGreen(), expected.getGreen(), 3) << db;
    }
}

TEST_F (VoiceSendEditorTest, TheStatusTellsWhetherAVelmoraReadsTheBus)
{
    auto p = sender (1);
    VoiceSendEditor editor (*p);
    EXPECT_EQ (editor.getStatusText(), "Starting...");
    EXPECT_EQ (editor.getStatusColour(), juce::Colour (0xff555568));

    // Nobody reads: never the connected text, not even at the first tick
    play (*p, 0.25f);
    editor.runTimerTick();
    EXPECT_EQ (editor.getStatusText(), "No Velmora on bus B");
    EXPECT_EQ (editor.getStatusColour(), juce::Colour (0xffeab308));

    VoiceBus reader;
    ASSERT_TRUE (reader.open (1));
    std::vector<float> got (4096);

    for (int tick = 0; tick < 3; ++tick)
    {
        play (*p, 0.25f);
        reader.read (got.data(), (int) got.size());
        editor.runTimerTick();
        EXPECT_EQ (editor.getStatusText(), "Connected  -  48000 Hz");
        EXPECT_EQ (editor.getStatusColour(), juce::Colour (0xff22c55e));
    }

    // The reader stops: still connected for two ticks, gone at the third
    editor.runTimerTick();
    editor.runTimerTick();
    EXPECT_EQ (editor.getStatusText(), "Connected  -  48000 Hz");
    editor.runTimerTick();
    EXPECT_EQ (editor.getStatusText(), "No Velmora on bus B");

    // Paused wins over everything but a mismatch
    reader.read (got.data(), (int) got.size());
    p->enabled.store (false);
    editor.runTimerTick();
    EXPECT_EQ (editor.getStatusText(), "Send paused");
    EXPECT_EQ (editor.getStatusColour(), juce::Colour (0xff555568));
}

TEST_F (VoiceSendEditorTest, TwoSendersOnOneBusBothShowTheConflictOnEveryTick)
{
    auto first = sender (2), second = sender (2);
    VoiceSendEditor firstEditor (*first), secondEditor (*second);

    // The first block of the first sender found the bus free
    play (*first, 0.1f);
    play (*second, 0.1f);
    EXPECT_EQ (first->getVoiceBus().getConflictCount(), 0);
    EXPECT_EQ (second->getVoiceBus().getConflictCount(), 1);

    for (int tick = 0; tick < 4; ++tick)
    {
        play (*first, 0.1f);
        play (*second, 0.1f);
        firstEditor.runTimerTick();
        secondEditor.runTimerTick();

        for (auto* e : { &firstEditor, &secondEditor })
        {
            EXPECT_EQ (e->getStatusText(), "Another Velmora Audio Send is sending on bus C - pick different buses");
            EXPECT_EQ (e->getStatusColour(), juce::Colour (0xffef4444));
        }
    }

    // The second stops: the first's conflict ends at the tick after
    play (*first, 0.1f);
    firstEditor.runTimerTick();
    play (*first, 0.1f);
    firstEditor.runTimerTick();
    EXPECT_EQ (firstEditor.getStatusText(), "No Velmora on bus C");
}

TEST_F (VoiceSendEditorTest, ABlockOfAnotherVersionIsTakenOverOnlyAfter2000MsWithoutTraffic)
{
    // Bus D holds a block of another build, which keeps being used (and open) for a while
    VoiceBusHeader* raw = nullptr;
    {
        VoiceBus stamp;
        ASSERT_TRUE (stamp.open (3));
        raw = names.rawHeader (3);
    }
    ASSERT_NE (raw, nullptr);
    raw->magic = 0x12345678;

    auto p = sender (3);
    ASSERT_TRUE (p->getVoiceBus().isVersionMismatch());
    VoiceSendEditor editor (*p);
    const juce::String mismatch = "Reinstall Velmora - version mismatch\n(the installer updates both plugins)";
    p->enabled.store (false); // the mismatch takes precedence over a paused send

    double now = 50000.0;
    editor.clock = [&now] { return now; };

    // 2300 ms of traffic, a tick every 50 ms
    for (int tick = 0; tick <= 46; ++tick, now += 50.0)
    {
        raw->senderBlockCount += 1;
        editor.runTimerTick();
        EXPECT_EQ (editor.getStatusText(), mismatch) << tick;
    }

    const double lastTraffic = now - 50.0;
    EXPECT_EQ (raw->magic, 0x12345678u) << "a block in use is never taken over";
    play (*p, 0.5f);
    EXPECT_EQ (raw->writePos, 0u) << "nothing is written while the versions differ";

    // The traffic stops: 2000 ms after the last of it the block is zeroed and stamped, and sending resumes
    p->enabled.store (true);

    for (const double idle : { 50.0, 1000.0, 1999.0 })
    {
        now = lastTraffic + idle;
        editor.runTimerTick();
        EXPECT_EQ (editor.getStatusText(), mismatch) << idle;
        EXPECT_EQ (raw->magic, 0x12345678u) << idle;
    }

    now = lastTraffic + 2000.0;
    editor.runTimerTick();
    EXPECT_EQ (raw->magic, VoiceBus::layoutMagic);
    EXPECT_EQ (raw->senderBlockCount, 0);
    EXPECT_FALSE (p->getVoiceBus().isVersionMismatch());
    EXPECT_EQ (editor.getStatusText(), "No Velmora on bus D");

    play (*p, 0.5f);
    EXPECT_EQ (raw->writePos, 512u);
    EXPECT_EQ (raw->senderBlockCount, 1);
}

TEST_F (VoiceSendEditorTest, AStateTheHostRestoresWhileTheWindowIsOpenMovesTheControls)
{
    auto p = sender (0);
    VoiceSendEditor editor (*p);
    EXPECT_EQ (editor.getBusBox().getSelectedId(), 1);
    EXPECT_TRUE (editor.getSendButton().getToggleState());

    const auto state = stateOf (5, false, 7.5f);
    p->setStateInformation (state.getData(), (int) state.getSize());
    editor.runTimerTick();
    EXPECT_EQ (editor.getBusBox().getSelectedId(), 6);
    EXPECT_EQ (editor.getBusBox().getText(), "Bus F");
    EXPECT_FALSE (editor.getSendButton().getToggleState());
    EXPECT_EQ (editor.getTrimKnob().getValue(), 7.5);
    EXPECT_EQ (editor.getStatusText(), "Send paused");

    // Following the processor changes nothing in it
    EXPECT_EQ (p->getBus(), 5);
    EXPECT_FALSE (p->enabled.load());
    EXPECT_FLOAT_EQ (p->getGainDb(), 7.5f);
}
} // namespace
