/*
 * Sounds the chord being built with the Stamp tool, either as a preview through the host's own
 * player, as live MIDI notes, or as voices that follow the song's playhead. The chord comes from
 * the builder: on the anchor note if there is one, otherwise at the pointer's row and beat.
 * Previews try the player first and fall back to live notes when it refuses. Key and Space presses
 * set flags and start the timer; the tick methods then poll keys, pointer and playhead, and end
 * what is no longer held. Preview state is cleared by cancelChordPreview and follow state by
 * releaseAuditionNotes, so a change of mode usually needs both.
 */
#include "ui/roll/stamp/RollChordAudition.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint64_t auditionFnvOffset = 0x14650fb0739d0383ull;
constexpr std::uint64_t auditionFnvPrime = 0x100000001b3ull;

// The XOR comes before the multiply, so the order of the values counts: the same notes listed in
// another order give another signature.
std::uint64_t auditionFnvStep (std::uint64_t hash, std::uint64_t value) noexcept
{
    return (hash ^ value) * auditionFnvPrime;
}

std::uint64_t auditionBits (double value) noexcept
{
    // Copies the exact bit pattern without rounding, so the smallest change in a start or length
    // changes the signature.
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t auditionScaled (double value) noexcept
{
    // Rounds to steps of 1/4096, so tiny drifts do not count as a new chord: 1.0 and 1.0001 both
    // give 4096. The cast goes through a signed integer because converting a negative double
    // straight to unsigned is undefined; NaN and infinity give 0.
    const double scaled = std::round (value * 4096.0);
    return std::isfinite (scaled) ? (std::uint64_t) (std::int64_t) scaled : 0;
}

bool auditionCovers (const NoteData& note, double beat) noexcept
{
    // The end is exclusive: a note at beat 1 with length 1 covers 1.0 but not 2.0, so back-to-back
    // notes never both cover their shared edge. A note of length zero covers nothing.
    return note.start <= beat && beat < note.start + note.length;
}
} // namespace

RollChordAudition::RollChordAudition (const RollContext& context, RollPreviews& previewsPart, RollPlayback& playback,
                                      RollChordTool& chordTool) noexcept
    : ctx (context)
    , previews (previewsPart)
    , playbackPart (playback)
    , tool (chordTool)
{
}

// The previews part and the host, if there is one, are still called here, so both must outlive
// this object.
RollChordAudition::~RollChordAudition()
{
    // Nothing it started keeps sounding: the follow notes, the held live notes and the preview end here
    releaseAuditionNotes();
    cancelChordPreview();
}

//==============================================================================
const NoteData* RollChordAudition::anchorNote() const
{
    // The note is looked up by id on every call instead of being kept, since the pointer leads
    // into the working document. An unset callback counts as no anchor.
    const int id = anchorNoteId ? anchorNoteId() : -1;
    return id >= 0 ? ctx.document.findWorkingNote (id) : nullptr;
}

RollChordAudition::Pointer RollChordAudition::pointerNow() const { return pointer ? pointer() : Pointer {}; }

double RollChordAudition::ghostLengthNow() const { return ghostLength ? ghostLength() : defaultGhostLength; }

bool RollChordAudition::isStamp() const noexcept { return ctx.tools.currentTool == RollTool::stamp; }

bool RollChordAudition::songPlays() const
{
    // The chord preview runs on the same player as the song. Without the exception below, a
    // preview would count as song playback and the follow voices would start chasing it.
    const auto* host = ctx.rollHost;

    if (host == nullptr)
        return false;

    // The plug-in's own player counts unless it plays the chord preview
    const bool ownPlays =
        host->preview().isOwnPlayerRunning() && ! (chordPreviewPlaying && host->preview().isPreviewPlaying());
    return host->transport().isHostTransportPlaying() || ownPlays || ctx.playback.isRunning();
}

int RollChordAudition::bendFor (double semitones) const
{
    // The range is held to 1 to 96 semitones, so the division below cannot be by zero; without a
    // host it is 48.
    const int range = ctx.rollHost != nullptr ? std::clamp (ctx.rollHost->output().getMpeBendRange(), 1, 96) : 48;
    // 8192 is the centre of the 14-bit bend. With a range of 48, one semitone gives round(170.67)
    // + 8192 = 8363; a full 48 up would be 16384 and is clamped to 16383. A result that is not
    // finite falls back to the centre.
    const double value = std::round (8192.0 / (double) range * semitones) + 8192.0;
    return std::isfinite (value) ? (int) std::clamp (value, 0.0, 16383.0) : 8192;
}

void RollChordAudition::send (int status, int data1, int data2)
{
    // The data bytes are cut to 7 bits, because a set top bit would make a MIDI receiver read them
    // as a status byte.
    previews.sendPreviewMidi ((std::uint8_t) status, (std::uint8_t) (data1 & 0x7f), (std::uint8_t) (data2 & 0x7f));
}

