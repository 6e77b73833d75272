/*
 * Reads a notes file on a worker thread and posts the result to the message thread, where the
 * caller's callback runs. The worker and the posted message share a small block of flags with the
 * reader but never touch the reader itself, so a late message stays harmless after the reader has
 * gone. The progress component below is separate: it only animates and knows nothing of how far
 * the read is.
 */
#include "ui/editor/files/NotesFileRead.h"

#include "engine/io/MidiImport.h"
#include "engine/io/NotesFile.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

NotesFileRead::~NotesFileRead()
{
    // Cancelling does not stop the reading, it only mutes the answer; join() then waits until the
    // worker has finished.
    cancel();
    join();
}

bool NotesFileRead::start (const juce::File& file, bool withTempo, std::function<void (Result)> done)
{
    // A cancelled read no longer counts as running, so a new one may start at once, but join()
    // first waits for the old thread.
    if (isRunning())
        return false;

    join();
    // Each read gets flags of its own: an older read's message may still be queued, and it must go
    // on seeing that it was cancelled.
    shared = std::make_shared<Shared>();
    thread = std::thread (
        [state = shared, path = file.getFullPathName(), withTempo, done = std::move (done)]() mutable
        {
            Result result;

            // Notes a file holds that cannot play (no length, not a number) are left out before anything changes
            result.notes = sanitiseFileNotes (readNotesFile (path));

            // The tempo takes a second pass over the file, so it is skipped when no notes are
            // left.
            if (withTempo && ! result.notes.empty())
                if (const auto [bpm, found] = readMidiFileTempo (path); found)
                    result.fileTempo = bpm;

            juce::MessageManager::callAsync (
                [state, done = std::move (done), result = std::move (result)]() mutable
                {
                    // Set before done runs, so that done may itself start the next read.
                    state->finished = true;

                    if (! state->cancelled)
                        done (std::move (result));
                });
        });
    return true;
}

void NotesFileRead::cancel() noexcept
{
    if (shared != nullptr)
        shared->cancelled = true;
}

bool NotesFileRead::isRunning() const noexcept
{
    return shared != nullptr && ! shared->finished && ! shared->cancelled;
}

void NotesFileRead::join()
{
    // A thread that never started or was joined already is not joinable, and joining it would
    // throw.
    if (thread.joinable())
        thread.join();
}

//==============================================================================
NotesFileReadProgress::NotesFileReadProgress (juce::String name)
    : fileName (std::move (name))
{
    setSize (360, 62);
    startTimer (40);
}

NotesFileReadProgress::~NotesFileReadProgress() { stopTimer(); }

juce::String NotesFileReadProgress::getText() const { return "Reading " + fileName; }

void NotesFileReadProgress::timerCallback()
{
    phase = (phase + 1) % 100;
    repaint();
}

void NotesFileReadProgress::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth() - 20.0f;
    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (makeUiFontSemiBold (12.5f));
    g.drawText (getText(), 10, 2, getWidth() - 20, 16, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff0b1322));
    g.fillRoundedRectangle (10.0f, 24.0f, w, 13.0f, 6.5f);

    // A segment of a quarter of the bar runs to the end and back: how long a read takes is not known
    const auto segment = w * 0.25f;
    // Phase 0 is the left end, 25 the middle, 50 the right end and 75 the middle again; at 40 ms a
    // step the round trip takes about four seconds.
    const auto travel = (float) (phase < 50 ? phase : 100 - phase) / 50.0f;
    g.setColour (juce::Colour (0xff22c55e));
    g.fillRoundedRectangle (10.0f + (w - segment) * travel, 24.0f, segment, 13.0f, 6.5f);

    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Cancel leaves the notes as they are.", 10, 44, getWidth() - 20, 14, juce::Justification::centredLeft,
                true);
}

} // namespace velmora::ui
