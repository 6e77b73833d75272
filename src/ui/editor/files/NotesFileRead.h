#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Reads a notes file (MIDI, ".mpe" or a notes file) on a thread of its own, so that a big file never holds the
    message thread, and answers on the message thread. One read at a time; the thread is joined before the next
    read starts and when this goes.
*/
class NotesFileRead
{
public:
    struct Result
    {
        std::vector<NoteData> notes; ///< the file's notes that can play
        std::optional<double> fileTempo; ///< a MIDI file's first tempo, when asked for and it has one
    };

    NotesFileRead() = default;
    ~NotesFileRead();

    /** Starts reading; done gets the result on the message thread unless the read was cancelled first. False,
        starting nothing, while another read runs.
    */
    bool start (const juce::File& file, bool withTempo, std::function<void (Result)> done);

    /** The running read's answer is not delivered. */
    void cancel() noexcept;

    bool isRunning() const noexcept;

private:
    struct Shared
    {
        std::atomic<bool> cancelled { false }, finished { false };
    };

    void join();

    std::shared_ptr<Shared> shared;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (NotesFileRead)
};

/** The card's content while a chosen file is read: its name and a bar that runs to and fro until the read ends.
    360 x 62.
*/
class NotesFileReadProgress
    : public juce::Component
    , private juce::Timer
{
public:
    explicit NotesFileReadProgress (juce::String fileName);
    ~NotesFileReadProgress() override;

    /** "Reading song.mid". */
    juce::String getText() const;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::String fileName;
    int phase = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesFileReadProgress)
};

} // namespace velmora::ui