// The bend and the channel's expression go out before the note-on, so the note starts in tune
// instead of sliding there. Channels are 1 to 16 here, while the status byte carries 0 to 15.
void RollChordAudition::soundVoice (int pitch, int channel, int bend, int velocity)
{
    const int nibble = std::clamp (channel - 1, 0, 15);
    const int w = std::clamp (bend, 0, 16383);
    // The low 7 bits go first, then the high 7: a bend of 8363 is sent as 43 and 65, since 65 *
    // 128 + 43 = 8363.
    send (0xe0 | nibble, w & 0x7f, (w >> 7) & 0x7f);
    ctx.services.sendLiveExpressionState (channel);
    // Velocity is kept at 1 or more because a note-on with velocity 0 means note-off in MIDI.
    send (0x90 | nibble, std::clamp (pitch, 0, 127), std::clamp (velocity, 1, 127));
}

// The note-off goes first, so the note is not heard jumping back to centre. The bend 0x00, 0x40 is
// 64 * 128 = 8192, which leaves the channel centred for whatever uses it next.
void RollChordAudition::silenceVoice (int pitch, int channel)
{
    const int nibble = std::clamp (channel - 1, 0, 15);
    send (0x80 | nibble, std::clamp (pitch, 0, 127), 0);
    send (0xe0 | nibble, 0x00, 0x40);
}

void RollChordAudition::startTimer() { playbackPart.startTimerIfStopped (33); }

void RollChordAudition::repaintKeyboardStrip()
{
    const auto area = ctx.viewport.getNoteArea();
    const int top = (int) area.getY();
    // Covers the piano keys plus 24 pixels to their right over the height of the note area, so a
    // change of lit keys need not repaint the whole canvas.
    ctx.services.repaintCanvasArea ({ 0, top, ctx.viewport.getKeyWidth() + 24, (int) area.getBottom() - top });
}

//==============================================================================
void RollChordAudition::setChordPreviewEnabled (bool on)
{
    chordPreviewEnabled = on;

    if (! on)
    {
        // Turning the preview off ends both the follow voices and the preview at once; turning it
        // on starts nothing by itself.
        releaseAuditionNotes();
        cancelChordPreview();
    }
}

// Fills out with the chord to be heard and gives its span in beats. Callers must go by the return
// value: on false, start and length may be untouched, and out can still hold notes when their span
// is zero.
bool RollChordAudition::buildChordPreviewNotes (std::vector<NoteData>& out, double& start, double& length) const
{
    out.clear();

    if (builder == nullptr)
        return false;

    // An anchor takes priority over the pointer, so the pointer's row does not matter while there
    // is one.
    if (const auto* anchor = anchorNote())
    {
        out = builder->chordWithAnchor (*anchor);
    }
    else
    {
        const auto at = pointerNow();

        if (at.row < 0 || at.row > 127)
            return false;

        // A pointer left of the song's beginning places the chord at beat 0.
        out = builder->chordAt (at.row, std::max (0.0, at.beat), ghostLengthNow());
    }

    if (out.empty())
        return false;

    // The span runs from the earliest start to the latest end, as arpeggiated notes need not start
    // together: notes at 1.0 to 2.0 and 1.5 to 3.0 give start 1.0 and length 2.0.
    double first = out.front().start, last = out.front().start + out.front().length;

    for (const auto& note : out)
    {
        first = std::min (first, note.start);
        last = std::max (last, note.start + note.length);
    }

    start = first;
    length = last - first;
    return length > 0.0;
}

std::uint64_t RollChordAudition::getChordHoverKey() const
{
    // The key joins the chord settings and the pointer's row, but not its beat, so moving sideways
    // along a row does not restart a held chord. Row -1 adds 0.
    const std::uint64_t hash = builder != nullptr ? builder->settingsHash() : 0;
    return hash * auditionFnvPrime + (std::uint64_t) (pointerNow().row + 1);
}

// Tries to play the chord on the host's own player and returns false when the caller has to find
// another way. The force flag lifts just one refusal, that of a player already busy with the song;
// a running host transport still refuses.
bool RollChordAudition::startChordPreviewPlayback (bool heldByKey, bool force)
{
    auto* host = ctx.rollHost;

    if (host == nullptr || host->transport().isHostTransportPlaying())
        return false;

    if (host->preview().isOwnPlayerRunning() && ! host->preview().isPreviewPlaying() && ! force)
        return false;

    std::vector<NoteData> notes;
    double start = 0.0, length = 0.0;

    if (! buildChordPreviewNotes (notes, start, length))
        return false;

    // Live notes end before the player takes over, or the chord would sound twice. They stay ended
    // even if the player then refuses.
    bool sent = false;
    previews.releaseHeldNotes (sent);
    chordLiveNotesHeld = false;

    // A chord held by the key is not also tied to the mouse button, so letting go of the button
    // does not end it.
    const bool mouseHolds = ! heldByKey && pointerNow().buttonDown;

    if (! host->preview().startChordPreview (notes, start, length, heldByKey || mouseHolds))
        return false;

    // The state is set after the player has accepted, so a refusal leaves no preview flagged as
    // playing. The notes are kept for the keyboard lights.
    chordPreviewPlaying = true;
    chordAuditionKeyHeld = heldByKey;
    chordPreviewHeldByMouse = mouseHolds;
    chordPreviewStartTime = nowMs();
    chordPreviewHoverKey = heldByKey ? getChordHoverKey() : 0;
    chordPreviewNotes = std::move (notes);
    startTimer();
    return true;
}

