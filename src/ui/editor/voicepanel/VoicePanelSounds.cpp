// The TRIG page's sound pads: what the timer follows of the tracker (hits, decisions, GUARD from two hits), the
// teaching hand-over, and the pads' samples in the processor's one-shot slots.

#include "ui/editor/voicepanel/VoicePanelSounds.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/PathQuery.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceKitModel.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/editor/voicepanel/VoicePanelGeometry.h"
#include "ui/editor/voicepanel/VoicePanelLayout.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTrigTab.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Polls the voice tracker once per timer tick and turns each change it sees into a pad flash, a
// status line, a guard value or a taught take. Changes are found by comparing the tracker's
// counters with the last ones seen here. The sounds live in the shared panel state: a learned
// guard, a taught take or a new reject pad is written there before the TRIG tab publishes it,
// while playable audio goes separately into the one-shot slots. Presses are matched against stored
// cell and chip bounds, and a chip press only arms a retake, which a later tick completes.
const char* const verdictNames[] { "no template", "FIRED",   "shape too far", "ambiguous",     "too quiet", "voiced",
                                   "wrong tone",  "guarded", "wrong balance", "died too fast", "background" };

juce::String two (float v) { return juce::String (v, 2); }
} // namespace

VoicePanelSounds::VoicePanelSounds (VoicePanelContext& context, VoicePanelTrigTab& trig, VoicePanelGeometry& g)
    : ctx (context)
    , trigTab (trig)
    , geometry (g)
{
    // Starting from the tracker's present counters makes whatever happened before this object
    // existed count as already seen. Starting from zero, the first ticks could flash a pad, log a
    // decision or teach a take from an old hit.
    const auto& triggers = ctx.tracker().getTriggers();
    lastDiagSequence = triggers.getLastDecision().sequence;
    lastTaughtSequence = triggers.getLastTaught().sequence;
    // The teaching state compares sequences by itself, so it has to start from the same value as
    // lastTaughtSequence.
    teachState.lastHitSequence = lastTaughtSequence;
    lastHitCount = triggers.getLastHit().count;
}

//==============================================================================
VoicePanelSounds::DiagTexts VoicePanelSounds::describeDecision (const VoiceSoundTriggers::DecisionInfo& d,
                                                                const juce::StringArray& names)
{
    // The clamp keeps the index inside verdictNames, whose eleven entries are in the order of the
    // codes handled below. A new verdict needs a name there, a higher limit here and, if it has
    // advice, a case.
    const int code = juce::jlimit (0, 10, (int) d.code);
    const bool known = d.slot >= 0 && d.slot < names.size();
    const auto padName = known ? names[d.slot] : juce::String ("?");
    // An unknown slot shows as "?" in the line but as "pad" in the advice, where the word has to
    // fit into a sentence.
    const auto p = known ? names[d.slot] : juce::String ("pad");

    DiagTexts t;
    // The int casts cut decibels towards zero, so -34.7 is shown as -34. The floor is printed 20
    // below the value that the decision carries.
    t.line = juce::String (verdictNames[code]) + "   score " + two (d.similarity) + " / bar " + two (d.threshold)
             + "   " + juce::String ((int) d.levelDb) + " dB (floor " + juce::String ((int) (d.levelFloorDb - 20.0f))
             + ")   clar " + two (d.maxConfidence) + "   br " + two (d.meanBrightness) + " bal " + two (d.tilt) + "   "
             + padName;

    const auto toneWindow =
        " (tone " + two (d.meanBrightness) + " vs " + two (d.brightLo) + "-" + two (d.brightHi) + ").";

    // Codes 0 and 1 fall to the default and leave the advice empty; followDiagnostics tests for
    // that before it adds the separator to the log line.
    switch (code)
    {
        case 2:
            // With a bar of 0.80, a score of 0.75 is above 0.70 and gets the reteach hint, while
            // 0.60 is reported as not close to anything.
            t.advice = d.similarity > d.threshold - 0.1f
                           ? "Close to " + p + " but under its bar. If that WAS it, click a chip to reteach one take."
                           : juce::String ("Not close to anything taught.");
            break;
        case 3:
            t.advice = "Two pads both matched. Set TYPE on both, or re-teach them with more contrast.";
            break;
        case 4:
            t.advice = "Too quiet for " + p + ": hit harder, or CLEAR and teach softer takes.";
            break;
        case 5:
            t.advice = "Read as SINGING (too pitched). Shorter, breathier hit - or TYPE Kick loosens the veto.";
            break;
        case 6:
            // The verdict already says that the tone was wrong, so one comparison is enough to
            // choose the side: below brightLo is darker, anything else counts as brighter.
            t.advice = d.meanBrightness < d.brightLo
                           ? "Came DARKER than " + p + "'s takes" + toneWindow + " Brighten it - or add dark takes."
                           : "Came BRIGHTER than " + p + "'s takes" + toneWindow + " Darken it - or add bright takes.";
            break;
        case 7:
            t.advice =
                "Inside " + p + "'s GUARD window. Real roll? Right-click GUARD and set it from your two fastest hits.";
            break;
        case 8:
            t.advice = d.tilt < d.tiltLo
                           ? "Thinner (less low-end body) than " + p + "'s takes. If it was real, add it as a take."
                           : "Boomier (more low-end body) than " + p + "'s takes. If it was real, add it as a take.";
            break;
        case 9:
            t.advice =
                "Over before the decision - a click, not frication. If it WAS your hat, hold the tss a touch longer.";
            break;
        case 10:
            t.advice = "Matched your Reject pad - silent on purpose.";
            break;
        default:
            break;
    }

    return t;
}

