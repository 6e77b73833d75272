// The hosted-synth advice's pure parts: a parameter's shown number and the value that shows a target, the cards'
// texts, and the counters that make a card wait for four checks.

#include "processor/hosting/VitalAdvice.h"
#include "processor/hosting/ParameterShownNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::processor;

namespace vitaladvicetest
{
namespace
{
/** A parameter whose texts are a number (with a unit) that runs from `from` at 0 to `to` at 1, in steps of `step`
    when above 0; its own value for a text is as wrong as asked. */
class NumberParameter final : public juce::AudioProcessorParameter
{
public:
    NumberParameter (double fromValue, double toValue, double stepSize, bool answersTexts)
        : from (fromValue)
        , to (toValue)
        , step (stepSize)
        , answers (answersTexts)
    {
    }

    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Number"; }
    juce::String getLabel() const override { return {}; }

    // The number shown at v: a straight line between the two ends, then rounded to the nearest
    // multiple of the step, counted from zero and not from the first end. With 0 to 10 in steps of
    // 4, v = 0.6 gives 6, which rounds up to 8, and v = 1 gives 10, which shows as 12.
    double numberAt (float v) const
    {
        const auto raw = from + (to - from) * (double) v;
        return step > 0.0 ? std::round (raw / step) * step : raw;
    }

    juce::String getText (float v, int) const override { return juce::String (numberAt (v), 2) + " st"; }

    // The exact inverse of the straight line, so 48 on 1 to 96 gives 47/95, about 0.495. With the
    // answers turned off it gives 0 for every text, the first end of the range, so a search that
    // took the parameter's word for it would land on the wrong number.
    float getValueForText (const juce::String& text) const override
    {
        return answers ? (float) ((text.getDoubleValue() - from) / (to - from)) : 0.0f;
    }

