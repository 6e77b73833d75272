// The chord audition heard at the processor's MIDI output: a real processor runs blocks while the host's transport
// plays (so the preview player refuses and the chord goes out live), and the audition's messages reach the host's
// MIDI output through the UI MIDI ring. Holding the audition key over a ten-pitch chord plays eight notes on channels
// 2 to 9, and their note-offs and centred bends reach the output even when the ring is full at the release; the
// playhead follow over a chord of sixteen notes plays fourteen on channels 15 down to 2; after every release each
// note-on has its note-off. The streams are written as MIDI files for python3-mido to read
// (tests/scripts/chord-audition-midi.sh with tests/scripts/check-chord-audition-midi.py).

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiIo.h"
#include "support/MidiDump.h"
#include "support/ProcessorTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/TestSupport.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTuningSnap.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace rollchordauditionmiditest
{
namespace
{
using namespace velmora::ui;

/** A bare chord of the intervals given on the row; an anchored chord of the anchor's intervals. */
struct IntervalBuilder : RollChordAuditionBuilder
{
    std::vector<NoteData> chordAt (int pitch, double start, double length) override
    {
        std::vector<NoteData> out;

        for (const int interval : bare)
            out.push_back (proctest::noteAt (pitch + interval, start, length));

        return out;
    }

    std::vector<NoteData> chordWithAnchor (const NoteData& anchor) override { return chordNotesFor (anchor); }

    std::vector<NoteData> chordNotesFor (const NoteData& anchor) override
    {
        std::vector<NoteData> out;

        for (const int interval : anchored)
            out.push_back (proctest::noteAt (anchor.pitch + interval, anchor.start, anchor.length));

        return out;
    }

    std::vector<NoteData> tunedChordNotesFor (const NoteData& anchor) override { return chordNotesFor (anchor); }
    std::uint64_t settingsHash() override { return 7; }
    bool arpReplacesAnchor() override { return false; }
    bool arpSteps() override { return false; }

    std::vector<int> bare { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16 }; // ten pitches
    std::vector<int> anchored;
};

class RollChordAuditionMidiTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        rig.head.playing = true;
        rig.run();
        rollHost = &rig.processor->getRollHost();
        tools.currentTool = RollTool::stamp;

        auto& settings = getAppSettings();
        savedKey = settings.getString ("stampAuditionKey");
        savedWhilePlaying = settings.getBool ("auditionWhilePlaying");
        settings.setString ("stampAuditionKey", {}, false);
        settings.setBool ("auditionWhilePlaying", true, false);

        for (int i = 1; i <= 16; ++i)
            chords.anchored.push_back (i);

        audition = std::make_unique<RollChordAudition> (context, previews, playback, chordTool);
        audition->builder = &chords;
        audition->anchorNoteId = [this] { return anchorId; };
        audition->pointer = [] { return RollChordAudition::Pointer { 60, 0.0, false }; };
        audition->isKeyDown = [this] (int code) { return code == heldKey; };
        audition->callAfterDelay = [] (int, std::function<void()>) {};
    }

    void TearDown() override
    {
        audition.reset();
        auto& settings = getAppSettings();
        settings.setString ("stampAuditionKey", savedKey, false);
        settings.setBool ("auditionWhilePlaying", savedWhilePlaying, false);
        rollHost = nullptr;
    }

    /** Runs blocks until the UI ring is empty, keeping what reaches the host. */
    void runBlocks()
    {
        for (int i = 0; i < 8; ++i)
        {
            for (const auto metadata : rig.run())
            {
                auto message = metadata.getMessage();
                message.setTimeStamp ((double) (blockCount * 64 + metadata.samplePosition));
                stream.addEvent (message);
            }

            ++blockCount;
            rig.advance();
        }
    }

    struct Heard
    {
        std::vector<std::pair<int, int>> noteOns; ///< channel 1..16, pitch
        int unended = 0;
        std::set<int> bentChannels; ///< channels whose last bend is not centred
    };

    Heard heard() const
    {
        Heard h;
        std::map<std::pair<int, int>, int> open;
        std::map<int, int> bends;

        for (const auto* event : stream)
        {
            const auto& m = event->message;

            if (m.isNoteOn())
            {
                h.noteOns.push_back ({ m.getChannel(), m.getNoteNumber() });
                ++open[{ m.getChannel(), m.getNoteNumber() }];
            }
            else if (m.isNoteOff())
            {
                --open[{ m.getChannel(), m.getNoteNumber() }];
            }
            else if (m.isPitchWheel())
            {
                bends[m.getChannel()] = m.getPitchWheelValue();
            }
        }

        for (const auto& [key, count] : open)
            h.unended += std::max (0, count);

        for (const auto& [channel, bend] : bends)
            if (bend != 8192)
                h.bentChannels.insert (channel);

        return h;
    }

    void writeStream (const char* name)
    {
        stream.updateMatchedPairs();
        mididump::writeMidiFile (mididump::dumpFolder (temporary).getChildFile (name), stream);
    }

    testsupport::TemporaryFolder temporary;
    proctest::ProcessorRig rig;
    RollPreviews previews { context };
    RollChordTool chordTool;
    IntervalBuilder chords;
    std::unique_ptr<RollChordAudition> audition;
    int anchorId = -1, heldKey = 0, blockCount = 0;
    juce::MidiMessageSequence stream;
    juce::String savedKey;
    bool savedWhilePlaying = false;
};
} // namespace