float VoicePanelSounds::guardFromIntervalMs (float intervalMs) noexcept
{
    // An interval of 100 ms gives an 80 ms guard, which leaves room for a repeat slightly faster
    // than the measured one. 20 ms would give 16 and is raised to 30; 400 ms would give 320 and is
    // lowered to 250.
    return juce::jlimit (30.0f, 250.0f, 0.8f * intervalMs);
}

bool VoicePanelSounds::appendDiagLine (const juce::File& log, const juce::String& line)
{
    // The log stops growing at 2 MiB; a removed log starts again
    if (log.getSize() >= diagLogLimit)
        return false;

    // JUCE opens an existing file positioned at its end, so this appends. The size was tested
    // before the write, so the last accepted line may carry the log a little past the limit.
    juce::FileOutputStream out (log);

    if (! out.openedOk())
        return false;

    // The line ending is part of the text, and the null argument below tells JUCE to leave line
    // endings as they are.
    const auto text = juce::Time::getCurrentTime().formatted ("%H:%M:%S  ") + line + "\r\n";
    return out.writeText (text, false, false, nullptr);
}

//==============================================================================
juce::AudioBuffer<float> VoicePanelSounds::readPadSample (juce::AudioFormatReader& reader, double targetRate)
{
    // A rate of zero or less, from the file or from a processor that has none yet, is replaced by
    // 44100, so the ratio below is neither zero nor a division by zero.
    const double sourceRate = reader.sampleRate > 0.0 ? reader.sampleRate : 44100.0;
    const double target = targetRate > 0.0 ? targetRate : 44100.0;
    // The minimum is taken in 64 bits before the cast, so a very long file can't overflow the int.
    // At 44100 Hz the cap is 176400 source samples.
    const auto n = (int) std::min ((juce::int64) (sourceRate * maxSampleSeconds), reader.lengthInSamples);

    if (n <= 0 || reader.numChannels == 0)
        return {};

    const int sourceChannels = (int) reader.numChannels;
    juce::AudioBuffer<float> source (sourceChannels, n);
    reader.read (&source, 0, n, 0, true, true);

    // The ratio is the number of source samples per output sample: 2.0 for an 88200 Hz file played
    // at 44100, 0.5 for a 22050 Hz file.
    const double ratio = sourceRate / target;
    // A tiny file must not round down to nothing: one source sample at ratio 2.0 gives 0.5, cut to
    // 0 and raised to 1.
    const int m = std::max (1, (int) ((double) n / ratio));
    const int channels = juce::jlimit (1, 2, sourceChannels);
    juce::AudioBuffer<float> out (channels, m);

    for (int c = 0; c < channels; ++c)
    {
        const float* src = source.getReadPointer (c % sourceChannels);
        float* dst = out.getWritePointer (c);

        for (int j = 0; j < m; ++j)
        {
            // At ratio 0.5, output sample 3 lies at position 1.5, halfway between source samples 1
            // and 2. The position is computed afresh from j, so rounding errors don't add up along
            // the sample.
            const double position = (double) j * ratio;
            const int i0 = std::min ((int) position, n - 1);
            // At the end there is no following sample, so the last one is paired with itself and
            // its value is held instead of reading past the buffer.
            const int i1 = std::min (i0 + 1, n - 1);
            const auto frac = (float) (position - (double) i0);
            dst[j] = src[i0] + (src[i1] - src[i0]) * frac;
        }
    }

    return out;
}

