/*
 * Feeds hand-made percussive frames to the voice sound triggers and checks what they decide, play,
 * log and measure. TriggerRig runs the triggers alone: slots are published first, then run()
 * passes each frame to processFrame, which sends its MIDI through emit into sent, where notes()
 * picks out the notes. The tests then read the last decision, hit or taught sound from the
 * triggers. Settings are shared with the triggers, so a test can change them between frames. The
 * last two tests send the same frames through a whole VoiceTracker instead.
 */
#include "engine/voice/VoiceSoundTriggers.h"
#include "engine/voice/VoiceTrackerRig.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::engine;

namespace
{
using Decision = VoiceSoundTriggers::Decision;

/** The triggers with their own settings, recording what they send at 3 ms hops. */
struct TriggerRig
{
    // Declared before triggers, which is built from it: members are constructed in this order. The
    // emit callback holds this rig's address, so a rig must stay where it was made.
    VoiceTrackerSettings settings;
    VoiceSoundTriggers triggers { settings };
    std::vector<trackertest::Sent> sent;
    VoiceSoundTriggers::EmitCallback emit = [this] (const juce::MidiMessage& m)
    {
        const auto* d = m.getRawData();
        sent.push_back ({ d[0], d[1], m.getRawDataSize() > 2 ? d[2] : 0 });
    };

    TriggerRig() { settings.triggersActive.store (true); }

    /** A percussive frame: a low-heavy shape (or a bright one), no pitch. */
    static PitchTracker::Frame hitFrame (float peak = 0.3f, bool bright = false, float confidence = 0.1f)
    {
        PitchTracker::Frame f;
        f.peak = peak;
        f.rms = peak * 0.7f;
        f.pitchConfidence = confidence;
        f.brightness = bright ? 0.8f : 0.3f;
        f.hasShape = true;

        // Sixteen bands: the low shape has 1.0 in bands 0 to 3, the bright one in bands 12 to 15,
        // and the rest is 0.1. The plain cosine of the two is 0.88 / 4.12, about 0.21, so a slot
        // for one is far from the other.
        for (int b = 0; b < 16; ++b)
            f.shape[b] = bright ? (b >= 12 ? 1.0f : 0.1f) : (b < 4 ? 1.0f : 0.1f);

        return f;
    }

    static PitchTracker::Frame quietFrame() { return hitFrame (0.0f); }

    /** A slot that knows one of the two shapes above through its mean shape. */
    static VoiceSoundModel slotFor (bool bright, int note)
    {
        VoiceSoundModel slot;
        slot.hasTemplate = true;
        slot.note = note;
        const auto f = hitFrame (0.3f, bright);
        std::copy (f.shape, f.shape + 16, slot.tmpl.begin());
        return slot;
    }

    // The vector ends with this call, so the triggers must not hold on to the pointer they get.
    void publish (std::vector<VoiceSoundModel> slots) { triggers.publishSlots (slots.data(), (int) slots.size()); }

    bool run (const PitchTracker::Frame& f, int count = 1)
    {
        bool fired = false;

        // processFrame stands first in the or-expression: the other way round, the first firing
        // would keep the remaining frames from being processed.
        for (int i = 0; i < count; ++i)
            fired = triggers.processFrame (f, 3.0, emit) || fired;

        return fired;
    }

    /** One sound: three loud frames, then three quiet ones that end its onset. */
    bool hit (bool bright = false, float peak = 0.3f, float confidence = 0.1f)
    {
        // Three loud frames are the fewest that fire a clear hit. A firing in the quiet frames
        // would not show in the result, only in sent.
        const bool fired = run (hitFrame (peak, bright, confidence), 3);
        run (quietFrame(), 3);
        return fired;
    }

    std::vector<trackertest::Sent> notes() const
    {
        std::vector<trackertest::Sent> out;

        for (const auto& s : sent)
            if (s.isNoteOn() || s.isNoteOff())
                out.push_back (s);

        return out;
    }
};
} // namespace

