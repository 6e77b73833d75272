/*
 * Checks how values from an extension script become parameter values of the hosted synth. The
 * plain tests call the position mapping and the target lookup directly. The fixture tests install
 * a script in a roll, run its entry or move a control of its panel, then read the fake synth, the
 * toast or the extension state. The roll reaches the synth through the host, so clearing the
 * host's flag sends the same script down the path without a synth.
 */
#include "FakeSynthPlugin.h"
#include "PianoRollTestSupport.h"
#include "RollExtensionTestSupport.h"

#include "extensions/ExtensionPanel.h"
#include "extensions/ExtensionSynthChanges.h"
#include "pianoroll/RollToolWindows.h"
#include "support/TestSupport.h"

namespace
{
/** A processor stand-in that hosts the fake synth. */
struct SynthRollHost : StubRollHost
{
    FakeSynth synth;
    bool loaded = true;
    juce::AudioProcessor* getHostedSynthInstance() const override
    {
        // The getter is const but hands out a processor that callers change. The tests assign to
        // the host's members, so the object itself is not const and the cast is well defined.
        return loaded ? const_cast<FakeSynth*> (&synth) : nullptr;
    }
};

class RollExtensionSynth : public RollWithHostFixture<SynthRollHost>
{
protected:
    // Installs one extension, which the tests then address as index 0. A failed ASSERT returns
    // from this helper only, so the calling test still runs on.
    void install (const juce::String& script, bool permitted = true)
    {
        installApprovedExtension (roll, "synther",
                                  juce::String ("{\"id\":\"synther\",\"name\":\"Synther\"")
                                      + (permitted ? ",\"permissions\":[\"synth\"]" : "") + "}",
                                  script);
        ASSERT_EQ (roll.getExtensionState()->library.extensions.size(), 1u);
    }

    float cutoff() { return host.synth.getParameters()[0]->getValue(); }

    // Declared before the folders, whose path is built from it, and so destroyed after them.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST (ExtensionSynthChanges, BindsShapeAndSpanThePosition)
{
    struct Case
    {
        double position, from, to;
        const char* curve;
        double expected;
    };

    // The expected numbers fit t * t for "in", 1 - (1 - t)^2 for "out" and 3t^2 - 2t^3 for "s": at
    // 0.25 that is 0.1875 - 0.03125 = 0.15625. An unknown curve name gives the linear result, and
    // positions outside 0 to 1 are clamped before the span is applied.
    for (const auto& c : std::vector<Case> { { 0.5, 0.0, 1.0, "linear", 0.5 },
                                             { 0.5, 0.0, 1.0, "in", 0.25 },
                                             { 0.5, 0.0, 1.0, "out", 0.75 },
                                             { 0.25, 0.0, 1.0, "s", 0.15625 },
                                             { 0.5, 0.0, 1.0, "wobbly", 0.5 },
                                             { 1.0, 0.8, 0.2, "linear", 0.2 }, // from above to: the setting goes down
                                             { 2.0, -1.0, -1.0, "linear", 1.0 }, // unreadable ends read 0 and 1
                                             { -3.0, 0.3, 0.9, "linear", 0.3 } })
        EXPECT_NEAR (extensions::mapBindPosition (c.position, c.from, c.to, c.curve), c.expected, 1.0e-12)
            << c.position << " " << c.curve;
}

TEST (ExtensionSynthChanges, SetListsFindTheirTargets)
{
    FakeSynth synth;
    // "Range" reads whole semitones 0..96, a unit word after them: the first probe that reads 48 wins the tie
    EXPECT_DOUBLE_EQ (extensions::bendRangeTarget (*synth.getParameters()[3], 48.0), 0.495);

    juce::Array<juce::var> set;

    for (int i = 0; i < 300; ++i)
        set.add (juce::JSON::parse ("{\"param\": \"cut\", \"value\": 0.5}"));

    juce::StringArray notFound;
    // The result stops at 256 targets, repeats of one parameter included, and the 44 left over are
    // not reported as not found.
    EXPECT_EQ (extensions::synthSetTargets (synth, set, 48.0, notFound).size(), 256u);
    EXPECT_TRUE (notFound.isEmpty());

    // "Range" is a display name whose ID is "semi", while "cut" above is an ID, so both ways of
    // naming a parameter have to work.
    const auto mixed = juce::JSON::parse (R"([{"param": "missing", "value": 1}, {"param": "Wave", "text": "Noise"},
        {"param": "wave", "text": "none of them"}, {"param": "Range", "bendRange": true}])");
    const auto targets = extensions::synthSetTargets (synth, mixed, 24.0, notFound);
    ASSERT_EQ (targets.size(), 2u);
    EXPECT_EQ (targets[0].first, 2);
    EXPECT_DOUBLE_EQ (targets[0].second, 1.0);
    EXPECT_EQ (targets[1].first, 3);
    // 0.245 * 96 = 23.52 rounds to 24, while 0.24 * 96 = 23.04 still reads 23.
    EXPECT_DOUBLE_EQ (targets[1].second, 0.245);
    // An unknown parameter is listed by name alone; a known one whose text matches no choice gets
    // "(value)" after it.
    EXPECT_EQ (notFound.joinIntoString (", "), "missing, wave (value)");
}

TEST_F (RollExtensionSynth, ACommandsSynthResultSetsTheHostedSynth)
{
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: [{param: 'cut', value: "
             "0.75}, {param: 'nope', value: 1}]}}; }});");
    roll.runExtensionEntry (0, 0, {}, {});

    EXPECT_FLOAT_EQ (cutoff(), 0.75f);
    // The title counts the settings applied, not the two requested.
    EXPECT_EQ (roll.getToast().getTitle(), "Synther: 1 setting");
    EXPECT_EQ (roll.getToast().getText(), "Not found: nope. ");
    // A command's one-off change takes no snapshot, unlike a bound control's.
    EXPECT_FALSE (roll.getExtensionState()->synthSnapshotTaken);
}

TEST_F (RollExtensionSynth, WithoutThePermissionOrASynthNothingChanges)
{
    const juce::String script = "vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: "
                                "[{param: 'cut', value: 0.9}]}}; }});";
    install (script, false);
    roll.runExtensionEntry (0, 0, {}, {});
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);
    EXPECT_TRUE (roll.getExtensionState()->lastMessage.contains ("needs \"permissions\": [\"synth\"]"));

    // Calls the apply step directly, past the script run: index 0 lacks the permission and index 5
    // names no installed extension, so neither may touch the synth.
    applySynthResult (roll, 0, juce::JSON::parse ("{\"set\": [{\"param\": \"cut\", \"value\": 0.9}]}"));
    applySynthResult (roll, 5, juce::JSON::parse ("{\"set\": [{\"param\": \"cut\", \"value\": 0.9}]}"));
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);
}