TEST_F (RollChordAuditionMidiTest, HoldingTheAuditionKeyPlaysEightOfTenPitchesOnChannels2To9AndEndsThemAll)
{
    const juce::KeyPress shiftSpace (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0);
    ASSERT_TRUE (audition->auditionKeyPressed (shiftSpace));
    heldKey = juce::KeyPress::spaceKey;
    ASSERT_TRUE (audition->chordLiveNotesHeld) << "the host plays: the chord goes out live";
    runBlocks();

    const auto sounding = heard();
    ASSERT_EQ (sounding.noteOns.size(), 8u);

    for (size_t i = 0; i < sounding.noteOns.size(); ++i)
    {
        EXPECT_EQ (sounding.noteOns[i].first, 2 + (int) i);
        EXPECT_EQ (sounding.noteOns[i].second, 60 + chords.bare[i]);
    }

    // Something else fills the UI MIDI ring to the brim before the key comes up: the note-offs and the centred
    // bends wait for the next block instead of being dropped
    auto& io = rig.processor->getMidiIo();

    while (io.pushUiMidi (juce::MidiMessage::controllerEvent (1, 1, 64)))
        ;

    heldKey = 0;
    audition->chordPreviewTick();
    EXPECT_EQ (io.getUiMidiOverflowCount(), 16) << "eight note-offs and eight centred bends wait";
    runBlocks();
    const auto ended = heard();
    EXPECT_EQ (ended.noteOns.size(), 8u);
    EXPECT_EQ (ended.unended, 0);
    EXPECT_TRUE (ended.bentChannels.empty());
    writeStream ("chord-audition-held.mid");
}

TEST_F (RollChordAuditionMidiTest, AnExtendedChordArpeggiatedOverTwoOctavesSoundsItsFirstEightPitches)
{
    // What a user reaches with the wheel and the panel's chips: Extended (Ctrl+wheel), Dom13, Arp on, 2 octaves:
    // twelve pitches, of which live audition sounds the first eight
    chordTool.chordFamilyIndex = 4;
    chordTool.chordTypeIndex = 8;
    chordTool.chordArpEnabled = true;
    chordTool.chordArpOctaves = 2;
    chordTool.chordArpRateIndex = 4;
    ASSERT_EQ (juce::String (chordTool.getSelectedChordType().name), "Dom13");

    RollTuningSnap tuningSnap { keyScale };
    RollChordBuilder roll { { chordTool, document, keyScale, tuningSnap, {} } };
    const auto real = makeChordAuditionBuilder (roll, chordTool);
    audition->builder = real.get();

    std::vector<NoteData> notes;
    double start = 0.0, length = 0.0;
    ASSERT_TRUE (audition->buildChordPreviewNotes (notes, start, length));
    std::set<int> pitches;

    for (const auto& n : notes)
        pitches.insert (n.pitch);

    ASSERT_GE (pitches.size(), 10u) << "the chord has ten pitches or more";

    const juce::KeyPress shiftSpace (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0);
    ASSERT_TRUE (audition->auditionKeyPressed (shiftSpace));
    heldKey = juce::KeyPress::spaceKey;
    runBlocks();
    const auto sounding = heard();
    ASSERT_EQ (sounding.noteOns.size(), 8u);

    for (size_t i = 0; i < sounding.noteOns.size(); ++i)
        EXPECT_EQ (sounding.noteOns[i].first, 2 + (int) i);

    heldKey = 0;
    audition->chordPreviewTick();
    runBlocks();
    EXPECT_EQ (heard().unended, 0);
    audition->builder = &chords;
    writeStream ("chord-audition-extended.mid");
}

TEST_F (RollChordAuditionMidiTest, ThePlayheadFollowPlaysFourteenNotesOnChannels15To2AndTheStopEndsThem)
{
    anchorId = NoteEdits::addNoteAt (store, 40, 0.0, 64.0);
    document.syncNotesFromStore();
    audition->chordFollowPlayhead = true;
    audition->followPlayhead();
    runBlocks();

    const auto sounding = heard();
    ASSERT_EQ (sounding.noteOns.size(), 14u);

    for (size_t i = 0; i < sounding.noteOns.size(); ++i)
        EXPECT_EQ (sounding.noteOns[i].first, 15 - (int) i);

    rig.head.playing = false;
    runBlocks();
    audition->followPlayhead();
    runBlocks();
    const auto ended = heard();
    EXPECT_EQ (ended.unended, 0);
    EXPECT_TRUE (ended.bentChannels.empty());
    writeStream ("chord-audition-follow.mid");
}

} // namespace rollchordauditionmiditest