std::array<float, VoicePanelSounds::overviewBins> VoicePanelSounds::overviewOf (const juce::AudioBuffer<float>& audio)
{
    // Zeroed at the start, so empty audio returns a flat overview and the peaks can grow from
    // zero.
    std::array<float, overviewBins> peaks {};
    const int m = audio.getNumSamples();

    if (m <= 0 || audio.getNumChannels() == 0)
        return peaks;

    const float* s = audio.getReadPointer (0);

    for (int b = 0; b < overviewBins; ++b)
    {
        const int from = m * b / overviewBins;
        // A bin covers at least one sample, even when there are fewer samples than bins. With 480
        // samples each bin takes ten; with 10 samples, bin 0 would run from 0 to 0 and is widened
        // to 0 to 1, so neighbouring bins share samples.
        const int to = std::min (m, std::max (from + 1, m * (b + 1) / overviewBins));

        for (int i = from; i < to; ++i)
            peaks[(size_t) b] = std::max (peaks[(size_t) b], std::abs (s[i]));
    }

    return peaks;
}

// Every check and the whole decoding come before the first write to the sound, so a bad index, a
// missing file or an unknown format leaves the pad and its slot as they were. Keep new steps that
// can fail above that point.
void VoicePanelSounds::assignPadSample (int padIndex, const juce::File& file)
{
    auto& sounds = ctx.panelState().sounds;

    if (padIndex < 0 || padIndex >= (int) sounds.size() || ! file.existsAsFile())
        return;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return;

    // Resampling happens once, here, for the rate the processor has at this moment. The stored
    // overview and audio are therefore at that rate too, not at the file's.
    const auto audio = readPadSample (*reader, ctx.side().getCurrentSampleRate());

    if (audio.getNumSamples() <= 0)
        return;

    // The slot plays one channel: a stereo sample is mixed down after the overview of its first channel
    std::vector<float> mono ((size_t) audio.getNumSamples());

    // The vector starts at zero and each channel is added at an equal share, so the mix can't
    // exceed the loudest channel: 0.8 and 0.4 give 0.6.
    for (int c = 0; c < audio.getNumChannels(); ++c)
        juce::FloatVectorOperations::addWithMultiply (mono.data(), audio.getReadPointer (c),
                                                      1.0f / (float) audio.getNumChannels(), audio.getNumSamples());

    auto& sound = sounds[(size_t) padIndex];
    sound.sample = file.getFullPathName();
    sound.sampleOverview = overviewOf (audio);
    sound.sampleLoaded = true;
    sound.sampleAudio.makeCopyOf (audio);
    // The sample now comes from a file, so loadTakeSample must leave this pad alone.
    sound.sampleFromTake = false;
    // The cap at 7 keeps a pad's sample out of auditionSlot, which is 8. The vector is moved from
    // here and must not be used afterwards.
    ctx.side().getVoiceKitShots().setSound (std::min (padIndex, 7), std::move (mono));
    trigTab.refreshSoundEditor();
    ctx.repaintPanel();
}