TEST_F (RollExtensionSynth, WithoutALoadedSynthTheResultIsAnError)
{
    // The permission is granted here, so the absent synth is the one thing left to report.
    host.loaded = false;
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: [{param: 'cut', value: "
             "0.9}]}}; }});");
    roll.runExtensionEntry (0, 0, {}, {});
    EXPECT_TRUE (roll.getExtensionState()->lastMessage.contains ("load a synth plugin first"));
}

TEST_F (RollExtensionSynth, ABoundControlMovesItsSettingLive)
{
    install ("vlm.tool({id:'t', title:'T', controls:[{type:'slider', id:'amt', min:0, max:10, step:1, value:0, "
             "bind:[{param:'cut', from:0.8, to:0.2}]}, {type:'slider', id:'free', min:0, max:1}], "
             "preview: function(s, c, e){ return {}; }});");
    roll.runExtensionEntry (0, 0, {}, {});
    auto* panel = roll.getToolWindows().extensionPanel.get();
    ASSERT_NE (panel, nullptr);

    // 10 on a 0 to 10 slider is position 1, the "to" end 0.2. The 5 below is position 0.5: 0.8 -
    // 0.5 * 0.6 = 0.5.
    ASSERT_TRUE (panel->setControlValue ("amt", 10.0));
    EXPECT_NEAR (cutoff(), 0.2f, 1.0e-6);
    ASSERT_TRUE (panel->setControlValue ("amt", 5.0));
    EXPECT_NEAR (cutoff(), 0.5f, 1.0e-6);
    EXPECT_TRUE (roll.getExtensionState()->synthSnapshotTaken);

    // A control without binds leaves the synth alone
    host.synth.getParameters()[0]->setValue (0.33f);
    // If this move sent the other slider's bind again, the cutoff would jump from 0.33 back to
    // 0.5.
    ASSERT_TRUE (panel->setControlValue ("free", 1.0));
    EXPECT_FLOAT_EQ (cutoff(), 0.33f);

    // The snapshot belongs to the open panel, so closing it must clear the flag.
    closeToolPanel (roll, false);
    EXPECT_FALSE (roll.getExtensionState()->synthSnapshotTaken);
}
