// The road of one clip move: a drag in the playlist, the release's undo step and change call, the processor's
// rebuild of what the song plays, and the next blocks' note-ons at the clip's new place.

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velmora::ui;

namespace
{
/** The song beat of the first note-on of a pitch in the blocks from the song start to a beat, or none. */
std::optional<double> firstNoteOnBeat (proctest::ProcessorRig& rig, int pitch, double untilBeat)
{
    rig.head.ppq = 0.0;
    rig.head.playing = true;
    std::optional<double> beat;

    while (rig.head.ppq < untilBeat)
    {
        const double blockStart = rig.head.ppq;

        for (const auto meta : rig.run())
        {
            const auto m = meta.getMessage();

            if (! beat && m.isNoteOn() && m.getNoteNumber() == pitch)
                beat = blockStart + meta.samplePosition * rig.head.bpm / 60.0 / 48000.0;
        }

        rig.advance();
    }

    rig.head.playing = false;
    rig.run();
    return beat;
}
} // namespace

TEST (PlaylistPlayback, AClipMovedInThePlaylistPlaysAtItsNewPlace)
{
    proctest::ProcessorRig rig;
    auto& document = rig.processor->getDocument();
    auto& arrangement = document.getArrangement();
    auto& pattern = arrangement.addPattern ("Riff", 4.0);
    NoteEdits::addNoteAt (*pattern.sequence, 64, 1.0, 1.0);
    auto& track = arrangement.addTrack ("Lead");
    const int clipId = arrangement.addClip (track, pattern.id, 0.0, 4.0).id;

    // The song plays the timeline
    auto viewState = document.getPlaylistViewState();
    viewState.source = 1;
    document.setPlaylistViewState (viewState);
    document.updatePlaybackSource();
    EXPECT_NEAR (firstNoteOnBeat (rig, 64, 12.0).value_or (-1.0), 1.0, 0.01);

    // The playlist as the editor wires it: each edit rebuilds what the processor plays
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    view.setSource (&source);
    view.setArrangement (&arrangement);
    view.setSize (1000, 300);
    view.setTimeline (4.0, 1.0, 1, false, false, 0.0, 0.0);
    view.getCallbacks().onChanged = [&document] { document.rebuildArrangementPlayback(); };
    view.createComponentSnapshot (view.getLocalBounds()); // the clip areas a press finds

    const auto undoSteps = arrangement.undoStack.size();
    const float y = (float) (view.getViewport().getRowTop (0) + 20.0);
    const auto eventAt = [&view, y] (double beat)
    {
        const auto at = juce::Point<float> ((float) view.beatToX (beat), y);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f,
                                 0.0f, 0.0f, 0.0f, &view, &view, now, at, now, 1, false);
    };

    // A bar is 96 px wide at this zoom: the clip moves by whole bars
    view.mouseDown (eventAt (2.0));
    view.mouseDrag (eventAt (6.0));
    view.mouseDrag (eventAt (10.3));
    view.mouseUp (eventAt (10.3));

    ASSERT_DOUBLE_EQ (clipops::findClip (arrangement, clipId)->start, 8.0);
    EXPECT_EQ (arrangement.undoStack.size(), undoSteps + 1);
    EXPECT_NEAR (firstNoteOnBeat (rig, 64, 12.0).value_or (-1.0), 9.0, 0.01) << "the note of pattern beat 1";

    // Undo puts it back, and the next rebuild plays it there again
    ASSERT_TRUE (arrangement.undo());
    document.rebuildArrangementPlayback();
    EXPECT_NEAR (firstNoteOnBeat (rig, 64, 12.0).value_or (-1.0), 1.0, 0.01);
}
