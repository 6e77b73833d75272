#include "ui/roll/lanes/LaneValuePrompt.h"
#include "ui/roll/panels/RollStatusLine.h"

#include "model/notes/types/CCAutomationLane.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "ui/widgets/ConfirmDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <map>

using namespace velmora::ui;

namespace
{
/** A parameter whose text is "<value x 10> dB" and which reads such texts back; "nan" reads as NaN. */
class TestParameter : public juce::AudioProcessorParameter
{
public:
    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Cutoff"; }
    juce::String getLabel() const override { return {}; }
    // A value of 0.5 gives "5.0 dB", which getValueForText turns back into 0.5.
    juce::String getText (float v, int) const override { return juce::String (v * 10.0f, 1) + " dB"; }

    float getValueForText (const juce::String& text) const override
    {
        if (text.startsWithIgnoreCase ("nan"))
            return std::numeric_limits<float>::quiet_NaN();

        // getFloatValue reads the leading number and ignores the unit. Nothing is clamped here:
        // "30 dB" gives 3.0, and the format has to bring it into range.
        return text.getFloatValue() / 10.0f;
    }

    float value = 0.0f;
};

/** A processor link with parameters in some mappable slots. */
struct ParameterHost : velmora::processor::CombinedRollHost
{
    // Fixed answers to the rest of the interface; the tests set up nothing but the parameter map
    // below.
    bool isTransportRunning() const override { return false; }
    double getLastHostBeat() const override { return -1.0; }
    int getHostTimeSignaturePacked() const override { return 0; }
    bool pushPreviewMidi (std::uint8_t, std::uint8_t, std::uint8_t) override { return false; }
    bool isSingleChannelOutput() const override { return false; }
    int getMpeBendRange() const override { return 48; }
    int getSingleChannelBendRange() const override { return 2; }
    void setPlaybackMode (int) override {}
    bool toggleTimeSignatureFollowsHost() override { return false; }

    juce::AudioProcessorParameter* getMappableParameter (int slot) const override
    {
        // Uses find because operator[] can't be called on a const map and would add an entry for
        // each slot asked about; a slot without a parameter gives null.
        const auto it = parameters.find (slot);
        return it != parameters.end() ? it->second : nullptr;
    }

    // Borrowed pointers: the test owns the parameters and must keep them alive as long as the host
    // is asked for them.
    std::map<int, juce::AudioProcessorParameter*> parameters;
};

// The lane has no points, since the format depends on its number and labels only.
CCAutomationLane laneOn (int cc, juce::String low = {}, juce::String high = {})
{
    CCAutomationLane lane;
    lane.cc = cc;
    lane.lowLabel = std::move (low);
    lane.highLabel = std::move (high);
    return lane;
}

LaneValueFormat formatOf (LaneValueKind kind, bool showValues)
{
    LaneValueFormat f;
    f.kind = kind;
    f.showValues = showValues;
    return f;
}

// Adds nothing to the base; TEST_F takes the suite's name from the fixture class, so the dialog
// tests need one of their own.
class LaneValuePromptTest : public PianoRollFixture
{
};
} // namespace