// Keeps the first note of each pitch, in order, up to the number of live voices: pitches 60, 64,
// 60, 67 become 60, 64, 67. An arpeggio that repeats a pitch therefore takes one voice for it when
// its notes sound together.
std::vector<NoteData> RollChordAudition::liveAuditionNotes (const std::vector<NoteData>& notes)
{
    std::vector<NoteData> kept;

    for (const auto& note : notes)
    {
        if ((int) kept.size() >= liveVoiceCount)
            break;

        const bool seen =
            std::any_of (kept.begin(), kept.end(), [&note] (const NoteData& k) { return k.pitch == note.pitch; });

        if (! seen)
            kept.push_back (note);
    }

    return kept;
}

void RollChordAudition::playChordNotesLive (const std::vector<NoteData>& notes)
{
    if (ctx.rollHost == nullptr)
        return;

    // The chord is trimmed before anything is sent: a dropped message in the ring must never be a cut chord
    int channel = liveFirstChannel;

    for (const auto& note : liveAuditionNotes (notes))
    {
        // A live note does not follow its pitch curve: it takes the curve's offset at the note's
        // start plus its micro tuning as one fixed bend.
        const double offset = (note.pitchPoints.empty() ? 0.0 : note.pitchOffsetAtT (0.0)) + note.micro;
        const int bend = bendFor (offset);
        const int pitch = std::clamp (note.pitch, 0, 127);
        soundVoice (pitch, channel, bend, 80);
        // The voice is handed to the previews part, whose releaseHeldNotes is what this class
        // calls to end live chords. The channel then moves up by one, so that notes can bend
        // independently.
        previews.chordPreviewVoices.push_back ({ pitch, channel, bend });
        ++channel;
    }
}

void RollChordAudition::scheduleHeldNoteRelease (int generation, int delayMs)
{
    // The callback may run after this object is gone. It holds a weak reference to the token, so
    // it does not keep the object alive and finds nothing to lock afterwards.
    const std::weak_ptr<RollChordAudition*> alive = aliveToken;

    callAfterDelay (delayMs,
                    [alive, generation]
                    {
                        const auto owner = alive.lock();

                        // A newer live chord has raised the generation and has its own ending;
                        // this older callback must not cut it short.
                        if (owner == nullptr || (*owner)->auditionGeneration != generation)
                            return;

                        auto& self = **owner;

                        // While the mouse button is down the chord sounds on, and the check
                        // repeats under the same generation, so a newer chord still overrules it.
                        if (self.pointerNow().buttonDown)
                        {
                            self.scheduleHeldNoteRelease (generation, oneShotRecheckMs);
                            return;
                        }

                        bool sent = false;
                        self.previews.releaseHeldNotes (sent);
                    });
}

// Plays the chord after a change, by the first way that works: restarting a held audition,
// updating the running preview in place, starting a new preview, or sounding live notes once.
void RollChordAudition::previewChord()
{
    // This comes before the enabled test, so a chord held by the key follows changes even with the
    // preview switched off.
    if (chordAuditionKeyHeld)
    {
        startChordAudition (false);
        return;
    }

    if (! chordPreviewEnabled)
        return;

    auto* host = ctx.rollHost;
    std::vector<NoteData> notes;
    double start = 0.0, length = 0.0;

    if (chordPreviewPlaying && chordPreviewHeldByMouse && pointerNow().buttonDown && host != nullptr
        && host->preview().isPreviewPlaying() && buildChordPreviewNotes (notes, start, length))
    {
        // The new notes are shifted onto the loop that is already running, so the player need not
        // jump: with the loop at beat 4 and a chord built at beat 6, every note moves by -2. If
        // the update is refused, the ways below build the notes afresh, unshifted.
        const double loopStart = host->preview().getPreviewLoopStart();

        for (auto& note : notes)
            note.start += loopStart - start;

        if (host->preview().updateChordPreviewNotes (notes, loopStart, length))
        {
            chordPreviewNotes = std::move (notes);
            return;
        }
    }

    if (startChordPreviewPlayback (false, false))
        return;

    if (previews.previewsAllowed() && host != nullptr && buildChordPreviewNotes (notes, start, length))
    {
        bool sent = false;
        previews.releaseHeldNotes (sent);
        playChordLiveOnce (notes);
    }
}