void VoicePanelSounds::reloadPadSamples()
{
    // The paths are copied before the loop because assignPadSample writes to the same sounds while
    // the loop runs.
    juce::StringArray paths;

    for (const auto& sound : ctx.panelState().sounds)
        paths.add (sound.sample);

    // The loop runs over all slots, not just the existing sounds, so that a slot left over by a
    // removed sound is emptied as well.
    for (int i = 0; i < VoiceSoundTriggers::maxSlots; ++i)
    {
        const auto path = paths[i]; // empty past the list

        // A sample on a mount that does not answer within a probe's deadline is not read now; its sound keeps it.
        if (path.isNotEmpty() && juce::File::isAbsolutePath (path)
            && pathquery::reachOf (pathquery::probe (path, pathquery::Kind::isFile)) == pathquery::Reach::there)
            assignPadSample (i, juce::File (path));
        else
        {
            // Emptying comes first: loadTakeSample returns without touching the slot when the pad
            // has no usable take, and the slot would then go on playing the sound it held before.
            ctx.side().getVoiceKitShots().setSound (i, {});
            loadTakeSample (i);
        }
    }
}

void VoicePanelSounds::loadTakeSample (int pad)
{
    const auto& sounds = ctx.panelState().sounds;

    if (pad < 0 || pad >= std::min ((int) sounds.size(), VoiceSoundTriggers::maxSlots))
        return;

    const auto& sound = sounds[(size_t) pad];
    const auto& audio = sound.sampleAudio;

    // A loaded file takes precedence over a take, and audio that teaching did not mark as the
    // pad's sample is not played.
    if (sound.sampleLoaded || ! sound.sampleFromTake || audio.getNumChannels() == 0 || audio.getNumSamples() <= 0)
        return;

    const float* src = audio.getReadPointer (0);
    // Only channel 0 is used, copied into a vector of its own so that the slot doesn't depend on
    // the panel state's buffer.
    ctx.side().getVoiceKitShots().setSound (pad, std::vector<float> (src, src + audio.getNumSamples()));
}

bool VoicePanelSounds::isSampleLoaded (int pad) const
{
    const auto& sounds = ctx.panelState().sounds;
    return pad >= 0 && pad < (int) sounds.size() && sounds[(size_t) pad].sampleLoaded;
}

bool VoicePanelSounds::dropFileOnPad (const juce::File& file, juce::Point<int> pos)
{
    const int pad = padAt (pos);

    if (pad < 0)
        return false;

    // The pad is selected before the file is read, so the editor refresh at the end of a
    // successful load already concerns this pad. The drop counts as handled once a pad lies under
    // it, even if the file then turns out to be unreadable.
    ctx.panelState().selectedSound = pad;
    trigTab.selectSound (pad);
    assignPadSample (pad, file);
    return true;
}

//==============================================================================
int VoicePanelSounds::takeCountOf (int pad) const
{
    const auto& sounds = ctx.panelState().sounds;

    if (pad < 0 || pad >= (int) sounds.size())
        return 0;

    // The count is clamped because auditionTake relies on it as the bound for indexing the take
    // arrays.
    return juce::jlimit (0, VoiceSoundKit::maxTakes, sounds[(size_t) pad].takeCount);
}

juce::StringArray VoicePanelSounds::soundNames() const
{
    juce::StringArray names;

    for (const auto& s : ctx.panelState().sounds)
        names.add (s.name);

    return names;
}

bool VoicePanelSounds::hasRejectPad() const
{
    for (const auto& s : ctx.panelState().sounds)
        if (s.kind == (int) VoiceSoundKind::reject)
            return true;

    return false;
}

void VoicePanelSounds::addRejectPad()
{
    auto& state = ctx.panelState();

    // One reject pad at most, and none when all slots are in use; in both cases the call does
    // nothing.
    if ((int) state.sounds.size() >= VoiceSoundTriggers::maxSlots || hasRejectPad())
        return;

    trigTab.addSound();

    // The reference is taken only after addSound, because growing the list may move its elements.
    // Name and kind are set before publishing, so the sound goes out as a reject pad at once.
    auto& sound = state.sounds.back();
    sound.name = "Reject";
    sound.kind = (int) VoiceSoundKind::reject;
    trigTab.publishVoiceSounds();
    trigTab.selectSound ((int) state.sounds.size() - 1);
    ctx.editor().getServices().showToast ("Reject pad added", "Teach it 12 takes of your NOISES - typing, breathing, "
                                                              "clicks. When it matches one live, the system stays "
                                                              "silent.");
}

void VoicePanelSounds::syncGridCells (VoicePanelLayout& layout) const
{
    layout.setSoundPads ((int) ctx.panelState().sounds.size(), hasRejectPad());
}