//==============================================================================
TEST (VoiceSoundTriggers, EachOnsetPublishesItsDecisionAndOnlyAHitPlays)
{
    struct Case
    {
        const char* name;
        void (*shape) (std::vector<VoiceSoundModel>&);
        float peak, confidence;
        bool bright;
        Decision expected;
    };

    // Each row starts from one slot that matches the low shape. In the ambiguous row two equal
    // slots match at 1.0 and beat their thresholds by 0.41 and 0.40, too close to choose. The
    // too-quiet row asks for -5 dB, while a peak of 0.3 is about -10.5 dB.
    const Case cases[] {
        { "no enabled slot", [] (std::vector<VoiceSoundModel>& s) { s[0].hasTemplate = false; }, 0.3f, 0.1f, false,
          Decision::noSlot },
        { "a hit", [] (std::vector<VoiceSoundModel>&) {}, 0.3f, 0.1f, false, Decision::hit },
        { "another sound", [] (std::vector<VoiceSoundModel>& s) { s[0].threshold = 0.99f; }, 0.3f, 0.1f, true,
          Decision::tooDifferent },
        { "0.41 against 0.40",
          [] (std::vector<VoiceSoundModel>& s)
          {
              s.push_back (s[0]);
              s[0].threshold = 0.59f;
              s[1].threshold = 0.60f;
          },
          0.3f, 0.1f, false, Decision::ambiguous },
        { "too quiet for the slot",
          [] (std::vector<VoiceSoundModel>& s)
          {
              s[0].minLevelDb = -5.0f;
              s[0].levelMarginDb = 0.0f;
          },
          0.3f, 0.1f, false, Decision::tooQuiet },
        { "a sung vowel", [] (std::vector<VoiceSoundModel>&) {}, 0.3f, 0.9f, false, Decision::sung },
        { "outside the brightness window", [] (std::vector<VoiceSoundModel>& s) { s[0].brightMax = 0.1f; }, 0.3f, 0.1f,
          false, Decision::wrongBrightness },
        { "outside the tilt window", [] (std::vector<VoiceSoundModel>& s) { s[0].tiltMax = 0.5f; }, 0.3f, 0.1f, false,
          Decision::wrongTilt },
        { "a reject pad", [] (std::vector<VoiceSoundModel>& s) { s[0].isReject = true; }, 0.3f, 0.1f, false,
          Decision::rejected },
    };

    for (const auto& c : cases)
    {
        TriggerRig rig;
        std::vector<VoiceSoundModel> slots { TriggerRig::slotFor (false, 36) };
        c.shape (slots);
        rig.publish (slots);
        EXPECT_EQ (rig.triggers.getSlotVersion(), 2);

        const bool fired = rig.hit (c.bright, c.peak, c.confidence);
        const auto decision = rig.triggers.getLastDecision();
        EXPECT_EQ (decision.code, c.expected) << c.name;
        EXPECT_EQ (decision.sequence, 2) << c.name << ": one decision per onset";
        EXPECT_EQ (fired, c.expected == Decision::hit) << c.name;
        EXPECT_EQ (rig.notes().empty(), c.expected != Decision::hit) << c.name;
    }
}

TEST (VoiceSoundTriggers, AHitPlaysItsNoteWithALevelVelocityAndEndsItSevenFramesLater)
{
    TriggerRig rig;
    rig.publish ({ TriggerRig::slotFor (false, 38) });

    // A peak of 0.05 is about -26 dB, inside the 24 dB range of the formula below: 25 + 102 x 9.98
    // / 24 comes to about 67.4. A peak of 0.3, about -10.5 dB, would lie past the top of that
    // range.
    rig.run (TriggerRig::hitFrame (0.05f), 2);
    EXPECT_TRUE (rig.notes().empty()) << "a clear hit waits for its minimum frames";
    EXPECT_TRUE (rig.run (TriggerRig::hitFrame (0.05f)));
    ASSERT_EQ (rig.notes().size(), 1u);
    EXPECT_EQ (rig.notes()[0].status, 0x9F);
    EXPECT_EQ (rig.notes()[0].data1, 38);
    EXPECT_EQ (rig.notes()[0].data2, 67) << "25 + 102 x (-26 dB + 6 + 30) / 24";

    const auto hit = rig.triggers.getLastHit();
    EXPECT_EQ (hit.slot, 0);
    EXPECT_EQ (hit.velocity, 67);
    EXPECT_EQ (hit.count, 1);

    // Six quiet frames leave the note sounding and the seventh ends it, 21 ms after the note-on at
    // 3 ms hops.
    rig.run (TriggerRig::quietFrame(), 6);
    EXPECT_EQ (rig.notes().size(), 1u);
    rig.run (TriggerRig::quietFrame());
    ASSERT_EQ (rig.notes().size(), 2u);
    EXPECT_TRUE (rig.notes()[1].isNoteOff());
    EXPECT_EQ (rig.notes()[1].data1, 38);
}

