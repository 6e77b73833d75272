#pragma once

#include "model/notes/types/NoteData.h"
#include "processor/plugin/midi/MidiNoteRecorder.h"
#include "processor/plugin/midi/RecordingPreview.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The MIDI capture: the recording voices the block fills from incoming MIDI, the notes being recorded as the
    roll draws them, and the recorder that turns them into notes; plus the rules that turn a capture voice's
    point lists into a note's curves.

    The slots and the recorder's block side run on the audio thread; the preview is rewritten by the audio thread
    and read on the message thread, which also adds the recorded notes to a store.
*/
class MidiCapture
{
public:
    /** A capture voice of live input: start time, channel and (time, value) lists per lane. */
    struct RecordedNote
    {
        struct Point
        {
            double time = 0.0;
            double value = 0.0;
        };

        double startTime = 0.0;
        int channel = 0;
        std::vector<Point> pitch, pressure, slide, pan;
    };

    MidiCapture() = default;

    RecordingVoices& getRecordingVoices() noexcept { return recordingVoices; }
    /** The notes being recorded as the roll draws them (rewritten by the audio thread, read on the message thread). */
    RecordingPreview& getRecordingPreview() noexcept { return recordingPreview; }
    /** Records incoming MIDI into notes while switched on; the message thread adds them to a store. */
    MidiNoteRecorder& getMidiRecorder() noexcept { return midiRecorder; }

    static void appendRecordedPoint (std::vector<RecordedNote::Point>& points, double time, double value,
                                     double minTimeStep, double minValueChange);
    static void applyRecordedCurves (const RecordedNote& recorded, NoteData& note, double length, bool withPitch,
                                     bool withPressure, bool withSlide, bool withPan, bool withChannel);

private:
    RecordingVoices recordingVoices;
    RecordingPreview recordingPreview;
    MidiNoteRecorder midiRecorder { recordingVoices, recordingPreview };

    JUCE_DECLARE_NON_COPYABLE (MidiCapture)
};

} // namespace velmora::processor