int VoicePanelSounds::cellAt (juce::Point<int> pos) const
{
    for (int c = 0; c < (int) geometry.padCellBounds.size(); ++c)
        if (geometry.padCellBounds[(size_t) c].contains (pos))
            return c;

    return -1;
}

int VoicePanelSounds::padAt (juce::Point<int> pos) const
{
    // The grid has more cells than sounds: a cell past the last sound is a tile and gives -1, so
    // callers can use the result directly as an index.
    const int cell = cellAt (pos);
    return cell >= 0 && cell < (int) ctx.panelState().sounds.size() ? cell : -1;
}

bool VoicePanelSounds::isPressableCell (juce::Point<int> pos) const
{
    if (! trigTab.soundsActive())
        return false;

    const int cell = cellAt (pos), count = (int) ctx.panelState().sounds.size();
    // With three sounds, cells 0 to 2 are pads, 3 is "+" and 4 is "+ REJECT" while there is no
    // reject pad. This must stay in step with the branches in press.
    return cell >= 0 && (cell <= count || (cell == count + 1 && ! hasRejectPad()));
}

bool VoicePanelSounds::press (const juce::MouseEvent& e, juce::Point<int> pos)
{
    if (! trigTab.soundsActive())
        return false;

    const int count = (int) ctx.panelState().sounds.size();

    // A press inside any grid cell is consumed, even if it leads to no action, and does not go on
    // to the take chips.
    if (const int cell = cellAt (pos); cell >= 0)
    {
        if (cell < count)
            trigTab.selectSound (cell);
        else if (cell == count)
            trigTab.addSound();
        else if (cell == count + 1 && ! hasRejectPad())
            addRejectPad();

        return true;
    }

    for (int i = 0; i < (int) padTakeChipBounds.size(); ++i)
    {
        if (! padTakeChipBounds[(size_t) i].contains (pos))
            continue;

        // A chip without a take behind it swallows the press: there is nothing to replace or play.
        if (i >= takeCountOf (ctx.panelState().selectedSound))
            return true;

        if (e.mods.isPopupMenu())
            auditionTake (i);
        else
        {
            // The next hit replaces this take
            if (! trigTab.isSoundTeachArmed())
                trigTab.toggleCapture();

            // The old teaching progress is cleared before the index is set; the other way round,
            // rearm could wipe the retake just requested.
            teachState.rearm();
            teachState.retakeIndex = i;
            // Remembers which sound the retake belongs to; teachHit drops the retake if another
            // sound is selected by the time the hit arrives.
            teachSound = ctx.panelState().selectedSound;
            // Teaching may have been armed just above. Recording that now stops the next tick from
            // seeing a fresh arming and clearing the retake.
            wasTeachArmed = trigTab.isSoundTeachArmed();
            ctx.editor().getServices().showToast ("Redo take " + juce::String (i + 1),
                                                  "Play the sound once - it replaces just that take.");
        }

        ctx.repaintPanel();
        return true;
    }

    return false;
}

void VoicePanelSounds::auditionTake (int take)
{
    const auto& sounds = ctx.panelState().sounds;
    const int pad = ctx.panelState().selectedSound;

    if (pad < 0 || pad >= (int) sounds.size() || take < 0 || take >= takeCountOf (pad))
        return;

    const auto& sound = sounds[(size_t) pad];
    const auto& audio = sound.takeAudio[(size_t) take];

    // A take can be counted without having audio; then nothing plays and auditionedTake keeps its
    // former value.
    if (! sound.takeHasAudio[(size_t) take] || audio.getNumChannels() == 0 || audio.getNumSamples() <= 0)
        return;

    // The take was captured (or read from its kit) at the processor's rate: it plays through the slot after the pads'
    const float* src = audio.getReadPointer (0);
    std::vector<float> samples (src, src + audio.getNumSamples());

    auto& shots = ctx.side().getVoiceKitShots();
    // The samples must be in the slot before the audition is requested, or the request would play
    // what was there before.
    shots.setSound (auditionSlot, std::move (samples));
    shots.requestAudition (auditionSlot);
    auditionedTake = take;
}

//==============================================================================
namespace
{
constexpr int voiceGuardMenuLearn = 1;
} // namespace