void RollChordAudition::playChordLiveOnce (const std::vector<NoteData>& notes)
{
    playChordNotesLive (notes);
    // Raising the generation disowns the release still pending from an earlier chord, so this one
    // gets its full time.
    ++auditionGeneration;
    scheduleHeldNoteRelease (auditionGeneration, oneShotReleaseMs);
}

// Starts a chord that lasts while a key is held, on the player if possible and otherwise as live
// notes. Callers set auditionHeldKeyCode first, because the tick watches that key for the release.
void RollChordAudition::startChordAudition (bool force)
{
    if (startChordPreviewPlayback (true, force))
        return;

    // Reached with force when the player would not take the chord; the running song is toggled off
    // so that it does not play over the live notes.
    if (force && ctx.rollHost != nullptr && ctx.rollHost->preview().isOwnPlayerRunning())
        ctx.rollHost->preview().togglePreviewPlayback (ctx.playback.getCursor());

    // Must come before the flags below are set, as it clears them all. It also leaves nothing
    // sounding when previews are not allowed.
    cancelChordPreview();

    if (! previews.previewsAllowed())
        return;

    std::vector<NoteData> notes;
    double start = 0.0, length = 0.0;

    if (! buildChordPreviewNotes (notes, start, length))
        return;

    // A pending one-shot release would end these notes while the key is still down; the new
    // generation makes it do nothing.
    ++auditionGeneration;
    playChordNotesLive (notes);
    chordLiveNotesHeld = true;
    chordAuditionKeyHeld = true;
    chordPreviewHoverKey = getChordHoverKey();
    startTimer();
}

// Ends the three kinds of follow sound: the chord voices, the current arpeggio step and the single
// held note. The follow itself stays armed, so callers that want it off clear chordFollowPlayhead
// themselves. A second call finds nothing left to silence.
void RollChordAudition::releaseAuditionNotes()
{
    if (ctx.rollHost != nullptr)
        for (const auto& voice : followVoices)
            if (voice.channel >= 1 && voice.channel <= 16 && voice.pitch >= 0 && voice.pitch <= 127)
                silenceVoice (voice.pitch, voice.channel);

    followVoices.clear();
    ghostRootPitch = -1;

    // The step's pitch is read from ghostSteps, so this has to happen before the list is cleared.
    if (ghostStepIndex >= 0 && ghostStepChannel >= 0 && ghostStepIndex < (int) ghostSteps.size())
        silenceVoice (ghostSteps[(size_t) ghostStepIndex].pitch, ghostStepChannel);

    ghostSteps.clear();
    ghostStepIndex = -1;
    ghostStepChannel = -1;

    if (heldSinglePitch >= 0 && heldSingleChannel >= 0)
        silenceVoice (heldSinglePitch, heldSingleChannel);

    heldSinglePitch = -1;
    heldSingleChannel = -1;
    followAuditionSounding = false;
}

void RollChordAudition::cancelChordPreview()
{
    if (ctx.rollHost != nullptr)
        ctx.rollHost->preview().stopChordPreview();

    // A one-shot live chord does not set this flag and is left to its own timed release.
    if (chordLiveNotesHeld)
    {
        bool sent = false;
        previews.releaseHeldNotes (sent);
    }

    chordPreviewPlaying = false;
    chordLiveNotesHeld = false;
    chordAuditionKeyHeld = false;
    chordPreviewHeldByMouse = false;
    chordPreviewHoverKey = 0;
    chordPreviewNotes.clear();

    if (! keyboardHighlightPitches.empty())
    {
        keyboardHighlightPitches.clear();
        repaintKeyboardStrip();
    }
}

//==============================================================================
bool RollChordAudition::auditionKeyPressed (const juce::KeyPress& key)
{
    // Capture comes before the tool and host tests, so the press being captured is not also taken
    // as an audition.
    if (auditionKeyCapturing)
        return handleStampKeyCapture (key);

    if (! isStamp() || ctx.rollHost == nullptr || ! isStampAuditionKey (key, getStampAuditionKey (getAppSettings())))
        return false;

    // A held audition already runs: the repeat of the held key changes nothing
    if (chordAuditionKeyHeld)
        return true;

    // The tick polls this key code to notice the release. Follow and audition exclude each other,
    // so the follow is disarmed and its voices end before the chord starts.
    auditionHeldKeyCode = key.getKeyCode();
    chordFollowPlayhead = false;
    spaceHoldPending = false;
    releaseAuditionNotes();
    startChordAudition (false);
    return true;
}