TEST (VoiceSoundTriggers, ANewHitEndsTheSoundingTriggerNoteFirstAndASlotCoolsDown)
{
    TriggerRig rig;
    auto kick = TriggerRig::slotFor (false, 36);
    // The kick fires on its third frame and the bright sound six frames later, before the kick's
    // note has run its seven frames, so the new hit has to end it. The kick's second try comes 12
    // frames after its first firing, within the guard of 20.
    kick.guardHops = 20;
    rig.publish ({ kick, TriggerRig::slotFor (true, 42) });

    EXPECT_TRUE (rig.hit (false));
    EXPECT_TRUE (rig.hit (true));
    const auto n = rig.notes();
    ASSERT_EQ (n.size(), 3u);
    EXPECT_TRUE (n[0].isNoteOn() && n[0].data1 == 36);
    EXPECT_TRUE (n[1].isNoteOff() && n[1].data1 == 36);
    EXPECT_TRUE (n[2].isNoteOn() && n[2].data1 == 42);

    // The kick's cooldown still runs
    EXPECT_FALSE (rig.hit (false));
    EXPECT_EQ (rig.triggers.getLastDecision().code, Decision::coolingDown);
    rig.run (TriggerRig::quietFrame(), 20);
    EXPECT_TRUE (rig.hit (false));
}

TEST (VoiceSoundTriggers, MutedTriggerNotesPlayNothingButStillLogTheHit)
{
    TriggerRig rig;
    rig.settings.muteTriggerNotes.store (true);
    rig.settings.beatPosition.store (3.5);
    rig.publish ({ TriggerRig::slotFor (false, 36) });
    EXPECT_TRUE (rig.hit());
    EXPECT_TRUE (rig.notes().empty());

    // The copy call gets no array size, so each array must have room for the log's full 256
    // entries.
    double times[256] {};
    int notes[256] {}, velocities[256] {};
    ASSERT_EQ (rig.triggers.copyTriggerLog (times, notes, velocities, 0.0), 1);
    EXPECT_EQ (times[0], 3.5);
    EXPECT_EQ (notes[0], 36);
}

TEST (VoiceSoundTriggers, TheLogKeepsTheNewest256HitsOldestFirstFromAGivenTime)
{
    TriggerRig rig;
    auto slot = TriggerRig::slotFor (false, 36);
    // A hit spans six frames, so a guard of one is over before the next hit and all 300 fire.
    slot.guardHops = 1;
    rig.publish ({ slot });

    for (int i = 0; i < 300; ++i)
    {
        rig.settings.beatPosition.store ((double) i);
        ASSERT_TRUE (rig.hit()) << i;
    }

    std::vector<double> times (256);
    std::vector<int> notes (256), velocities (256);
    // Of 300 hits the log drops the first 44, beats 0 to 43, so the oldest left is 44. The start
    // time itself is included: 290 to 299 are ten hits.
    ASSERT_EQ (rig.triggers.copyTriggerLog (times.data(), notes.data(), velocities.data(), -1.0), 256);
    EXPECT_EQ (times.front(), 44.0);
    EXPECT_EQ (times.back(), 299.0);
    EXPECT_EQ (rig.triggers.copyTriggerLog (times.data(), notes.data(), velocities.data(), 290.0), 10);
    EXPECT_EQ (times.front(), 290.0);
    EXPECT_EQ (rig.triggers.copyTriggerLog (times.data(), notes.data(), velocities.data(), 1000.0), 0);
}

TEST (VoiceSoundTriggers, TeachingMeasuresASoundWithoutFiringThenHoldsForFortyFrames)
{
    TriggerRig rig;
    // Triggers are off and teaching is on. The published slot would match the sound, so the
    // silence below does not come from an empty table.
    rig.settings.triggersActive.store (false);
    rig.settings.triggerTeach.store (true);
    rig.publish ({ TriggerRig::slotFor (false, 36) });

    EXPECT_FALSE (rig.run (TriggerRig::hitFrame (0.3f), 4));
    rig.run (TriggerRig::quietFrame(), 7);
    EXPECT_EQ (rig.triggers.getLastTaught().sequence, 0) << "a taught sound ends after 8 quiet frames";
    rig.run (TriggerRig::quietFrame());

    const auto taught = rig.triggers.getLastTaught();
    EXPECT_EQ (taught.sequence, 2);
    EXPECT_FLOAT_EQ (taught.features[0], 1.0f);
    EXPECT_FLOAT_EQ (taught.features[5], 0.1f);
    EXPECT_FLOAT_EQ (taught.features[16], 0.0f) << "no change from the first frame";
    EXPECT_FLOAT_EQ (taught.peak, 0.3f);
    EXPECT_FLOAT_EQ (taught.meanBrightness, 0.3f);
    EXPECT_TRUE (rig.notes().empty());
    EXPECT_EQ (rig.triggers.getLastDecision().sequence, 0);

    // The hold: a sound right away is not taught
    rig.run (TriggerRig::hitFrame (0.3f), 4);
    rig.run (TriggerRig::quietFrame(), 8);
    EXPECT_EQ (rig.triggers.getLastTaught().sequence, 2);
    // The skipped sound took 12 frames of the hold; 30 more make 42, past the forty, so the next
    // sound is taught.
    rig.run (TriggerRig::quietFrame(), 30);
    rig.run (TriggerRig::hitFrame (0.3f), 4);
    rig.run (TriggerRig::quietFrame(), 8);
    EXPECT_EQ (rig.triggers.getLastTaught().sequence, 4);
}

