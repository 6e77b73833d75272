/*
 * Exercises the object that getRollHost() returns as a second face of its processor: values stored
 * in the settings are read back through it, and calls on it show up in the settings, on the UI
 * MIDI ring or in the next block's output. Tests that need no audio build a bare processor. Those
 * that need a block use ProcessorRig, whose run() processes one block and returns its MIDI.
 */
#include "ProcessorTestSupport.h"
#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

TEST (ProcessorRollHost, AnswersFromTheProcessorAndWritesItsSettings)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& settings = p.getSettings();

    EXPECT_FALSE (host.isTransportRunning());
    // No block has run yet, so the beat reads -1 rather than 0, which would look like a real
    // position at the start of the song.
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

    // The starting value is read, not assumed, so the test holds for either default. The toggle
    // has to return the new state, the same one it stores.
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
    // One block goes by before the request, so whatever it sends is not part of the count below.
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

    // Thirty characters go in. The first 24 stay: the ten letters twice, then "abcd".
    host.setExpressionLaneName (2, juce::String::repeatedString ("abcdefghij", 3));
    EXPECT_EQ (host.getExpressionLaneName (2), "abcdefghijabcdefghijabcd");

    host.setExpressionLaneName (1, {});
    EXPECT_TRUE (host.getExpressionLaneName (1).isEmpty());

    // Lanes outside 0..3 are ignored
    host.setExpressionLaneName (4, "x");
    host.setExpressionLaneName (-1, "x");
    EXPECT_TRUE (host.getExpressionLaneName (4).isEmpty());
    EXPECT_TRUE (host.getExpressionLaneName (-1).isEmpty());

    // Index 0 has a parameter, while 128 and -1 answer null, so a caller has to check the pointer
    // before using it.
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
    // The setting is an integer used as a flag: false is stored as 0, and a 1 stored directly
    // reads back as true.
    EXPECT_EQ (settings.pwPressureMode.load(), 0);
    EXPECT_FALSE (host.isPressureAsPolyAftertouch());
    settings.pwPressureMode.store (1);
    EXPECT_TRUE (host.isPressureAsPolyAftertouch());
}

TEST (ProcessorRollHost, TheTempoIsTheHostsLastOneAndOneHundredTwentyWhenNoneIsKnown)
{
    proctest::ProcessorRig rig;
    auto& host = rig.processor->getRollHost();
    auto& settings = rig.processor->getSettings();

    // A block with the host's play head brings its tempo
    rig.head.bpm = 93.5;
    rig.run();
    EXPECT_DOUBLE_EQ (host.getCurrentTempo(), 93.5);

    // The application's own tempo control writes the same setting; nonsense there counts as none
    for (const auto& [stored, answered] : { std::pair { 140.0, 140.0 },
                                            { 0.0, 120.0 },
                                            { -5.0, 120.0 },
                                            { std::numeric_limits<double>::quiet_NaN(), 120.0 } })
    {
        // No block runs between the store and the reads, so the host must take the setting afresh
        // at each call. NaN needs its own row because every ordered comparison with it is false: a
        // plain "not above zero" test written as tempo <= 0 would let it through.
        settings.tempoBpm.store (stored);
        EXPECT_DOUBLE_EQ (host.getCurrentTempo(), answered) << stored;
        EXPECT_DOUBLE_EQ (tempoFollowedBy (&host), answered);
    }

    EXPECT_DOUBLE_EQ (tempoFollowedBy (nullptr), 120.0) << "a roll without a processor";
}

TEST (ProcessorRollHost, EngineTimingIsThePreparedRateAndBlockSize)
{
    VelmoraAudioProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256); // as the plug-in wrapper does before it prepares
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.getRollHost().getEngineSampleRate(), 48000.0);
    EXPECT_EQ (p.getRollHost().getEngineBlockSize(), 256);
    p.releaseResources();
}