TEST (LaneValuePromptTexts, HintOfEveryKind)
{
    struct Case
    {
        LaneValueKind kind;
        bool showValues;
        const char* hint;
    };

    // With values hidden the kind makes no difference and the hint asks for a percent. With values
    // shown, the percent kind and a number outside the enum give the same hint, and synth units
    // without a callable ask for a plain "percent".
    const Case cases[] = {
        { LaneValueKind::Midi127, false, "a percent (0-100)" },
        { LaneValueKind::Pan, false, "a percent (0-100)" },
        { LaneValueKind::Percent, true, "a percent (0-100)" },
        { LaneValueKind::Midi127, true, "0 to 127, or N%" },
        { LaneValueKind::Velocity, true, "1 to 127, or N%" },
        { LaneValueKind::Pan, true, "like L20, C or R40, or N%" },
        { LaneValueKind::PitchBend, true, "-8192 to +8191, or N%" },
        { LaneValueKind::Switch, true, "On or Off" },
        { LaneValueKind::SynthUnits, true, "a percent" },
        { (LaneValueKind) 11, true, "a percent (0-100)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LaneValuePrompt::hintText (formatOf (c.kind, c.showValues)), c.hint) << (int) c.kind;

    auto synth = formatOf (LaneValueKind::SynthUnits, true);
    // The hint takes its example from the callable: 5.0 dB is what it gives for 0.5.
    synth.formatValue = [] (double v) { return juce::String (v * 10.0, 1) + " dB"; };
    EXPECT_EQ (LaneValuePrompt::hintText (synth), "in the synth's units (like 5.0 dB), or N%");
}

TEST (LaneValuePromptTexts, MessagesAndLabels)
{
    // The count appears only for more than one point; with a single point the title is followed
    // directly by the hint.
    EXPECT_EQ (LaneValuePrompt::messageText (formatOf (LaneValueKind::Velocity, true), "Velocity", 3),
               "Velocity for 3 points: 1 to 127, or N%.");
    EXPECT_EQ (LaneValuePrompt::messageText (formatOf (LaneValueKind::Midi127, true), "Pressure", 1),
               "Pressure: 0 to 127, or N%.");

    // A sustain lane with its Off / On labels, values shown as percents
    const auto sustain = makeCCLaneValueFormat (laneOn (64, "Off", "On"), false, nullptr);
    // Both labels are joined with a slash; with just one set, as in the two cases below, that one
    // stands alone.
    EXPECT_EQ (LaneValuePrompt::hintText (sustain), "a percent (0-100) - or Off / On");

    const auto onlyHigh = makeCCLaneValueFormat (laneOn (7, {}, "Loud"), true, nullptr);
    EXPECT_EQ (LaneValuePrompt::hintText (onlyHigh), "0 to 127, or N% - or Loud");

    const auto onlyLow = makeCCLaneValueFormat (laneOn (7, "Quiet"), true, nullptr);
    EXPECT_EQ (LaneValuePrompt::hintText (onlyLow), "0 to 127, or N% - or Quiet");

    // The typed text is quoted without its outer spaces.
    EXPECT_EQ (LaneValuePrompt::rejectedText ("  abc "), "\"abc\" isn't a value for this lane");
}

TEST (LaneValuePromptTexts, KindOfEveryLaneNumber)
{
    // The rows on either side of an edge pin it down: -500 is still a parameter lane and -499
    // isn't, and the switches run from 64 to 69, so 63 and 70 are plain MIDI lanes.
    const std::pair<int, LaneValueKind> cases[] = {
        { lanecc::laneNumberForParameter (0), LaneValueKind::SynthUnits },
        { lanecc::laneNumberForParameter (200), LaneValueKind::SynthUnits },
        { -500, LaneValueKind::SynthUnits },
        { -499, LaneValueKind::Midi127 },
        { lanecc::pitchBend, LaneValueKind::PitchBend },
        { lanecc::channelPressure, LaneValueKind::Midi127 },
        { 10, LaneValueKind::Pan },
        { 63, LaneValueKind::Midi127 },
        { 64, LaneValueKind::Switch },
        { 69, LaneValueKind::Switch },
        { 70, LaneValueKind::Midi127 },
        { 1, LaneValueKind::Midi127 },
    };

    for (const auto& [cc, kind] : cases)
    {
        const auto f = makeCCLaneValueFormat (laneOn (cc, "Lo", "Hi"), true, nullptr);
        EXPECT_EQ (f.kind, kind) << cc;
        EXPECT_EQ (f.lowLabel, "Lo");
        EXPECT_EQ (f.highLabel, "Hi");
        // Without a host there is no parameter to ask, so even the synth lanes come without
        // callables.
        EXPECT_FALSE (f.formatValue || f.parseValue);
    }
}

TEST (LaneValuePromptTexts, ActiveLaneFormats)
{
    const auto lane = laneOn (lanecc::pitchBend, "Down", "Up");
    // The first two numbers choose the format: tab 0 means velocity only while the second is 0,
    // and with 1 it gives plain MIDI values.
    EXPECT_EQ (getActiveLaneValueFormat (0, 0, nullptr, true, nullptr).kind, LaneValueKind::Velocity);
    EXPECT_EQ (getActiveLaneValueFormat (0, 1, nullptr, true, nullptr).kind, LaneValueKind::Midi127);
    EXPECT_EQ (getActiveLaneValueFormat (1, 0, nullptr, true, nullptr).kind, LaneValueKind::Midi127);
    EXPECT_EQ (getActiveLaneValueFormat (2, 0, nullptr, true, nullptr).kind, LaneValueKind::Midi127);
    // Tab 3 is pan whatever lane is passed, and the lane's labels aren't taken over; only tab 4
    // looks at the lane, with plain MIDI values when there is none.
    EXPECT_EQ (getActiveLaneValueFormat (3, 0, &lane, false, nullptr).kind, LaneValueKind::Pan);
    EXPECT_TRUE (getActiveLaneValueFormat (3, 0, &lane, false, nullptr).lowLabel.isEmpty());
    EXPECT_FALSE (getActiveLaneValueFormat (3, 0, nullptr, false, nullptr).showValues);
    EXPECT_EQ (getActiveLaneValueFormat (4, 0, nullptr, true, nullptr).kind, LaneValueKind::Midi127);

    const auto shown = getActiveLaneValueFormat (4, 0, &lane, true, nullptr);
    EXPECT_EQ (shown.kind, LaneValueKind::PitchBend);
    EXPECT_EQ (shown.highLabel, "Up");
}

TEST (LaneValuePromptTexts, ParameterLanesUseTheParameterText)
{
    TestParameter parameter;
    // Parameter and host are declared before the format that asks them, so both outlive it.
    ParameterHost host;
    host.parameters[3] = &parameter;

    const auto f = makeCCLaneValueFormat (laneOn (lanecc::laneNumberForParameter (3)), true, &host);
    EXPECT_EQ (f.valueText (0.5), "5.0 dB");
    EXPECT_EQ (LaneValuePrompt::hintText (f), "in the synth's units (like 5.0 dB), or N%");

    double out = 0.0;
    EXPECT_TRUE (f.parse ("2.5 dB", out));
    // The parameter works in float, so the result is compared with a tolerance.
    EXPECT_NEAR (out, 0.25, 1.0e-6);
    EXPECT_TRUE (f.parse ("30 dB", out));
    // The parameter answers 3.0 for "30 dB", and parse clamps it to 1.0.
    EXPECT_EQ (out, 1.0);

    // The parameter's value of "nan" is not a number: refused by the parameter's reader, and as the text is
    // no plain number either, nothing is read
    out = 0.75;
    EXPECT_FALSE (f.parse ("nan dB", out));
    EXPECT_EQ (out, 0.75);
    // Asks the parameter's reader directly, without the generic rule behind it: it must refuse a
    // NaN and leave the output alone.
    EXPECT_FALSE (makeParameterTextParser (&host, 3) ("nan", out));
    EXPECT_EQ (out, 0.75);

    // A slot without a parameter (or beyond 127) falls back to percents
    const auto empty = makeCCLaneValueFormat (laneOn (lanecc::laneNumberForParameter (200)), true, &host);
    EXPECT_EQ (LaneValuePrompt::hintText (empty), "in the synth's units (like ), or N%");
    EXPECT_EQ (empty.valueText (0.5), "50%");
    EXPECT_TRUE (empty.parse ("40", out));
    EXPECT_DOUBLE_EQ (out, 0.4);
    // The reader of an empty slot refuses "40" too, so the 0.4 read above came from the generic
    // rule.
    EXPECT_FALSE (makeParameterTextParser (&host, 200) ("40", out));
}

TEST_F (LaneValuePromptTest, PromptShowsTheValueInTheLaneUnitsAndReadsTheTypedText)
{
    std::vector<double> received;
    LaneValuePrompt prompt (roll.getServices(), formatOf (LaneValueKind::Pan, true));
    // The callback gets the value read from the text in the range 0 to 1, not the number as typed.
    prompt.show ("Pan", 1, 0.5, [&received] (double v) { received.push_back (v); });

    auto* dialog = roll.getPanels().getConfirmDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getText(), "C");
    EXPECT_EQ (dialog->getParentComponent(), &roll);

    dialog->addTextField ("l20", "Value");
    dialog->answer (true);
    ASSERT_EQ (received.size(), 1u);
    // 20 to the left of the centre 64 is 44, so the value is 44/127.
    EXPECT_DOUBLE_EQ (received[0], 44.0 / 127.0);
    // Answering closes the dialog, which lets the next prompt open a new one.
    EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr);
}

TEST_F (LaneValuePromptTest, UnreadableTextChangesNothingAndSaysSo)
{
    int calls = 0;
    LaneValuePrompt prompt (roll.getServices(), formatOf (LaneValueKind::Midi127, true));

    // One prompt object is shown three times in a row here, so it must hold nothing over from an
    // earlier answer.
    for (const char* typed : { "loud", "   " })
    {
        prompt.show ("Pressure", 2, 0.5, [&calls] (double) { ++calls; });
        auto* dialog = roll.getPanels().getConfirmDialog();
        ASSERT_NE (dialog, nullptr);
        // 0.5 x 127 = 63.5, shown as 64.
        EXPECT_EQ (dialog->getText(), "64");
        dialog->addTextField (typed, "Value");
        dialog->answer (true);
        // A text of spaces only is refused like a word, with a message and without a call.
        EXPECT_EQ (roll.getStatusLine().read(), LaneValuePrompt::rejectedText (typed));
    }

    // Cancel calls nothing either
    prompt.show ("Pressure", 2, 0.5, [&calls] (double) { ++calls; });
    roll.getPanels().getConfirmDialog()->answer (false);
    // Zero after two refused texts and one cancel, so neither way reached the callback.
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr);
}