juce::PopupMenu VoicePanelSounds::buildGuardMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (voiceGuardMenuLearn, "Set from your two fastest hits...");
    return menu;
}

void VoicePanelSounds::showGuardMenu()
{
    // The menu answers later, when the page may be gone. The knob belongs to the TRIG tab, so its
    // safe pointer is tested before this object is used.
    juce::Component::SafePointer<juce::Component> knob (&trigTab.guardKnob);
    buildGuardMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&trigTab.guardKnob),
                                    [this, knob] (int id)
                                    {
                                        if (knob != nullptr)
                                            handleGuardMenuResult (id);
                                    });
}

void VoicePanelSounds::handleGuardMenuResult (int id)
{
    // Closing the menu without a choice gives 0, which matches no item and so does nothing.
    if (id == voiceGuardMenuLearn)
        learnGuardFromHits();
}

void VoicePanelSounds::learnGuardFromHits()
{
    // The tracker does the timing; the flag makes followGuardLearning ask for the result on every
    // tick until applyGuardInterval clears it.
    ctx.tracker().getTriggers().armIntervalProbe();
    guardLearnArmed = true;

    // The probe listens with no sign of its own on the page: the user is told what it waits for
    ctx.editor().getServices().showToast ("GUARD: play it", "Hit this pad TWICE, as fast as you would ever play.");
}

void VoicePanelSounds::followGuardLearning()
{
    if (guardLearnArmed)
        applyGuardInterval (ctx.tracker().getTriggers().getMeasuredInterval());
}

// Positive values are intervals. The test at -1.5 separates the "gave up" answer, -2, from "still
// waiting", -1, without comparing floats for equality; while waiting, the learning stays armed.
void VoicePanelSounds::applyGuardInterval (float ms)
{
    auto& services = ctx.editor().getServices();

    if (ms > 0.0f)
    {
        // Cleared before the selection is checked, so a measurement that arrives with no sound
        // selected ends the learning instead of being applied later to another sound.
        guardLearnArmed = false;
        auto& state = ctx.panelState();

        if (state.selectedSound < 0 || state.selectedSound >= (int) state.sounds.size())
            return;

        const float guard = guardFromIntervalMs (ms);
        state.sounds[(size_t) state.selectedSound].guardMs = guard;
        // The knob is moved without a notification because the value is already stored and is
        // published explicitly in the next step.
        trigTab.guardKnob.setValue (guard, juce::dontSendNotification);
        trigTab.publishVoiceSounds();
        services.showToast ("GUARD set from your hands", juce::String (juce::roundToInt (ms)) + " ms between hits -> "
                                                             + juce::String (juce::roundToInt (guard)) + " ms guard.");
    }
    else if (ms <= -1.5f)
    {
        guardLearnArmed = false;
        services.showToast ("GUARD unchanged", "Didn't hear two hits - right-click the knob to retry.");
    }
}

//==============================================================================
void VoicePanelSounds::teachHit (const VoiceSoundTriggers::TaughtInfo& hit)
{
    auto& state = ctx.panelState();

    if (state.selectedSound < 0 || state.selectedSound >= (int) state.sounds.size())
        return;

    // A retake armed for one sound never lands on another, nor on a take that CLEAR or a loaded kit removed
    auto& sound = state.sounds[(size_t) state.selectedSound];

    // The second test catches a take that no longer exists: with retakeIndex 4 and only three
    // takes left, the retake is dropped and the hit is taught as an ordinary one. When no retake
    // is pending, only a changed selection matters.
    if (teachSound != state.selectedSound || teachState.retakeIndex >= sound.takeCount)
    {
        teachState.rearm();
        teachSound = state.selectedSound;
    }

    auto& recorder = ctx.recorder();
    // The recorder's audio is fetched through the callback. copyHistory gets a bare pointer
    // without a length, so the buffer must be sized before the callback runs.
    const auto result = teachFromHit (sound, teachState, voiceSoundHitOf (hit),
                                      [&recorder] (juce::AudioBuffer<float>& buffer)
                                      { recorder.copyHistory (buffer.getWritePointer (0)); });

    if (result.step == VoiceSoundTeachResult::Step::none)
        return;

    // If the folder can't be created, only the log line is lost and teaching goes on.
    if (result.logLine.isNotEmpty() && getAppDataFolder().createDirectory().wasOk())
        appendVoiceTeachLog (getAppDataFolder(), result.logLine);

    if (result.publish)
    {
        trigTab.publishVoiceSounds();
        // The hit may have given the pad its first playable take, so the slot is filled at once; a
        // pad with a file sample is left unchanged.
        loadTakeSample (state.selectedSound);
    }

    // Stopping switches voice input off again when teaching switched it on
    if (result.stopTeaching && trigTab.isSoundTeachArmed())
        trigTab.toggleCapture();

    if (result.toastTitle.isNotEmpty())
    {
        // Kept as well as shown, so that the message can still be read through getLastTeachMessage
        // once the toast is gone.
        lastTeachMessage = result.toastTitle + ": " + result.toastText;
        ctx.editor().getServices().showToast (result.toastTitle, result.toastText);
    }

    trigTab.refreshSoundEditor();
}

