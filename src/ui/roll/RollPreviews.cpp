/*
 * Turns notes and fractional pitches into note-on, note-off and pitch-wheel bytes that all leave
 * through sendPreviewMidi. The preview voice and the scrub audition share channel 16, while the
 * chord spreads over channels 2 to 9 so that each voice can bend alone. Note-ons of the preview
 * voice and the chord pass the settings and playback checks; note-offs and wheel resets skip them,
 * so a held voice can still be silenced after a setting changes. The voice lists and auditionNote
 * are the record of which note-offs are owed, so they are cleared only once those are sent.
 */
#include "ui/roll/RollPreviews.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int previewChannel = 16;
constexpr int firstChordChannel = 2;
constexpr int maxChordVoices = 8;

// Converts a bend to the 14-bit wheel range, where 8192 is no bend. At 8192/48 units per semitone,
// 0.5 gives round(85.33) + 8192 = 8277. Bends past the range stick at 0 or 16383, and a non-finite
// result falls back to the centre before the cast to int.
int wheelValueFor (double semitones, double unitsPerSemitone) noexcept
{
    const double v = std::round (unitsPerSemitone * semitones) + 8192.0;
    return std::isfinite (v) ? (int) std::clamp (v, 0.0, 16383.0) : 8192;
}
} // namespace

//==============================================================================
bool RollPreviews::sendPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (ctx.rollHost == nullptr)
        return false;

    return ctx.rollHost->pushPreviewMidi (status, (std::uint8_t) (data1 & 0x7f), (std::uint8_t) (data2 & 0x7f));
}

bool RollPreviews::previewsAllowed() const
{
    if (getAppSettings().getBool ("auditionWhilePlaying"))
        return true;

    if (ctx.rollHost != nullptr && ctx.rollHost->isTransportRunning())
        return false;

    return ! ctx.playback.isRunning();
}

bool RollPreviews::previewAllowedFor (int kind) const
{
    static const char* const keys[] = { "previewOnDraw", "previewOnMove", "previewOnPoints", "previewOnArrows" };

    // Piano keys return before previewsAllowed is asked, so playback does not mute them. A kind
    // outside 0 to 4 has no setting and depends on playback alone.
    if (kind == 4)
        return getAppSettings().getBool ("previewOnPianoKeys");

    if (kind >= 0 && kind < 4)
        return getAppSettings().getBool (keys[kind]) && previewsAllowed();

    return previewsAllowed();
}

int RollPreviews::previewVelocity (int velocity) const
{
    // A velocity of 0 must not get through, since MIDI reads a note-on with velocity 0 as a
    // note-off.
    if (getAppSettings().getBool ("previewNoteVelocity") && velocity > 0)
        return std::min (velocity, 127);

    return 80;
}

// Leaves auditionNote alone: the caller sets it, and stopAuditionNote can end only the note
// recorded there.
void RollPreviews::auditionNoteOn (int note, int kind, int velocity)
{
    if (ctx.rollHost == nullptr || ! previewAllowedFor (kind))
        return;

    sendPreviewMidi ((std::uint8_t) (0x90 | (previewChannel - 1)), (std::uint8_t) (note & 0x7f),
                     (std::uint8_t) previewVelocity (velocity));
}

void RollPreviews::stopAuditionNote()
{
    if (auditionNote >= 0)
        sendPreviewMidi ((std::uint8_t) (0x80 | (previewChannel - 1)), (std::uint8_t) auditionNote, 0);

    auditionNote = -1;
}

void RollPreviews::followPreviewPitch (double pitch, int velocity)
{
    if (ctx.rollHost == nullptr || auditionNote < 0 || ! std::isfinite (pitch))
        return;

    const double units = ctx.getBendUnitsPerSemitone();
    const auto sendWheel = [this, units] (double semitones)
    {
        const int w = wheelValueFor (semitones, units);
        sendPreviewMidi ((std::uint8_t) (0xe0 | (previewChannel - 1)), (std::uint8_t) (w & 0x7f),
                         (std::uint8_t) ((w >> 7) & 0x7f));
    };

    const bool singleChannel = ctx.rollHost->isSingleChannelOutput();

    // Without replay the first note keeps sounding and only the wheel moves, however far the pitch
    // travels. Single-channel output always takes the path below.
    if (! getAppSettings().getBool ("previewMoveReplay") && ! singleChannel)
    {
        sendWheel (pitch - auditionNote);
        return;
    }

    const int n = (int) std::clamp (std::lround (pitch), 0L, 127L);

    if (n != auditionNote)
    {
        sendPreviewMidi ((std::uint8_t) (0x80 | (previewChannel - 1)), (std::uint8_t) auditionNote, 0);
        auditionNote = n;
        // The wheel goes out before the note-on so the new note starts in tune: moving from 60 to
        // 60.6 stops 60, bends by -0.4 and then strikes 61.
        sendWheel (pitch - n);
        auditionNoteOn (n, 1, velocity);
    }
    else
    {
        sendWheel (pitch - n);
    }
}

