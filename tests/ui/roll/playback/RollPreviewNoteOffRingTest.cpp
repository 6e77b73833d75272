// A selection preview's delayed note-off reaches the processor even when its UI MIDI ring is full at the moment the
// delay ends: the release waits in the release ring and the next block takes it after the ring.

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/TestSupport.h"
#include "ui/roll/playback/RollPreviews.h"

#include <functional>
#include <memory>
#include <vector>

using namespace velmora::ui;

namespace rollpreviewnoteoffringtest
{
namespace
{
class RollPreviewNoteOffRingTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        getAppSettings().setBool ("previewOnArrows", true, false);
        getAppSettings().setBool ("auditionWhilePlaying", true, false);
        rollHost = &processor.getRollHost();
        previews->callAfterDelay = [this] (int, std::function<void()> call) { pending.push_back (std::move (call)); };
    }

    void TearDown() override
    {
        previews.reset();
        rollHost = nullptr;
    }

    std::vector<std::vector<int>> drainRing()
    {
        std::vector<std::vector<int>> out;
        ShortMidi m;

        while (processor.getMidiIo().popUiMidi (m))
            out.push_back (std::vector<int> (m.bytes, m.bytes + m.size));

        return out;
    }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    VelmoraAudioProcessor processor;
    std::unique_ptr<RollPreviews> previews = std::make_unique<RollPreviews> (context);
    std::vector<std::function<void()>> pending;
};
} // namespace

TEST_F (RollPreviewNoteOffRingTest, TheDelayedNoteOffWaitsForRoomInAFullRingAndComesOut)
{
    const int id = NoteEdits::addNoteAt (store, 64, 0.0, 1.0);
    document.syncNotesFromStore();
    selection.selectNote (id);

    previews->auditionTransposedSelection();
    ASSERT_EQ (pending.size(), 1u);
    const auto sounded = drainRing();
    ASSERT_FALSE (sounded.empty());
    const int channelNibble = sounded.back()[0] & 0x0f;
    ASSERT_EQ (sounded.back()[0] & 0xf0, 0x90);

    auto& io = processor.getMidiIo();

    while (io.pushUiMidi (juce::MidiMessage::controllerEvent (1, 1, 64)))
        ;

    pending[0]();
    EXPECT_TRUE (previews->arrowAuditionNotes.empty());
    EXPECT_EQ (io.getUiMidiOverflowCount(), 2) << "the note-off waits, and so does the centred bend after it";

    // The next block takes the ring's messages and then the waiting note-off and centred bend
    const auto block = drainRing();
    ASSERT_EQ ((int) block.size(), MidiIo::uiMidiCapacity + 2);
    EXPECT_EQ (block[block.size() - 2], (std::vector<int> { 0x80 | channelNibble, 64, 0 }));
    EXPECT_EQ (block.back(), (std::vector<int> { 0xe0 | channelNibble, 0x00, 0x40 }));
    EXPECT_EQ (io.getUiMidiOverflowCount(), 0);
}
} // namespace rollpreviewnoteoffringtest