// Returning true swallows the press; false lets Space go on to the song. One press can thus arm
// the follow and start the song together.
bool RollChordAudition::spacePressed()
{
    if (! isStamp() || ctx.rollHost == nullptr)
        return false;

    const double now = nowMs();

    // Swallowed while a held audition runs or a hold waits, and as the key's own repeat just after a taken press
    if (chordAuditionKeyHeld || spaceHoldPending || now - lastSpaceTakenTime < 200.0)
        return true;

    // Stored for presses that got through, not for swallowed ones: after a press at 1000 ms, a
    // repeat at 1150 is swallowed and does not extend the window.
    lastSpaceTakenTime = now;

    if (chordPreviewPlaying || chordLiveNotesHeld)
        cancelChordPreview();

    if (chordFollowPlayhead || ! followVoices.empty() || followAuditionSounding)
    {
        chordFollowPlayhead = false;
        releaseAuditionNotes();
        auto* host = ctx.rollHost;

        // Controller 123 is MIDI's All Notes Off. It is sent, with a centred bend, when neither
        // the host nor the own player runs, since it would also cut song notes on these channels.
        if (! host->transport().isHostTransportPlaying() && ! host->preview().isOwnPlayerRunning())
            for (int channel = followBottomChannel; channel <= followTopChannel; ++channel)
            {
                send (0xb0 | (channel - 1), 123, 0);
                send (0xe0 | (channel - 1), 0x00, 0x40);
            }
    }
    else if (chordPreviewEnabled)
    {
        // The follow is armed at once, without waiting to see whether Space is held;
        // holdSpaceForAudition takes it back if the press turns into a hold.
        chordFollowPlayhead = true;
        spaceHoldPending = true;
        spaceHoldStartTime = now;
        startTimer();
    }

    return false; // Space goes on to play or stop the song
}

//==============================================================================
void RollChordAudition::beginAuditionKeyCapture()
{
    // A second call while capturing leaves the capture and keeps the current key.
    auditionKeyCapturing = ! auditionKeyCapturing;
    ctx.services.repaintCanvas();
}

void RollChordAudition::resetAuditionKey()
{
    auditionKeyCapturing = false;
    getAppSettings().setStampAuditionKey ({});
    ctx.services.showToast ("Audition key: " + describeStampAuditionKey (getStampAuditionKey (getAppSettings())),
                            "Back to the default.");
    ctx.services.repaintCanvas();
}

// Returns the text to show the user, or an empty string for a key that may be used. Space is
// refused when pressed alone, so Shift+Space passes.
juce::String RollChordAudition::refusedAuditionKeyReason (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::backspaceKey || code == juce::KeyPress::tabKey
        || code == juce::KeyPress::deleteKey)
        return "That key edits the roll everywhere.";

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey
        || code == juce::KeyPress::downKey)
        return "The arrows move notes (and a chord build's note).";

    if (code == juce::KeyPress::spaceKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        return "Space on its own is play / stop.";

    if (mods.isCtrlDown())
        return "Ctrl shortcuts (undo, copy...) stay as they are.";

    return {};
}

// The names are for information: handleStampKeyCapture lists them in its message but takes the key
// all the same.
juce::StringArray RollChordAudition::auditionKeyConflicts (const juce::KeyPress& key) const
{
    juce::StringArray names;
    const auto& map = getKeyBindingMap();

    for (int command = 0; command < KeyMap::noCommand; ++command)
        if (map.isPressed (command, key))
            names.addIfNotAlreadyThere (map.bindingFor (command).name);

    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();

    // Note keys are compared by key code alone, so a press with Shift, Ctrl or Alt is left out
    // here.
    if (plain && computerKeyboard != nullptr && computerKeyboard->keyboardMidiOn
        && computerKeyboard->keyToNote (key.getKeyCode()) >= 0)
        names.add ("a Keyboard MIDI note");

    return names;
}

