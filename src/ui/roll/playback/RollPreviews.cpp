/*
 * Turns editing gestures into short MIDI messages for the processor's preview ring and keeps lists
 * of sounding voices, so that a later call can send the matching note-offs. The single preview
 * voice has channel 16, the chord and arrow-key previews count up from 2 to 9, the scrub counts up
 * from 2 and the Stamp hover down from 15. The chord, arrow-key and hover previews release their
 * earlier notes before sounding new ones, while the scrub carries over notes that still sound.
 */
#include "ui/roll/playback/RollPreviews.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int previewChannel = 16;
constexpr int firstChordChannel = 2;
constexpr int maxChordVoices = 8;

int wheelValueFor (double semitones, double unitsPerSemitone) noexcept
{
    // The centre of the 14-bit wheel is 8192. At 8192 / 48 units, one semitone up gives round
    // (170.67) + 8192 = 8363; 48 semitones would give 16384 and are clamped to 16383. A result
    // that is not finite becomes the centre, as its cast to int would be undefined.
    const double v = std::round (unitsPerSemitone * semitones) + 8192.0;
    return std::isfinite (v) ? (int) std::clamp (v, 0.0, 16383.0) : 8192;
}
} // namespace

//==============================================================================
bool RollPreviews::sendPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (ctx.rollHost == nullptr)
        return false;

    return ctx.rollHost->preview().pushPreviewMidi (status, (std::uint8_t) (data1 & 0x7f),
                                                    (std::uint8_t) (data2 & 0x7f));
}

bool RollPreviews::previewsAllowed() const
{
    if (getAppSettings().getBool ("auditionWhilePlaying"))
        return true;

    if (ctx.rollHost != nullptr && ctx.rollHost->transport().isTransportRunning())
        return false;

    return ! ctx.playback.isRunning();
}

bool RollPreviews::previewAllowedFor (int kind) const
{
    static const char* const keys[] = { "previewOnDraw", "previewOnMove", "previewOnPoints", "previewOnArrows" };

    if (kind == 4)
        return getAppSettings().getBool ("previewOnPianoKeys");

    if (kind >= 0 && kind < 4)
        return getAppSettings().getBool (keys[kind]) && previewsAllowed();

    return previewsAllowed();
}

int RollPreviews::previewVelocity (int velocity) const
{
    // Velocity 0 falls through to 80, since a note-on with velocity 0 is read as a note-off.
    if (getAppSettings().getBool ("previewNoteVelocity") && velocity > 0)
        return std::min (velocity, 127);

    return 80;
}

// Sends the note-on but leaves auditionNote alone: the caller has to set it, or stopAuditionNote
// and followPreviewPitch do not know that a note sounds.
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

// There are two ways to reach the pitch: bend the held note, or strike the nearest key and bend by
// the remainder. The first is used when "previewMoveReplay" is off and the output is not single
// channel.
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

    const bool singleChannel = ctx.rollHost->output().isSingleChannelOutput();

    if (! getAppSettings().getBool ("previewMoveReplay") && ! singleChannel)
    {
        // The bend is measured from the key that was struck: with auditionNote 60 and pitch 61.5
        // it is 1.5 semitones, and it does not add up over calls.
        sendWheel (pitch - auditionNote);
        return;
    }

    const int n = (int) std::clamp (std::lround (pitch), 0L, 127L);

    if (n != auditionNote)
    {
        // With 60 sounding and pitch 61.5, key 60 is released, 62 becomes the held key and the
        // wheel goes to -0.5 semitones ahead of the note-on, so the new note does not start on the
        // old bend.
        sendPreviewMidi ((std::uint8_t) (0x80 | (previewChannel - 1)), (std::uint8_t) auditionNote, 0);
        auditionNote = n;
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
    // Runs before the checks, so a selection that shrank below two notes, or a setting now off,
    // still ends the last chord.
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

        if (! ctx.selection.containsNote (note.id) || ! (note.start <= beat && beat < note.start + note.length))
            continue;

        double offset = note.micro;

        if (! note.pitchPoints.empty())
            offset += note.pitchOffsetAtT (std::clamp ((beat - note.start) / std::max (note.length, 1.0e-9), 0.0, 1.0));

        // With a bend range of 48, an offset of 0.5 gives 8192 + 85 = 8277, sent as low bits 85
        // and high bits 64. The bend goes ahead of the note-on so that the note begins on its
        // pitch.
        const int w = wheelValueFor (offset, chordBendUnitsPerSemitone());
        const auto nibble = (std::uint8_t) std::min (channel - 1, 15);

        sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
        sendPreviewMidi ((std::uint8_t) (0x90 | nibble), (std::uint8_t) (note.pitch & 0x7f),
                         (std::uint8_t) previewVelocity (note.velocity));
        chordPreviewVoices.push_back ({ note.pitch, channel, w });
        ++channel;
    }
}

