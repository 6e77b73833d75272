#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollContext.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's previews: the channel-16 preview voice, the chord preview of the selection and the scrub
    audition, all sent through the processor's UI MIDI ring (RollHost). Keeps the voices it sounds so that it
    can silence them. Message thread only.
*/
class RollPreviews
{
public:
    /** Reads the context's document, view, selection and playback and sends through its processor link. */
    explicit RollPreviews (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    // Previews: the channel-16 preview voice and the chord preview (all through the UI MIDI ring)
    /** False while playback runs, unless "auditionWhilePlaying" is on. */
    bool previewsAllowed() const;
    /** kind 0 draw, 1 move, 2 points, 3 arrows, 4 piano keys (sounds during playback too). */
    bool previewAllowedFor (int kind) const;
    /** The velocity previews use: min (v, 127) with "previewNoteVelocity" on and v above 0, else 80. */
    int previewVelocity (int velocity) const;
    /** A note-on of the preview voice (channel 16) when the kind of preview is allowed. */
    void auditionNoteOn (int note, int kind, int velocity);
    /** Keeps the sounding preview voice on a fractional pitch while a drag changes it. */
    void followPreviewPitch (double pitch, int velocity);
    /** Sounds every selected note under x (up to 8 voices on channels 2..9), after stopping the last chord. */
    void auditionSelectionAt (float x);
    /** Bends every voice of the chord preview by shiftSemitones from the pitch it started on (a block move
        sounds where the notes now are).
    */
    void bendChordPreview (double shiftSemitones);
    /** Silences the chord preview; sentSomething is set when there was a voice to silence. */
    void releaseHeldNotes (bool& sentSomething);
    /** Note-off for the preview voice when it sounds; auditionNote becomes -1. */
    void stopAuditionNote();
    /** Hands one short message to the processor's UI MIDI ring; false without a processor or when full. */
    bool sendPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    /** The scrub audition (Alt + right drag): silences the notes it holds, then sounds the visible notes
        at the beat (at most 8, on the preview channel). Nothing without a processor.
    */
    void scrubToBeat (double beat);
    /** Silences every note the scrub audition holds; the scrub beat becomes -1. */
    void stopScrubAudition();

    /** One note the scrub audition sounds. */
    struct ScrubVoice
    {
        int noteId = -1;
        int channel = 16; ///< MIDI channel 1..16
        int note = 0; ///< MIDI note 0..127
    };
    std::vector<ScrubVoice> scrubVoices; ///< the notes the scrub audition holds
    double scrubBeat = -1.0; ///< the beat the scrub audition sounds, -1 while it sounds nothing

    /** Silences everything the roll sounds live (the preview voice, the chord preview, the scrub audition): a
        note-off for each held note and a centred bend on its channel, through the UI MIDI ring.
    */
    void silenceLiveNotes();

    struct ChordPreviewVoice
    {
        int note = 0, channel = 0, wheel = 8192;
    };
    std::vector<ChordPreviewVoice> chordPreviewVoices;

    int auditionNote = -1; ///< note sounding on channel 16, -1 silent

private:
    const RollContext ctx;

    /** Pitch-wheel units per semitone of the chord preview's channels (the output's bend range). */
    double chordBendUnitsPerSemitone() const;

    JUCE_DECLARE_NON_COPYABLE (RollPreviews)
};

} // namespace velmora::ui