//==============================================================================
void VoicePanelSounds::followHits()
{
    const auto hit = ctx.tracker().getTriggers().getLastHit();

    // Any difference counts as a new hit, so several hits between two ticks give one flash, for
    // the latest slot. A new hit restarts the full 8 ticks, and the countdown begins on the
    // following tick.
    if (hit.count != lastHitCount)
    {
        lastHitCount = hit.count;
        showHit (hit.slot);
    }
    else if (lastHitTicks > 0)
        --lastHitTicks;
}

void VoicePanelSounds::followDiagnostics()
{
    const auto d = ctx.tracker().getTriggers().getLastDecision();

    // An odd sequence is passed over without being remembered, so the decision is looked at again
    // on the next tick. Only a new, even sequence is shown and logged, which gives one log line
    // per decision seen.
    if (d.sequence == lastDiagSequence || (d.sequence & 1) != 0)
        return;

    lastDiagSequence = d.sequence;
    const auto texts = describeDecision (d, soundNames());
    diagLine = texts.line;
    diagAdvice = texts.advice;
    appendDiagLine (getAppDataFolder().getChildFile ("trig_diag.log"),
                    diagLine + (diagAdvice.isNotEmpty() ? "   | " + diagAdvice : juce::String()));
    ctx.repaintPanel();
}

void VoicePanelSounds::tick()
{
    auto& tracker = ctx.tracker();
    // Stored before the early return below, so the tracker also learns that teaching has ended
    // when the sounds are not active.
    tracker.triggerTeach.store (trigTab.isSoundTeachArmed());

    if (! trigTab.soundsActive())
        return;

    // The phase wraps at a full turn, which takes about 30 ticks at 0.21 each, and so stays small
    // however long the page is open.
    listenPhase = std::fmod (listenPhase + 0.21f, juce::MathConstants<float>::twoPi);
    // Kept for the repaint test at the end: when the flash falls from 1 to 0, one more repaint is
    // needed to clear it.
    const int before = lastHitTicks;
    followHits();
    followGuardLearning();
    followDiagnostics();

    // Arming teaching again starts with nothing pending
    if (trigTab.isSoundTeachArmed() && ! wasTeachArmed)
        teachState.rearm();

    // Updated after the arming test and before the hit is taught: if teachHit stops teaching, the
    // next tick records the change, and a later arming is noticed again.
    wasTeachArmed = trigTab.isSoundTeachArmed();

    if (trigTab.isSoundTeachArmed())
        if (const auto taught = tracker.getTriggers().getLastTaught(); taught.sequence != lastTaughtSequence)
        {
            // The sequence is marked as seen before teaching, so the same hit is not handed over
            // twice, even if teachHit returns early.
            lastTaughtSequence = taught.sequence;
            teachHit (taught);
            ctx.repaintPanel();
        }

    // Repaints only while something moves: a flash, armed teaching, or a selected sound without
    // takes. The area is limited to the grid and the input box to keep idle ticks cheap.
    if (before > 0 || lastHitTicks > 0 || trigTab.isSoundTeachArmed()
        || takeCountOf (ctx.panelState().selectedSound) == 0)
        ctx.getPanel().repaint (geometry.padGridBounds.getUnion (geometry.soundInputBox));
}

} // namespace velmora::ui