double RollPreviews::chordBendUnitsPerSemitone() const
{
    if (ctx.rollHost == nullptr)
        return 8192.0 / 48.0;

    // The two output modes have separate bend ranges. The clamp to 1..96 keeps the divisor above
    // zero.
    const int range = ctx.rollHost->output().isSingleChannelOutput()
                          ? ctx.rollHost->output().getSingleChannelBendRange()
                          : ctx.rollHost->output().getMpeBendRange();
    return 8192.0 / (double) std::clamp (range, 1, 96);
}

void RollPreviews::bendChordPreview (double shiftSemitones)
{
    if (! std::isfinite (shiftSemitones))
        return;

    const double units = chordBendUnitsPerSemitone();

    for (const auto& voice : chordPreviewVoices)
    {
        // The shift is a total, not a step: voice.wheel keeps its starting value, so shifts of 1
        // and then 2 semitones end at 2. At 170.67 units, a shift of 2 takes 8192 to 8533.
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
        sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), 0x00, 0x40);
    }

    if (! chordPreviewVoices.empty())
        sentSomething = true;

    chordPreviewVoices.clear();
}

//==============================================================================
void RollPreviews::silenceVoice (int pitch, int channel)
{
    const auto nibble = (std::uint8_t) std::clamp (channel - 1, 0, 15);
    sendPreviewMidi ((std::uint8_t) (0x80 | nibble), (std::uint8_t) (pitch & 0x7f), 0);
    // The bytes 0x00, 0x40 mean 64 * 128 = 8192, the centre. Without this the channel would stay
    // detuned after the preview.
    sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), 0x00, 0x40);
}

void RollPreviews::soundVoice (int pitch, int channel, int bend, int velocity)
{
    const auto nibble = (std::uint8_t) std::clamp (channel - 1, 0, 15);
    const int w = std::clamp (bend, 0, 16383);
    // Bend and expression reach the channel before the note-on, so that the attack already has
    // them.
    sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
    ctx.services.sendLiveExpressionState (channel);
    sendPreviewMidi ((std::uint8_t) (0x90 | nibble), (std::uint8_t) (pitch & 0x7f), (std::uint8_t) velocity);
}

void RollPreviews::silenceLiveNotes (bool releaseKeyboardNotes)
{
    // The chord tool's running preview, its held live notes and its follow notes end through its own hook before
    // this (RollSpaceTransport's cancelChordPreview, which RollChordAudition fills).
    bool sent = false;
    releaseHeldNotes (sent);

    // Pending delayed note-offs carry an older number and now do nothing, so they cannot cut a
    // note struck later on the same pitch and channel.
    ++arrowAuditionGeneration;
    releaseArrowAudition();
    stopScrubAudition();

    if (auditionNote >= 0)
        silenceVoice (auditionNote, previewChannel);

    auditionNote = -1;

    if (releaseKeyboardNotes && computerKeyboard != nullptr)
        computerKeyboard->releaseComputerKeyboardNotes();
}

//==============================================================================
int RollPreviews::arrowAuditionOffDelayMs (double lengthBeats, double tempo) noexcept
{
    const double bpm = std::isfinite (tempo) && tempo > 0.0 ? tempo : 120.0;
    // A quarter beat at 120 bpm is 0.25 * 60000 / 120 = 125 ms; a whole beat is 500 and is cut to
    // 250. A tempo that is zero, negative or not finite counts as 120.
    const double ms = std::round (lengthBeats * 60000.0 / bpm);
    return std::isfinite (ms) ? (int) std::clamp (ms, 40.0, 250.0) : 250;
}

void RollPreviews::releaseArrowAudition()
{
    for (const auto& voice : arrowAuditionNotes)
        silenceVoice (voice.pitch, voice.channel);

    arrowAuditionNotes.clear();
}

void RollPreviews::forgetSoundingPreviews() noexcept
{
    // arrowAuditionGeneration stays as it is: a delayed note-off that still fires finds its voice
    // gone from the list and sends nothing.
    auditionNote = -1;
    scrubNotes.clear();
    lastScrubBeat = -1.0;
    chordPreviewVoices.clear();
    arrowAuditionNotes.clear();
    stampHoverNotes.clear();
    stampHoverFingerprint = 0;
}