// Takes every key while capturing. A refused key shows its reason and keeps the capture waiting;
// Escape or an accepted key ends it.
bool RollChordAudition::handleStampKeyCapture (const juce::KeyPress& key)
{
    if (! auditionKeyCapturing)
        return false;

    auto& settings = getAppSettings();
    const auto current = describeStampAuditionKey (getStampAuditionKey (settings));

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        auditionKeyCapturing = false;
        ctx.services.repaintCanvas();
        return true;
    }

    if (const auto reason = refusedAuditionKeyReason (key); reason.isNotEmpty())
    {
        ctx.services.showToast ("Pick another key", reason + " Esc keeps " + current + ".");
        return true;
    }

    // Mouse buttons are part of JUCE's modifier flags; with one held down, the exact comparison
    // with Shift below would fail.
    const auto mods = key.getModifiers().withoutMouseButtons();
    const bool shiftSpace =
        key.getKeyCode() == juce::KeyPress::spaceKey && mods.getRawFlags() == juce::ModifierKeys::shiftModifier;
    settings.setStampAuditionKey (shiftSpace ? juce::String() : key.getTextDescription());
    auditionKeyCapturing = false;

    const auto conflicts = auditionKeyConflicts (key);
    const auto text = conflicts.isEmpty() ? juce::String ("Hold it with the Stamp tool to hear the chord.")
                                          : "In Stamp it now auditions instead of " + conflicts.joinIntoString (", ")
                                                + " (the rest of the time it works as before).";
    ctx.services.showToast ("Audition key: " + describeStampAuditionKey (getStampAuditionKey (settings)), text);
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollChordAudition::auditionChordOnChange()
{
    if (! isStamp())
        return;

    const auto* anchor = anchorNote();

    if (anchor == nullptr || builder == nullptr)
    {
        // 0 stands for no anchor seen yet, which is how the code below recognises a newly focused
        // one.
        chordAuditionSignature = 0;
        tool.chordSettingsChanged = false;
        return;
    }

    std::uint64_t signature = auditionFnvOffset;

    for (const auto& note : builder->chordNotesFor (*anchor))
    {
        signature = auditionFnvStep (signature, (std::uint64_t) (note.pitch + 1));
        // Starts are taken relative to the anchor: moving a chord from beat 4 to beat 8 leaves an
        // offset of 0 at 0, so a move in time is silent while a change of pitch or length is
        // heard.
        signature = auditionFnvStep (signature, auditionBits (note.start - anchor->start));
        signature = auditionFnvStep (signature, auditionBits (note.length));
    }

    // When the arpeggio replaces the anchor, the anchor's own pitch is not part of the sound and
    // is left out.
    if (! builder->arpReplacesAnchor())
        signature = auditionFnvStep (signature, (std::uint64_t) (anchor->pitch + 1));

    signature = (signature ^ auditionBits (anchor->length)) * auditionFnvPrime;

    const auto old = chordAuditionSignature;
    // The flag is read and cleared in one step, so a settings change replays the chord once, even
    // if its notes came out the same.
    const bool changedSettings = std::exchange (tool.chordSettingsChanged, false);

    if (signature != old || changedSettings)
    {
        chordAuditionSignature = signature;

        // A newly focused anchor was played by the press that focused it
        if (old != 0 || changedSettings)
            previewChord();
    }
}

// Decides, tick by tick, what a Space press was: released within spaceHoldMs it stays a follow,
// held longer it becomes an audition.
void RollChordAudition::holdSpaceForAudition()
{
    if (! spaceHoldPending || ctx.rollHost == nullptr)
        return;

    if (! isKeyDown (juce::KeyPress::spaceKey))
    {
        spaceHoldPending = false; // released in time: the follow stays armed
        return;
    }

    if (nowMs() - spaceHoldStartTime <= (double) spaceHoldMs)
        return;

    spaceHoldPending = false;
    chordFollowPlayhead = false;
    releaseAuditionNotes();
    auditionHeldKeyCode = juce::KeyPress::spaceKey;
    // Forced, because the same Space press was passed on and may have started the song, which
    // would otherwise make the player refuse the chord.
    startChordAudition (true);
}

void RollChordAudition::updateKeyboardLights()
{
    if (! chordPreviewPlaying || ctx.rollHost == nullptr)
        return;

    // The kept notes and the player's beat share one time line, since previewChord shifts updated
    // notes to the running loop before keeping them. Live chords light no keys.
    const double beat = ctx.rollHost->preview().getOwnPlayerBeat();
    std::vector<int> lit;

    for (const auto& note : chordPreviewNotes)
        if (auditionCovers (note, beat) && std::find (lit.begin(), lit.end(), note.pitch) == lit.end())
            lit.push_back (note.pitch);

    // The strip is repainted when the set of lit keys changes, not on every tick.
    if (lit != keyboardHighlightPitches)
    {
        keyboardHighlightPitches = std::move (lit);
        repaintKeyboardStrip();
    }
}

// Ends or renews the running preview. It stops when the player has ended by itself, the tool has
// changed, the held key is up, or a short preview has had its time.
void RollChordAudition::chordPreviewTick()
{
    if (! chordPreviewPlaying && ! chordLiveNotesHeld)
        return;

    if (chordPreviewPlaying && (ctx.rollHost == nullptr || ! ctx.rollHost->preview().isPreviewPlaying()))
    {
        cancelChordPreview();
        return;
    }

    if (! isStamp())
    {
        cancelChordPreview();
        return;
    }

    if (chordAuditionKeyHeld)
    {
        if (! isKeyDown (auditionHeldKeyCode))
        {
            cancelChordPreview();
            return;
        }

        // Without an anchor the held chord follows the pointer
        if (anchorNote() == nullptr && getChordHoverKey() != chordPreviewHoverKey)
            startChordAudition (false);
    }
    else if (chordPreviewPlaying)
    {
        // Letting go of the button does not cut a quick click: the chord plays on until
        // quickPreviewMs after its start. After a longer hold that time has already passed, so it
        // ends in this same tick.
        if (chordPreviewHeldByMouse && ! pointerNow().buttonDown)
            chordPreviewHeldByMouse = false;

        if (! chordPreviewHeldByMouse && nowMs() - chordPreviewStartTime >= (double) quickPreviewMs)
        {
            cancelChordPreview();
            return;
        }
    }

    updateKeyboardLights();
}