    float value = 0.0f;
    int notified = 0;

private:
    double from, to, step;
    bool answers;
};

// Records what a listener is told. The starting value lies outside a parameter's 0 to 1 range, so
// a value that was really sent cannot be mistaken for it. Gestures are ignored because only value
// changes are counted.
struct Counter final : juce::AudioProcessorParameter::Listener
{
    int changes = 0;
    float last = -1.0f;
    void parameterValueChanged (int, float v) override
    {
        ++changes;
        last = v;
    }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

// Each case builds its own parameter and compares what was found with what the parameter then
// shows, not with an expected raw value, because many raw values show the same number once a step
// is set.
TEST (ParameterShownNumber, FindsTheValueOnRisingAndFallingTextsOrSaysItCannot)
{
    struct Case
    {
        double from, to, step;
        bool answersTexts;
        double target;
        bool found;
    };

    // The limit is half a unit of the shown number. On 0 to 10 in steps of 4 a target of 6 lies 2
    // away from both 4 and 8, so there is no answer, while 7.6 lies 0.4 from 8 and is found. A
    // target of 0 on 96 to 1 misses the smallest number by 1.
    const Case cases[] = {
        { 1, 96, 1, true, 48, true }, // the parameter's own answer
        { 1, 96, 1, false, 48, true }, // rising, by bisection
        { 96, 1, 1, false, 48, true }, // falling, by bisection
        { 96, 1, 1, false, 2, true }, //
        { 0, 32, 0, false, 14, true }, // continuous
        { 32, 0, 0, false, 0.2, true }, // near the falling end
        { 1, 48, 1, false, 96, false }, // beyond the largest
        { 96, 1, 1, false, 0, false }, // below the smallest
        { 0, 10, 4, false, 6, false }, // between two steps (4 and 8)
        { 0, 10, 4, false, 7.6, true }, // within 0.5 of a step
        { 1, 96, 1, true, NAN, false }, // no number at all
    };

    for (const auto& c : cases)
    {
        NumberParameter parameter (c.from, c.to, c.step, c.answersTexts);
        const auto value = shownnumber::findValueShowing (parameter, c.target);
        const auto label = juce::String (c.from) + ".." + juce::String (c.to) + " -> " + juce::String (c.target);
        ASSERT_EQ (value.has_value(), c.found) << label;

        if (value.has_value())
        {
            // Checked twice: against the parameter's own arithmetic, and through the text that the
            // shown number is read back from.
            EXPECT_NEAR (parameter.numberAt (*value), c.target, 0.5) << label;
            EXPECT_NEAR (shownnumber::at (parameter, *value), c.target, 0.5) << label;
        }
    }
}

TEST (ParameterShownNumber, SettingTellsTheListenersAndAMissLeavesTheValue)
{
    NumberParameter parameter (96, 1, 1, false);
    Counter counter;
    parameter.addListener (&counter);
    // Written straight to the field, so no listener hears of it and the counter still stands at 0
    // for the miss below.
    parameter.value = 0.25f;

    // The range ends at 96, so 200 cannot be shown. A miss must neither move the value nor tell
    // the listeners.
    EXPECT_FALSE (shownnumber::setToShow (parameter, 200));
    EXPECT_FLOAT_EQ (parameter.value, 0.25f);
    EXPECT_EQ (counter.changes, 0);

    // On 96 falling to 1 the number 24 sits at 72/95, about 0.758. The listener must hear of it
    // exactly once, with the value that the parameter then holds.
    EXPECT_TRUE (shownnumber::setToShow (parameter, 24));
    EXPECT_NEAR (parameter.numberAt (parameter.value), 24.0, 0.5);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_FLOAT_EQ (counter.last, parameter.value);
    // The counter is declared after the parameter and so is destroyed first; without this the
    // parameter would keep a pointer to a dead listener.
    parameter.removeListener (&counter);
}

// The parameter here returns a settable text whatever value it is asked about, so the 0.5 passed
// below has no influence on the result.
TEST (ParameterShownNumber, TheShownNumberIsTheTextsLeadingDecimalOrZero)
{
    struct Text final : juce::AudioProcessorParameter
    {
        juce::String text;
        float getValue() const override { return 0.0f; }
        void setValue (float) override {}
        float getDefaultValue() const override { return 0.0f; }
        juce::String getName (int) const override { return "T"; }
        juce::String getLabel() const override { return {}; }
        juce::String getText (float, int) const override { return text; }
        float getValueForText (const juce::String&) const override { return 0.0f; }
    } parameter;

    // Leading spaces, a sign and an exponent count as part of the number, and what follows it is
    // dropped: "2.0e1x" reads as 20. A word such as "off" reads as 0, so the result alone cannot
    // tell it from a shown zero.
    const std::pair<const char*, double> cases[] = { { "  48 st ", 48.0 },
                                                     { "-12.5", -12.5 },
                                                     { "off", 0.0 },
                                                     { "", 0.0 },
                                                     { "2.0e1x", 20.0 } };

    for (const auto& [text, number] : cases)
    {
        parameter.text = text;
        EXPECT_DOUBLE_EQ (shownnumber::at (parameter, 0.5f), number) << text;
    }
}

//==============================================================================
TEST (VitalAdviceTexts, TheSetUpCardsMessages)
{
    // The inputs of one message in the order setupMessage takes them: the two mismatches, Vital's
    // bend, the bend Velmora sends, whether Vital can be set to it, and the largest bend Vital
    // allows.
    struct Case
    {
        bool mpeOff, bendOff;
        double bend;
        int wanted;
        bool fixable;
        double bendMax;
        const char* message;
    };

    // The size of the bends is Vital's range over Velmora's: 24/48 is worded as half, 12/48 as a
    // quarter, and other ratios as a rounded percentage, so 36/48 is 75% and 48/72 is 67%. When
    // the fix is impossible, the last sentence names Vital's largest bend instead of offering to
    // set it.
    const Case cases[] = {
        { true, true, 2, 48, true, 96,
          "Vital's MPE is off and its BEND is 2 st (Velmora: 48 st), so bends play wrong. Fix it sets Vital to MPE "
          "on, BEND 48." },
        { true, false, 48, 48, true, 96,
          "Vital's MPE is off, so every note shares one pitch bend. Fix it sets Vital to MPE on, BEND 48." },
        { false, true, 24, 48, true, 96,
          "Vital's BEND is 24 st but Velmora sends 48 st, so bends play at half their size. Fix it sets Vital to MPE "
          "on, BEND 48." },
        { false, true, 12, 48, true, 96,
          "Vital's BEND is 12 st but Velmora sends 48 st, so bends play at a quarter of their size. Fix it sets "
          "Vital to MPE on, BEND 48." },
        { false, true, 36, 48, true, 96,
          "Vital's BEND is 36 st but Velmora sends 48 st, so bends play at 75% of their size. Fix it sets Vital to "
          "MPE on, BEND 48." },
        { false, true, 48, 72, false, 48,
          "Vital's BEND is 48 st but Velmora sends 72 st, so bends play at 67% of their size. Vital's BEND stops at "
          "48: lower Velmora's range in MIDI Settings." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vitaladvice::setupMessage (c.mpeOff, c.bendOff, c.bend, c.wanted, c.fixable, c.bendMax),
                   juce::String (c.message));

    // The key joins the MPE mismatch (1 when MPE is off), Vital's bend to one decimal and the
    // wanted bend. Rounding 24.26 to 24.3 means that tiny differences in the bend do not make a
    // new key.
    EXPECT_EQ (vitaladvice::setupKey (true, 2.0, 48), "1:2.0:48");
    EXPECT_EQ (vitaladvice::setupKey (false, 24.26, 48), "0:24.3:48");
    EXPECT_EQ (vitaladvice::voicesMessage (8, 10, 14),
               "Vital plays 8 notes at once, but this scrivet has up to 10 at the same time, so some will cut out. "
               "Fix it sets Vital's voices to 14.");

    // Voices now, the upper limit, and the expected target. The targets fit 14 capped at the
    // limit, but at least one more than now: 8 with a limit of 10 gives 10, and 12 with a limit of
    // 4 still gives 13.
    const std::array<std::array<int, 3>, 4> targets { { { 8, 32, 14 }, { 8, 10, 10 }, { 12, 4, 13 }, { 13, 13, 14 } } };

    for (const auto& t : targets)
        EXPECT_EQ (vitaladvice::voicesTarget (t[0], t[1]), t[2]) << t[0] << " of " << t[1];
}

TEST (VitalAdviceTexts, AnsweredSetUpKeysAreExchanged)
{
    // An exchange stores the new key and hands back the one before it, so the second call returns
    // the first key. The answered voices are kept apart and stay at 0.
    vitaladvice::VitalAnswers answers;
    EXPECT_EQ (answers.exchangeSetupAnswered ("1:2.0:48"), "");
    EXPECT_EQ (answers.exchangeSetupAnswered ("0:24.0:48"), "1:2.0:48");
    EXPECT_EQ (answers.getSetupAnswered(), "0:24.0:48");
    EXPECT_EQ (answers.vitalVoicesAnswered.load(), 0);
}

//==============================================================================
namespace
{
// Settings in which all three values were found, with limits of 96 st and 32 voices, so a mismatch
// in a case comes from the arguments alone.
SynthHost::VitalSettings vital (bool mpeOn, double bend, int voices)
{
    SynthHost::VitalSettings s;
    s.mpeFound = s.bendFound = s.voicesFound = true;
    s.mpeEnabled = mpeOn;
    s.bendRange = bend;
    s.bendRangeMax = 96.0;
    s.voices = voices;
    s.voicesMax = 32;
    return s;
}

/** The kinds of card four checks of the same inputs give, one letter a check: - none, s set-up, v voices. */
juce::String runChecks (vitaladvice::Watch& watch, const vitaladvice::CheckInputs& in, int checks)
{
    // The watch keeps its count between calls, so a test can run three checks here and make the
    // fourth itself to look at the card.
    juce::String kinds;

    for (int i = 0; i < checks; ++i)
    {
        const auto kind = watch.check (in).card.kind;
        kinds << (kind == vitaladvice::Card::Kind::setup ? "s" : kind == vitaladvice::Card::Kind::voices ? "v" : "-");
    }

    return kinds;
}
} // namespace

// Eight checks show both the wait and the repeat: an unanswered card comes at the fourth check,
// then the count starts over and it comes again at the eighth.
TEST (VitalAdviceWatch, ACardWaitsForFourChecksOfTheSameMismatch)
{
    struct Case
    {
        const char* what;
        SynthHost::VitalSettings settings;
        bool gated;
        int peak;
        juce::String answeredSetup;
        int answeredVoices;
        const char* kinds;
    };

    // An answer silences a card only for the values it was given for: the key "0:2.0:48" for the
    // set-up, 8 for the voices. As many notes as voices is no mismatch, and neither 1 voice nor 14
    // voices brings a card, even with more notes than that. When bend and voices are both wrong,
    // the set-up card wins.
    const Case cases[] = {
        { "matching", vital (true, 48, 16), false, 10, "", 0, "--------" },
        { "MPE off", vital (false, 48, 16), false, 0, "", 0, "---s---s" },
        { "bend 2", vital (true, 2, 16), false, 0, "", 0, "---s---s" },
        { "answered", vital (true, 2, 16), false, 0, "0:2.0:48", 0, "--------" },
        { "gated", vital (false, 2, 16), true, 0, "", 0, "--------" },
        { "8 voices, 10 notes", vital (true, 48, 8), false, 10, "", 0, "---v---v" },
        { "8 voices, 8 notes", vital (true, 48, 8), false, 8, "", 0, "--------" },
        { "voices answered", vital (true, 48, 8), false, 10, "", 8, "--------" },
        { "1 voice", vital (true, 48, 1), false, 10, "", 0, "--------" },
        { "14 voices", vital (true, 48, 14), false, 20, "", 0, "--------" },
        { "bend before voices", vital (true, 2, 8), false, 10, "", 0, "---s---s" },
    };

    for (const auto& c : cases)
    {
        // A new watch for each case, since a count left over from the case before would bring the
        // card too early.
        vitaladvice::Watch watch;
        vitaladvice::CheckInputs in;
        in.settings = c.settings;
        in.gated = c.gated;
        in.answeredSetup = c.answeredSetup;
        in.answeredVoices = c.answeredVoices;
        in.peakNotes = [&c] { return c.peak; };
        EXPECT_EQ (runChecks (watch, in, 8), c.kinds) << c.what;
    }
}

TEST (VitalAdviceWatch, TheCardsCarryTheirAnswersValuesAndAChangedMismatchStartsAgain)
{
    vitaladvice::Watch watch;
    vitaladvice::CheckInputs in;
    in.settings = vital (false, 2, 16);
    in.peakNotes = [] { return 0; };
    // One check short of a card.
    EXPECT_EQ (runChecks (watch, in, 3), "---");

    // Another mismatch before the fourth check restarts the count
    in.settings = vital (false, 24, 16);
    // Had the count carried over, the first of these would be the fourth check and would give an
    // "s".
    EXPECT_EQ (runChecks (watch, in, 3), "---");
    const auto setup = watch.check (in).card;
    EXPECT_EQ (setup.kind, vitaladvice::Card::Kind::setup);
    EXPECT_EQ (setup.title, "Vital doesn't match Velmora");
    EXPECT_EQ (setup.key, "1:24.0:48");
    EXPECT_EQ (setup.wantedBend, 48);
    EXPECT_TRUE (setup.fixable);
    EXPECT_EQ (setup.confirmLabel, "Fix it");
    EXPECT_EQ (setup.cancelLabel, "Not now");

    // A range the synth cannot show: "OK"
    in.mpeBendRange = 120;
    // 120 st is above the 96 st that the settings name as Vital's largest bend, so the card can
    // only explain and has nothing to confirm.
    EXPECT_EQ (runChecks (watch, in, 3), "---");
    const auto unfixable = watch.check (in).card;
    EXPECT_FALSE (unfixable.fixable);
    EXPECT_EQ (unfixable.confirmLabel, "OK");
    EXPECT_TRUE (unfixable.message.endsWith ("Vital's BEND stops at 96: lower Velmora's range in MIDI Settings."));

    // Matching again forgets the answered key (when there is one)
    in.mpeBendRange = 48;
    in.settings = vital (true, 48, 8);
    in.answeredSetup = "1:24.0:48";
    in.peakNotes = [] { return 10; };
    // This check does double duty: it reports that the answered key is out of date, and it is also
    // the first of four for the voices mismatch. Two more checks stay silent and the next one
    // brings the card.
    EXPECT_TRUE (watch.check (in).forgetAnsweredSetup);
    EXPECT_EQ (runChecks (watch, in, 2), "--");
    const auto voices = watch.check (in).card;
    EXPECT_EQ (voices.kind, vitaladvice::Card::Kind::voices);
    EXPECT_EQ (voices.title, "Vital needs more voices");
    // The voice count the card was raised for, which is the number that silences it when given
    // back as the answered voices. The wanted 14 is the target for 8 voices with a limit of 32.
    EXPECT_EQ (voices.seenVoices, 8);
    EXPECT_EQ (voices.wantedVoices, 14);
    EXPECT_EQ (voices.message, vitaladvice::voicesMessage (8, 10, 14));
}

TEST (VitalAdviceWatch, TheMpeSwitchIsWatchedEvenWhileTheCardsAreKeptBack)
{
    vitaladvice::Watch watch;
    vitaladvice::CheckInputs in;
    in.gated = true;
    in.settings = vital (true, 48, 16);

    struct Step
    {
        std::optional<bool> mpeOn; ///< none: no plug-in
        bool changed;
    };

    // The first sight of a switch is no change, as there is nothing to compare it with. The empty
    // step takes the plug-in away and forgets the last state, so the true after it is a first
    // sight again, although the last switch seen was off.
    const Step steps[] = { { true, false }, { false, true }, { false, false }, {}, { true, false }, { false, true } };

    for (const auto& s : steps)
    {
        if (s.mpeOn.has_value())
            in.settings = vital (*s.mpeOn, 48, 16);
        else
            in.settings.reset();

        EXPECT_EQ (watch.check (in).mpeChanged, s.changed);
        // The last state reads 1 for on, 0 for off and -1 when no plug-in is there.
        EXPECT_EQ (watch.getLastMpe(), s.mpeOn.has_value() ? (*s.mpeOn ? 1 : 0) : -1);
    }
}
} // namespace vitaladvicetest