void RollPreviews::auditionTransposedSelection()
{
    if (ctx.rollHost == nullptr)
        return;

    releaseArrowAudition();

    // The chord tool's anchor: its chord sounds instead of the moved notes (the preview player first, else live)
    if (chordLinks.anchorPreviewOn != nullptr && chordLinks.anchorPreviewOn())
    {
        // Each step can end the call, so the moved notes do not sound on top of the chord: first a
        // changed anchor, then the preview player, and the live chord last.
        if (chordLinks.refreshChordAnchor != nullptr && chordLinks.refreshChordAnchor())
            return;

        if (chordLinks.startChordPreviewPlayback != nullptr && chordLinks.startChordPreviewPlayback())
            return;

        std::vector<NoteData> chord;
        double start = 0.0, length = 0.0;

        if (previewsAllowed() && chordLinks.buildChordPreviewNotes != nullptr && chordLinks.playChordOnce != nullptr
            && chordLinks.buildChordPreviewNotes (chord, start, length))
        {
            bool sent = false;
            releaseHeldNotes (sent);
            chordLinks.playChordOnce (chord);
        }

        return;
    }

    if (! previewAllowedFor (3))
        return;

    const auto& notes = ctx.document.notes;
    double earliest = 0.0;
    bool any = false;

    for (const auto& note : notes)
    {
        if (! ctx.selection.isNoteSelected (note.id))
            continue;

        earliest = any ? std::min (earliest, note.start) : note.start;
        any = true;
    }

    if (! any)
        return;

    // The small step past the earliest start takes in chord notes whose starts differ by up to a
    // millionth of a beat.
    const double t0 = earliest + 1.0e-6;
    const double tempo = tempoFollowedBy (ctx.rollHost);
    const int generation = arrowAuditionGeneration + 1;
    int channel = firstChordChannel;

    for (const auto& note : notes)
    {
        if (channel >= firstChordChannel + maxChordVoices)
            break;

        if (! ctx.selection.isNoteSelected (note.id) || ! (note.start <= t0 && t0 < note.start + note.length))
            continue;

        const int pitch = std::clamp (note.pitch, 0, 127);
        soundVoice (pitch, channel, 8192, previewVelocity (note.velocity));
        arrowAuditionNotes.push_back ({ pitch, channel });

        // The delayed call may run after this object is gone; the weak pointer then locks to null
        // and the call returns.
        const std::weak_ptr<RollPreviews*> alive = aliveToken;
        callAfterDelay (arrowAuditionOffDelayMs (note.length, tempo),
                        [alive, generation, pitch, channel]
                        {
                            const auto owner = alive.lock();

                            if (owner == nullptr || (*owner)->arrowAuditionGeneration != generation)
                                return;

                            auto& voices = (*owner)->arrowAuditionNotes;
                            const auto found = std::find_if (voices.begin(), voices.end(),
                                                             [pitch, channel] (const PreviewVoice& v)
                                                             { return v.pitch == pitch && v.channel == channel; });

                            // A release that leaves the generation alone, such as the one at the
                            // start of a scrub, has already silenced the voice, so a missing entry
                            // needs no note-off.
                            if (found == voices.end())
                                return;

                            voices.erase (found);
                            (*owner)->silenceVoice (pitch, channel);
                        });
        ++channel;
    }

    // When nothing sounded the number stays; calls still pending find the list emptied by
    // releaseArrowAudition and return.
    if (channel > firstChordChannel)
        arrowAuditionGeneration = generation;
}

//==============================================================================
void RollPreviews::auditionStampAtPointer()
{
    constexpr int topHoverChannel = 15, bottomHoverChannel = 2, hoverVelocity = 80;

    std::vector<NoteData> chord;
    double start = 0.0, length = 0.0;
    const bool allowed = ctx.rollHost != nullptr && chordLinks.stampHoverAllowed != nullptr
                         && chordLinks.stampHoverAllowed() && chordLinks.buildChordPreviewNotes != nullptr;

    if (! allowed || ! chordLinks.buildChordPreviewNotes (chord, start, length))
    {
        releaseStampHoverAudition();
        return;
    }

    // The first note of each pitch, with its bend at the start of its curve
    const RollPitchSnapping pitchSnapping (ctx);
    std::vector<std::pair<int, int>> voices; // (pitch, bend)

    for (const auto& note : chord)
    {
        const int pitch = std::clamp (note.pitch, 0, 127);

        // Two notes of one pitch would take two channels for the same key; the first in the chord
        // wins and its bend is the one heard.
        if (std::none_of (voices.begin(), voices.end(), [pitch] (const auto& v) { return v.first == pitch; }))
            voices.emplace_back (pitch, pitchSnapping.pitchBendValueAt (note, 0.0));
    }

    // Pitches and bends are both mixed in, so a changed bend restarts the chord just as a changed
    // pitch does, while pointer movement that alters neither leaves it sounding.
    std::uint64_t fingerprint = 0xcbf29ce484222325ull;

    for (const auto& [pitch, bend] : voices)
        for (const int value : { pitch, bend })
            fingerprint = (fingerprint ^ (std::uint64_t) (std::uint32_t) value) * 0x100000001b3ull;

    fingerprint = std::max<std::uint64_t> (fingerprint, 1); // 0 means none sounds

    if (fingerprint == stampHoverFingerprint && ! stampHoverNotes.empty())
        return;

    releaseStampHoverAudition();
    stampHoverFingerprint = fingerprint;

    std::uint32_t scrubChannels = 0;

    for (const auto& voice : scrubNotes)
        scrubChannels |= 1u << std::clamp (voice.channel, 0, 16);

    int channel = topHoverChannel;

    for (const auto& [pitch, bend] : voices)
    {
        while (channel >= bottomHoverChannel && (scrubChannels & (1u << channel)) != 0)
            --channel;

        // With the scrub on 2..13 only 15 and 14 are left, so the third pitch of a chord finds no
        // channel and stays silent.
        if (channel < bottomHoverChannel)
            break;

        soundVoice (pitch, channel, bend, hoverVelocity);
        stampHoverNotes.push_back ({ pitch, channel });
        --channel;
    }
}