void RollChordAudition::followPlayhead()
{
    auto* host = ctx.rollHost;

    if (! chordFollowPlayhead || host == nullptr)
        return;

    // The song stopped (here or in the host): nothing of the follow keeps sounding, and it stays armed
    if (! songPlays())
    {
        // Tested first, so a stopped song does not send note-offs again on each tick.
        if (! followVoices.empty() || ghostStepIndex >= 0 || heldSinglePitch >= 0)
            releaseAuditionNotes();

        return;
    }

    const bool ownPlays =
        host->preview().isOwnPlayerRunning() && ! (chordPreviewPlaying && host->preview().isPreviewPlaying());
    // The beat is read from whichever player runs the song; a chord preview on the own player does
    // not count.
    const double playhead = ownPlays ? host->preview().getOwnPlayerBeat() : ctx.playback.getPlayheadBeat();

    if (const auto* anchor = anchorNote())
        followAnchor (*anchor, playhead);
    else
        followGhost (playhead);
}

void RollChordAudition::followAnchor (const NoteData& anchor, double playheadBeat)
{
    if (builder == nullptr)
        return;

    const auto notes = builder->tunedChordNotesFor (anchor);
    std::uint64_t signature = auditionFnvOffset;

    for (const auto& note : notes)
        for (const double v : { (double) note.pitch, note.start, note.length, note.micro })
            signature = auditionFnvStep (signature, auditionScaled (v));

    // Voices refer to their notes by position in the list. Once the chord differs, those positions
    // may mean other notes, so everything ends and is sounded afresh below.
    if (signature != followChordSignature)
    {
        releaseAuditionNotes();
        followChordSignature = signature;
    }

    // With a single output channel a bend would move every note on it, so all bends stay centred.
    const bool centred = ctx.rollHost->output().isSingleChannelOutput();
    const auto bendAt = [this, centred, playheadBeat] (const NoteData& note)
    {
        if (centred)
            return 8192;

        // The playhead's place within the note, from 0 to 1: at beat 3 in a note from 2 with
        // length 4 it is 0.25. The tiny minimum avoids dividing by a length of zero.
        const double t = std::clamp ((playheadBeat - note.start) / std::max (note.length, 1.0e-9), 0.0, 1.0);
        return bendFor ((note.pitchPoints.empty() ? 0.0 : note.pitchOffsetAtT (t)) + note.micro);
    };

    // Sounding entries, last to first: kept with a fresh bend while their note covers the playhead, else ended
    for (int i = (int) followVoices.size() - 1; i >= 0; --i)
    {
        auto& voice = followVoices[(size_t) i];
        const bool valid = voice.index >= 0 && voice.index < (int) notes.size();

        if (valid && auditionCovers (notes[(size_t) voice.index], playheadBeat))
        {
            const int bend = bendAt (notes[(size_t) voice.index]);

            // A bend is sent when it has changed, which keeps a steady note from filling the MIDI
            // stream with repeats.
            if (bend != voice.bend)
            {
                const int nibble = std::clamp (voice.channel - 1, 0, 15);
                send (0xe0 | nibble, bend & 0x7f, (bend >> 7) & 0x7f);
                voice.bend = bend;
            }

            continue;
        }

        silenceVoice (voice.pitch, voice.channel);
        // Erasing shifts the later entries, which were already visited because the loop runs
        // backwards.
        followVoices.erase (followVoices.begin() + i);
    }

    for (int index = 0; index < (int) notes.size(); ++index)
    {
        const auto& note = notes[(size_t) index];

        if (! auditionCovers (note, playheadBeat)
            || std::any_of (followVoices.begin(), followVoices.end(),
                            [index] (const FollowVoice& v) { return v.index == index; }))
            continue;

        // Takes the highest free channel, so that no two sounding notes share one and bend each
        // other.
        int channel = followTopChannel;

        while (channel >= followBottomChannel
               && std::any_of (followVoices.begin(), followVoices.end(),
                               [channel] (const FollowVoice& v) { return v.channel == channel; }))
            --channel;

        if (channel < followBottomChannel)
            break; // every channel is busy: the rest waits for a later tick

        const int bend = bendAt (note);
        const int pitch = std::clamp (note.pitch, 0, 127);
        soundVoice (pitch, channel, bend, std::clamp (note.velocity, 1, 127));
        followVoices.push_back ({ pitch, channel, index, bend });
    }

    followAuditionSounding = ! followVoices.empty();
}