//==============================================================================
void RollPreviews::auditionSelectionAt (float x)
{
    bool sent = false;
    // Runs before the checks, so the last chord ends even when no new one may start.
    releaseHeldNotes (sent);

    if (ctx.rollHost == nullptr || ctx.selection.noteCount() < 2 || ! getAppSettings().getBool ("previewOnMove")
        || ! previewsAllowed())
        return;

    const double beat = ctx.viewport.xToBeat (x);
    int channel = firstChordChannel;

    for (const auto& note : ctx.document.notes)
    {
        if (channel >= firstChordChannel + maxChordVoices)
            break;

        // The end is exclusive: a note at beat 4 of length 1 sounds at 4 but not at 5, so
        // back-to-back notes do not overlap.
        if (! ctx.selection.containsNote (note.id) || ! (note.start <= beat && beat < note.start + note.length))
            continue;

        double offset = note.micro;

        // The curve is read at the note's 0 to 1 position under the pointer; the tiny minimum
        // length avoids a division by zero.
        if (! note.pitchPoints.empty())
            offset += note.pitchOffsetAtT (std::clamp ((beat - note.start) / std::max (note.length, 1.0e-9), 0.0, 1.0));

        const int w = wheelValueFor (offset, chordBendUnitsPerSemitone());
        const auto nibble = (std::uint8_t) std::min (channel - 1, 15);

        sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
        sendPreviewMidi ((std::uint8_t) (0x90 | nibble), (std::uint8_t) (note.pitch & 0x7f),
                         (std::uint8_t) previewVelocity (note.velocity));
        // Stores the starting wheel value, which bendChordPreview needs as its base.
        chordPreviewVoices.push_back ({ note.pitch, channel, w });
        ++channel;
    }
}

double RollPreviews::chordBendUnitsPerSemitone() const
{
    if (ctx.rollHost == nullptr)
        return 8192.0 / 48.0;

    const int range = ctx.rollHost->isSingleChannelOutput() ? ctx.rollHost->getSingleChannelBendRange()
                                                            : ctx.rollHost->getMpeBendRange();
    // A range of 2 semitones gives 4096 units each; the clamp keeps a range of 0 from dividing by
    // zero.
    return 8192.0 / (double) std::clamp (range, 1, 96);
}

void RollPreviews::bendChordPreview (double shiftSemitones)
{
    if (! std::isfinite (shiftSemitones))
        return;

    const double units = chordBendUnitsPerSemitone();

    for (const auto& voice : chordPreviewVoices)
    {
        // Adds to the stored wheel value without updating it, so repeated drag events do not
        // accumulate: pass the total shift, not the step since the last call.
        const double v = (double) voice.wheel + std::round (units * shiftSemitones);
        const int w = (int) std::clamp (v, 0.0, 16383.0);
        const auto nibble = (std::uint8_t) std::clamp (voice.channel - 1, 0, 15);
        sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
    }
}

void RollPreviews::releaseHeldNotes (bool& sentSomething)
{
    for (const auto& voice : chordPreviewVoices)
    {
        const auto nibble = (std::uint8_t) std::clamp (voice.channel - 1, 0, 15);
        sendPreviewMidi ((std::uint8_t) (0x80 | nibble), (std::uint8_t) (voice.note & 0x7f), 0);
        // Data bytes 0x00 and 0x40 make 64 * 128 = 8192, the centre, so the next note on this
        // channel does not inherit the bend.
        sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), 0x00, 0x40);
    }

    // Only ever raised, never lowered, so the caller initialises the flag.
    if (! chordPreviewVoices.empty())
        sentSomething = true;

    chordPreviewVoices.clear();
}

void RollPreviews::silenceLiveNotes()
{
    if (auditionNote >= 0)
    {
        stopAuditionNote();
        sendPreviewMidi ((std::uint8_t) (0xe0 | (previewChannel - 1)), 0x00, 0x40);
    }

    bool sent = false;
    releaseHeldNotes (sent);
    stopScrubAudition();
}

//==============================================================================
void RollPreviews::stopScrubAudition()
{
    for (const auto& voice : scrubVoices)
        sendPreviewMidi ((std::uint8_t) (0x80 | (voice.channel - 1)), (std::uint8_t) voice.note, 0);

    // One reset is enough because scrubToBeat puts all its voices on the preview channel.
    if (! scrubVoices.empty())
        sendPreviewMidi ((std::uint8_t) (0xe0 | (previewChannel - 1)), 0x00, 0x40);

    scrubVoices.clear();
    scrubBeat = -1.0;
}

void RollPreviews::scrubToBeat (double beat)
{
    if (ctx.rollHost == nullptr)
        return;

    stopScrubAudition();
    // Set after stopScrubAudition, which puts scrubBeat back to -1.
    scrubBeat = beat;

    for (const auto& note : ctx.document.notes)
    {
        if (scrubVoices.size() >= (size_t) maxChordVoices)
            break;

        if (note.ghosted || ! (note.start <= beat && beat < note.start + note.length))
            continue;

        sendPreviewMidi ((std::uint8_t) (0x90 | (previewChannel - 1)), (std::uint8_t) (note.pitch & 0x7f),
                         (std::uint8_t) previewVelocity (note.velocity));
        scrubVoices.push_back ({ note.id, previewChannel, note.pitch & 0x7f });
    }
}

} // namespace velmora::ui