TEST (VoiceSoundTriggers, TheIntervalProbeTimesTwoOnsetsOrGivesUp)
{
    TriggerRig rig;
    rig.settings.triggerTeach.store (false);
    rig.publish ({ TriggerRig::slotFor (false, 36) });
    rig.triggers.armIntervalProbe();
    EXPECT_EQ (rig.triggers.getMeasuredInterval(), -1.0f);

    rig.hit(); // the first onset, 6 frames
    rig.run (TriggerRig::quietFrame(), 4); // 10 frames since it
    // This frame is the second onset. The first began ten frames earlier, and ten hops of 3 ms are
    // the 30 ms measured.
    rig.run (TriggerRig::hitFrame());
    EXPECT_FLOAT_EQ (rig.triggers.getMeasuredInterval(), 30.0f);

    rig.triggers.armIntervalProbe();
    // The quiet frames end the onset left open above, so the next hit counts as a first onset.
    // With none after it for 900 frames, 2.7 s, the probe gives up and reads -2, where -1 means
    // still waiting.
    rig.run (TriggerRig::quietFrame(), 5);
    rig.hit();
    rig.run (TriggerRig::quietFrame(), 900);
    EXPECT_EQ (rig.triggers.getMeasuredInterval(), -2.0f);
}

TEST (VoiceSoundTriggers, ASlotTableKeepsAtMostEightSlotsAndStartsEmpty)
{
    TriggerRig rig;
    EXPECT_FALSE (rig.hit()) << "no table yet";
    EXPECT_EQ (rig.triggers.getLastDecision().code, Decision::noSlot);

    std::vector<VoiceSoundModel> slots (12, TriggerRig::slotFor (true, 50));
    slots[11] = TriggerRig::slotFor (false, 36); // beyond the eighth: dropped
    slots[0].templateCount = 99; // limited to the twelve held
    rig.publish (slots);
    // The eight kept slots know only the bright shape. The one slot that fits this low hit was the
    // twelfth, so a firing here would mean that it had been kept.
    EXPECT_FALSE (rig.hit (false));
    EXPECT_NE (rig.triggers.getLastDecision().slot, 11);
}

//==============================================================================
TEST (VoiceSoundTriggersInTracker, AHitPlaysOnChannel16AndHoldsPitchedNotesBack)
{
    // The run without a hit is the control: it shows that ten sung frames do start a note, so the
    // silence in the other run comes from the hit.
    for (const bool withHit : { false, true })
    {
        trackertest::Rig rig;
        auto& t = rig.tracker;
        t.triggersActive.store (true);
        const auto slot = TriggerRig::slotFor (false, 36);
        t.getTriggers().publishSlots (&slot, 1);

        if (withHit)
        {
            rig.run (TriggerRig::hitFrame (0.3f), 3);
            ASSERT_EQ (rig.notesOn().size(), 1u);
            EXPECT_EQ (rig.notesOn()[0].data1, 36);
            rig.sent.clear();
        }

        // A sung note right after a hit waits out the lock
        rig.sing (69.0f, 10);
        EXPECT_EQ (rig.notesOn().empty(), withHit);
    }
}

TEST (VoiceSoundTriggersInTracker, AResetEndsTheSoundingTriggerNote)
{
    trackertest::Rig rig;
    auto& t = rig.tracker;
    t.triggersActive.store (true);
    const auto slot = TriggerRig::slotFor (false, 36);
    t.getTriggers().publishSlots (&slot, 1);
    rig.run (TriggerRig::hitFrame (0.3f), 3);
    // Two frames are fewer than the seven after which the note ends by itself, so it is still
    // sounding when the reset comes.
    rig.silence (2);
    ASSERT_TRUE (rig.notesOff().empty());

    t.resetRequest.store (true);
    rig.silence (1);
    ASSERT_EQ (rig.notesOff().size(), 1u);
    EXPECT_EQ (rig.notesOff()[0].data1, 36);
    // Ten more frames pass that natural end; a second note-off would mean that the reset had left
    // the note marked as sounding.
    rig.silence (10);
    EXPECT_EQ (rig.notesOff().size(), 1u) << "ended once";
}
