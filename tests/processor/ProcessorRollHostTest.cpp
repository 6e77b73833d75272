#include "ProcessorTestSupport.h"
#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorRollHost, AnswersFromTheProcessorAndWritesItsSettings)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& settings = p.getSettings();

    EXPECT_FALSE (host.isTransportRunning());
    EXPECT_DOUBLE_EQ (host.getLastHostBeat(), -1.0);
    EXPECT_EQ (host.getHostTimeSignaturePacked(), 0);

    p.setInternalClockRunning (true);
    EXPECT_TRUE (host.isTransportRunning());
    p.setInternalClockRunning (false);

    for (const int mode : { 0, 1 })
    {
        settings.midiOutputMode.store (mode);
        EXPECT_EQ (host.isSingleChannelOutput(), mode == 1);
    }

    settings.mpePitchBendRange.store (24);
    settings.monoBendRange.store (12);
    EXPECT_EQ (host.getMpeBendRange(), 24);
    EXPECT_EQ (host.getSingleChannelBendRange(), 12);

    host.setPlaybackMode (1);
    EXPECT_EQ (settings.playbackMode.load(), 1);

    const bool followed = settings.timeSigFollowHost.load();
    EXPECT_EQ (host.toggleTimeSignatureFollowsHost(), ! followed);
    EXPECT_EQ (settings.timeSigFollowHost.load(), ! followed);

    // Preview MIDI lands on the UI MIDI ring as it was sent
    ASSERT_TRUE (host.pushPreviewMidi (0x9f, 60, 100));
    ShortMidi item;
    ASSERT_TRUE (p.uiMidiRing.pop (item));
    EXPECT_EQ (item.size, 3);
    EXPECT_EQ (item.bytes[0], 0x9f);
    EXPECT_EQ (item.bytes[1], 60);
    EXPECT_EQ (item.bytes[2], 100);
}

TEST (ProcessorRollHost, AnAllNotesOffRequestMakesTheNextBlockSilenceEveryChannel)
{
    proctest::ProcessorRig rig;
    rig.run();

    rig.processor->getRollHost().requestAllNotesOff();
    int allNotesOff = 0;

    for (const auto meta : rig.run())
        allNotesOff += meta.getMessage().isAllNotesOff() ? 1 : 0;

    EXPECT_EQ (allNotesOff, 16);

    // once only
    for (const auto meta : rig.run())
        EXPECT_FALSE (meta.getMessage().isAllNotesOff());
}

TEST (ProcessorRollHost, KeepsTheNoteLaneNamesTrimmedToTwentyFourCharacters)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();

    host.setExpressionLaneName (1, "  Bow  ");
    EXPECT_EQ (host.getExpressionLaneName (1), "Bow");

    host.setExpressionLaneName (2, juce::String::repeatedString ("abcdefghij", 3));
    EXPECT_EQ (host.getExpressionLaneName (2), "abcdefghijabcdefghijabcd");

    host.setExpressionLaneName (1, {});
    EXPECT_TRUE (host.getExpressionLaneName (1).isEmpty());

    // Lanes outside 0..3 are ignored
    host.setExpressionLaneName (4, "x");
    host.setExpressionLaneName (-1, "x");
    EXPECT_TRUE (host.getExpressionLaneName (4).isEmpty());
    EXPECT_TRUE (host.getExpressionLaneName (-1).isEmpty());

    EXPECT_NE (host.getMappableParameter (0), nullptr);
    EXPECT_EQ (host.getMappableParameter (128), nullptr);
    EXPECT_EQ (host.getMappableParameter (-1), nullptr);
}

TEST (ProcessorRollHost, PressureModeIsTheSavedPitchWheelPressureSetting)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& settings = p.getSettings();

    EXPECT_TRUE (host.isPressureAsPolyAftertouch());
    host.setPressureAsPolyAftertouch (false);
    EXPECT_EQ (settings.pwPressureMode.load(), 0);
    EXPECT_FALSE (host.isPressureAsPolyAftertouch());
    settings.pwPressureMode.store (1);
    EXPECT_TRUE (host.isPressureAsPolyAftertouch());
}