void RollPreviews::releaseStampHoverAudition()
{
    for (const auto& voice : stampHoverNotes)
        silenceVoice (voice.pitch, voice.channel);

    // List and fingerprint are reset together, so hovering over the same chord again sounds it
    // anew.
    stampHoverNotes.clear();
    stampHoverFingerprint = 0;
}

//==============================================================================
void RollPreviews::stopScrubAudition()
{
    releaseStampHoverAudition();
    lastScrubBeat = -1.0;

    for (const auto& voice : scrubNotes)
        silenceVoice (voice.note, voice.channel);

    scrubNotes.clear();
}

// Works in three passes: match the notes at the beat with the voices already held, silence the
// voices left over, then start the new ones. The note-offs have to come before the note-ons
// because a new note may take the channel an ended one has just given up.
void RollPreviews::scrubAuditionAt (double beat)
{
    if (ctx.rollHost == nullptr)
        return;

    // The arrow-key notes also use channels from 2 up and are not in the mask below, so they have
    // to end first.
    if (! arrowAuditionNotes.empty())
        releaseArrowAudition();

    constexpr size_t maxScrubNotes = 12;
    constexpr int firstScrubChannel = 2, lastScrubChannel = 15;
    const RollPitchSnapping pitchSnapping (ctx);

    // Channels the kept entries and the Stamp hover preview hold, bit c for channel c
    std::uint32_t used = 0;

    for (const auto& voice : stampHoverNotes)
        used |= 1u << std::clamp (voice.channel, 0, 16);

    std::array<ScrubVoice, maxScrubNotes> taken {};
    std::array<bool, maxScrubNotes> kept {};
    size_t count = 0;

    for (const auto& note : ctx.document.notes)
    {
        if (count >= maxScrubNotes)
            break;

        if (note.ghosted || ! (note.start <= beat && beat < note.start + note.length))
            continue;

        const int bend = pitchSnapping.pitchBendValueAt (note, (beat - note.start) / std::max (note.length, 1.0e-9));
        auto& entry = taken[count];
        entry = { note.id, 0, std::clamp (note.pitch, 0, 127), bend };
        kept[count] = false;

        for (auto& old : scrubNotes)
        {
            // Id and pitch both have to match: a note that was transposed while held is struck
            // again. A channel of 0 or less marks an entry already claimed.
            if (old.noteId != note.id || old.note != entry.note || old.channel <= 0)
                continue;

            entry.channel = old.channel;
            kept[count] = true;
            used |= 1u << std::clamp (old.channel, 0, 16);

            if (old.bend != bend)
            {
                const auto nibble = (std::uint8_t) std::clamp (old.channel - 1, 0, 15);
                sendPreviewMidi ((std::uint8_t) (0xe0 | nibble), (std::uint8_t) (bend & 0x7f),
                                 (std::uint8_t) ((bend >> 7) & 0x7f));
            }

            old.channel = -old.channel; // taken over: not silenced below
            break;
        }

        ++count;
    }

    // Old entries not kept are silenced
    for (const auto& old : scrubNotes)
        if (old.channel > 0)
            silenceVoice (old.note, old.channel);

    scrubNotes.clear();

    for (size_t i = 0; i < count; ++i)
    {
        auto entry = taken[i];

        if (! kept[i])
        {
            int channel = firstScrubChannel;

            // Low channels fill first, away from the hover preview. If the hover holds 15..11,
            // channels 2..10 are left for nine notes.
            while (channel <= lastScrubChannel && (used & (1u << channel)) != 0)
                ++channel;

            // A note without a channel is not stored, so no note-off is sent for it later, and the
            // next call tries it afresh.
            if (channel > lastScrubChannel)
                continue;

            used |= 1u << channel;
            entry.channel = channel;
            soundVoice (entry.note, channel, entry.bend, 90);
        }

        scrubNotes.push_back (entry);
    }

    lastScrubBeat = beat;
}

} // namespace velmora::ui
