#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (ProcessorRollHostKeys, RecordedKeyNotesReachTheEditorAndAFullQueueCountsItsDrops)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    NoteData note;
    note.pitch = 52;
    note.length = 0.5;

    const auto counted = p.getMidiIo().getLiveRings().capturedNotes.load();
    ASSERT_TRUE (host.recording().pushRecordedNote (note));
    EXPECT_EQ (p.getMidiIo().getLiveRings().capturedNotes.load(), counted + 1);

    NoteData out;
    ASSERT_TRUE (p.getTriggers().pollAudioToUi (out));
    EXPECT_EQ (out.pitch, 52);

    // The ring holds 255: the next ones are dropped and counted, never lost silently
    int accepted = 0;

    for (int i = 0; i < 258; ++i)
        accepted += host.recording().pushRecordedNote (note) ? 1 : 0;

    EXPECT_EQ (accepted, 255);
    EXPECT_EQ (host.recording().getDroppedRecordedNoteCount(), 3u);

    // With note delivery off nothing is queued and nothing counts as dropped
    p.getMidiIo().getLiveRings().noteCaptureDelivery.store (false);
    EXPECT_FALSE (host.recording().pushRecordedNote (note));
    EXPECT_EQ (host.recording().getDroppedRecordedNoteCount(), 3u);
}

TEST (ProcessorRollHostKeys, TriggerInputScaleRemapAndRecordingState)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();

    // The trigger input is the record-key ring the block reads as its MIDI input
    ASSERT_TRUE (host.preview().pushUiTriggerMidi (0x91, 60, 100));
    ShortMidi m;
    ASSERT_TRUE (p.getMidiIo().popKeyMidi (m));
    EXPECT_EQ (m.bytes[0], 0x91);
    EXPECT_EQ (m.bytes[1], 60);

    auto& settings = p.getSettings();
    settings.scaleMode.store (3);
    settings.scaleRoot.store (2);
    settings.liveScaleLock.store (true);
    settings.scaleKeyChosen.store (false);
    EXPECT_FALSE (host.recording().getInputScaleRemap().on); // no key chosen: the lock is off
    settings.scaleKeyChosen.store (true);
    const auto remap = host.recording().getInputScaleRemap();
    EXPECT_TRUE (remap.on);
    EXPECT_EQ (remap.scaleIndex, 3);
    EXPECT_EQ (remap.root, 2);

    EXPECT_FALSE (host.recording().isRecording());
}
