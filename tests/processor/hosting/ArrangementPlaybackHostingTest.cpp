#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "support/TestSupport.h"

#include "model/arrangement/ArrangementXml.h"
#include "model/notes/sequence/NoteEdits.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

// A saved state whose playlist plays the timeline ("plSrc" 1) with two clips of different patterns, played through
// the built VST3 at 48 kHz with a moving play head; python3-mido reads the capture and checks the note-on times.
// The same state saved, reloaded and saved again keeps its `Arrangement` element.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Two patterns with a note each (60 at beat 1 of the first, 67 at beat 0.5 of the second) and their clips at
    beats 0 and 8 of one track, with the timeline chosen.
*/
std::unique_ptr<juce::XmlElement> twoClipArrangement()
{
    Arrangement arrangement;
    auto& verse = arrangement.addPattern ("Verse", 4.0);
    NoteEdits::addNoteAt (*verse.sequence, 60, 1.0, 1.0);
    auto& chorus = arrangement.addPattern ("Chorus", 4.0);
    NoteEdits::addNoteAt (*chorus.sequence, 67, 0.5, 1.0);

    auto& track = arrangement.addTrack ("Lead");
    arrangement.addClip (track, verse.id, 0.0, 4.0);
    arrangement.addClip (track, chorus.id, 8.0, 4.0);

    auto element = writeArrangementXml (arrangement);
    PlaylistViewState view;
    view.source = 1;
    writePlaylistViewState (*element, view);
    return element;
}

juce::String textOf (const juce::XmlElement* element)
{
    return element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                              : juce::String ("(none)");
}

std::unique_ptr<juce::AudioPluginInstance> loadVelmora()
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

/** Replaces the instance's `Arrangement` element through its saved state; returns the host state it set. */
juce::MemoryBlock loadArrangement (juce::AudioPluginInstance& instance, const juce::XmlElement& arrangement)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);

    if (inner == nullptr)
        return {};

    if (auto* old = inner->getChildByName ("Arrangement"))
        inner->replaceChildElement (old, new juce::XmlElement (arrangement));
    else
        inner->addChildElement (new juce::XmlElement (arrangement));

    auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
    return edited;
}

/** The `Arrangement` element of the instance's saved state, as text. */
juce::String savedArrangement (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    const auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    return textOf (inner != nullptr ? inner->getChildByName ("Arrangement") : nullptr);
}

juce::String checkedByMido (const juce::File& file)
{
    // Ticks: 960 a beat. The first pattern's note sounds at beat 1 and the second's at 8 + 0.5.
    const char* script = R"PY(
import sys, mido
ons = []
for track in mido.MidiFile(sys.argv[1]).tracks:
    now = 0
    for m in track:
        now += m.time
        if m.type == 'note_on' and m.velocity > 0:
            ons.append((now / 960.0, m.note))
problems = []
expected = [(1.0, 60), (8.5, 67)]
if [n for _, n in ons] != [n for _, n in expected]:
    problems.append('note-ons %s, expected %s' % (ons, expected))
else:
    for (beat, note), (want, _) in zip(ons, expected):
        if abs(beat - want) > 2.0 / 24000:
            problems.append('note %d at beat %.5f, expected %.5f' % (note, beat, want))
print('ok' if not problems else '; '.join(problems))
)PY";

    return testsupport::runMidoScript (script, file);
}
} // namespace

TEST (ArrangementPlaybackHosting, TwoClipsOfTheTimelinePlayAtTheirBeatsThroughTheVst3)
{
    auto instance = loadVelmora();
    ASSERT_NE (instance, nullptr);
    const auto arrangement = twoClipArrangement();
    ASSERT_FALSE (loadArrangement (*instance, *arrangement).isEmpty());

    // A read on a thread other than the plug-in's message thread leaves the decision to that thread.
    ASSERT_TRUE (testsupport::flushBuiltVst3MessageThread ("Velmora", "Velmora", sampleRate, blockSize));

    // Ten beats: both clips and the end of the second note.
    const auto played = testsupport::playAndCaptureMidi (*instance, sampleRate, blockSize, 10.0,
                                                         [] (const juce::MidiMessage& m) { return m.isNoteOnOrOff(); });

    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("vst3-arrangement.mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file, played));
    EXPECT_EQ (checkedByMido (file), "ok");
}

TEST (ArrangementPlaybackHosting, SaveReloadSaveKeepsTheArrangementElement)
{
    auto first = loadVelmora();
    ASSERT_NE (first, nullptr);
    const auto arrangement = twoClipArrangement();
    const auto loaded = loadArrangement (*first, *arrangement);
    ASSERT_FALSE (loaded.isEmpty());

    // Saved straight after the read, and again once the plug-in's message thread has refreshed its snapshot.
    const auto saved = savedArrangement (*first);
    ASSERT_TRUE (testsupport::flushBuiltVst3MessageThread ("Velmora", "Velmora", sampleRate, blockSize));
    EXPECT_EQ (savedArrangement (*first), saved);
    EXPECT_EQ (saved, textOf (arrangement.get()));

    juce::MemoryBlock state;
    first->getStateInformation (state);

    auto second = loadVelmora();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (testsupport::flushBuiltVst3MessageThread ("Velmora", "Velmora", sampleRate, blockSize));
    EXPECT_EQ (savedArrangement (*second), saved);
}