// Follows the playhead through the chord at the pointer when there is no anchor. An arpeggio
// sounds one step at a time; any other chord sounds whole while the playhead is inside it.
void RollChordAudition::followGhost (double playheadBeat)
{
    const auto at = pointerNow();
    const double start = std::max (0.0, at.beat);
    const double length = ghostLengthNow();
    const bool inside =
        builder != nullptr && at.row >= 0 && at.row <= 127 && start <= playheadBeat && playheadBeat < start + length;

    if (builder != nullptr && builder->arpSteps())
    {
        if (! inside)
        {
            if (! ghostSteps.empty() || ghostStepIndex >= 0)
                releaseAuditionNotes();

            return;
        }

        if (ghostSteps.empty() || ghostStepIndex < 0)
        {
            // The steps are rebuilt when none is sounding. While one sounds the list stays as it
            // is, because the index and the later note-off refer to it.
            ghostSteps.clear();

            for (const auto& note : builder->chordAt (at.row, start, length))
                ghostSteps.push_back ({ std::clamp (note.pitch, 0, 127), note.start, note.start + note.length });

            ghostRootPitch = at.row;
        }

        int step = -1;

        for (int i = 0; i < (int) ghostSteps.size() && step < 0; ++i)
            if (ghostSteps[(size_t) i].start <= playheadBeat && playheadBeat < ghostSteps[(size_t) i].end)
                step = i;

        if (step != ghostStepIndex)
        {
            // Steps share one channel, so the old note ends before the next begins; its note-off
            // also centres the bend, which must not happen after the new note has started.
            if (ghostStepIndex >= 0 && ghostStepChannel >= 0 && ghostStepIndex < (int) ghostSteps.size())
                silenceVoice (ghostSteps[(size_t) ghostStepIndex].pitch, ghostStepChannel);

            // In a gap between steps this becomes -1, which silences the old step and leaves
            // nothing sounding until the playhead reaches another.
            ghostStepIndex = step;
            ghostStepChannel = -1;

            if (step >= 0)
            {
                soundVoice (ghostSteps[(size_t) step].pitch, followTopChannel, 8192, 100);
                ghostStepChannel = followTopChannel;
            }
        }

        followAuditionSounding = ghostStepIndex >= 0;
        return;
    }

    if (! inside)
    {
        if (! followVoices.empty())
            releaseAuditionNotes();

        return;
    }

    if (! followVoices.empty() && ghostRootPitch != at.row)
        releaseAuditionNotes(); // the ghost moved to another row

    if (followVoices.empty())
    {
        // The chord's pitches from channel 15 down (never below 2), the bass last on the next lower channel
        int channel = followTopChannel;

        for (const auto& note : builder->chordAt (at.row, start, length))
        {
            const int pitch = std::clamp (note.pitch, 0, 127);
            soundVoice (pitch, channel, 8192, 100);
            followVoices.push_back ({ pitch, channel, (int) followVoices.size(), 8192 });
            // At the lowest channel the rest of the notes share it: from 15 down to 2 there are 14
            // channels, so a fifteenth note joins the fourteenth on channel 2.
            channel = std::max (followBottomChannel, channel - 1);
        }

        ghostRootPitch = at.row;
    }

    followAuditionSounding = ! followVoices.empty();
}

// Sounds the ghost chord again after the wheel has changed it. followGhost replays a sounding
// chord when the row changes, so a new chord on the same row would go unheard without this.
void RollChordAudition::followChordChangedByWheel()
{
    const auto at = pointerNow();

    if (followVoices.empty() || anchorNote() != nullptr || builder == nullptr || at.row < 0 || at.row > 127)
        return;

    releaseAuditionNotes();
    int channel = followBottomChannel;
    const double start = std::max (0.0, at.beat);

    for (const auto& note : builder->chordAt (at.row, start, ghostLengthNow()))
    {
        const int pitch = std::clamp (note.pitch, 0, 127);
        soundVoice (pitch, channel, 8192, 100);
        followVoices.push_back ({ pitch, channel, (int) followVoices.size(), 8192 });
        channel = std::min (followTopChannel, channel + 1);
    }

    // Set after the release above, which resets it to -1; otherwise the next followGhost would
    // take the chord for one on another row and restart it.
    ghostRootPitch = at.row;
    followAuditionSounding = ! followVoices.empty();
}

void RollChordAudition::cleanUpChordNotes()
{
    // Read once before anything is released, so the tool test below still knows that something was
    // sounding.
    const bool followSounds = ! followVoices.empty() || ghostStepIndex >= 0 || heldSinglePitch >= 0;

    if (followSounds && ! chordFollowPlayhead && ! followAuditionSounding)
        releaseAuditionNotes();

    // Leaving the Stamp tool ends the preview and the follow, and disarms the follow so that it
    // does not resume on return.
    if (! isStamp() && (followSounds || chordFollowPlayhead || chordPreviewPlaying || chordLiveNotesHeld))
    {
        cancelChordPreview();
        releaseAuditionNotes();
        chordFollowPlayhead = false;
    }
}

bool RollChordAudition::needsTicks() const noexcept
{
    // An armed follow counts even while the song is stopped and nothing sounds, because a tick is
    // what notices the song starting again. A waiting Space hold needs ticks too, to see the key
    // released or held long enough.
    return chordPreviewPlaying || chordLiveNotesHeld || chordFollowPlayhead || spaceHoldPending
           || followAuditionSounding || ! followVoices.empty() || ghostStepIndex >= 0;
}

} // namespace velmora::ui
