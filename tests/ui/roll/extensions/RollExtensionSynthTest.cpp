#include "support/FakeSynthPlugin.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"

#include "support/TestSupport.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/ExtensionSynthChanges.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace
{
/** A processor stand-in that hosts the fake synth. */
struct SynthRollHost : StubRollHost
{
    FakeSynth synth;
    // Set to false, the host answers null for its synth, as if no plugin were loaded.
    bool loaded = true;
    /** Pinned macros: (name, extension id, binds, value); slots past freeSlots are full. */
    struct Pin
    {
        juce::String name, ext;
        std::vector<MacroBind> binds;
        float value = 0.0f;
    };
    std::vector<Pin> pins;
    int freeSlots = 8;
    std::vector<PinnedMacro> getPinnedMacros() const override
    {
        std::vector<PinnedMacro> list;

        for (const auto& pin : pins)
            list.push_back ({ pin.name, pin.ext, pin.value, pin.binds });

        return list;
    }
    int pinSynthMacro (const juce::String& name, const juce::String& ext, const std::vector<MacroBind>& binds,
                       float value) override
    {
        // -1 means that no slot is free; otherwise the answer is the index of the new pin. Setting
        // freeSlots to 0 makes every pin fail.
        if ((int) pins.size() >= freeSlots)
            return -1;

        pins.push_back ({ name, ext, binds, value });
        return (int) pins.size() - 1;
    }
    juce::AudioProcessor* getHostedSynthInstance() const override
    {
        // The method is const but has to hand out a synth that can be changed, hence the cast. The
        // object itself isn't const, so writing through the pointer is allowed.
        return loaded ? const_cast<FakeSynth*> (&synth) : nullptr;
    }
};

/** An owner whose recipe engine records each call and answers a recipe with its count or an error. */
struct RecipeOwner : PianoRollEditor::NullHost
{
    juce::StringArray calls;
    juce::var onRecipeApiCall (const juce::String& call, const juce::var& args) override
    {
        // Only the "name" argument is recorded, so a call reads as "recipe Warm", and one without
        // arguments as the bare call name.
        calls.add (call + (args.isObject() ? " " + args["name"].toString() : juce::String()));

        // Every other call is recorded and answered with a void var. The last test uses this as an
        // engine that gives no list.
        if (call != "recipe")
            return {};

        auto* answer = new juce::DynamicObject();

        if (args["name"].toString() == "Warm")
            answer->setProperty ("added", 3);
        else
            answer->setProperty ("error", "no such recipe");

        // The var takes a counted reference to the raw object, so nothing has to delete it here.
        return juce::var (answer);
    }
};

class RollExtensionSynth : public RollWithHostFixture<SynthRollHost>
{
protected:
    void TearDown() override
    {
        // The watch was built on the host's synth, so it goes before the base class takes things
        // down. The state is null when a test made none.
        if (auto* state = roll.getInstalledExtensions().getExtensionState())
            state->synthWatch.reset();

        // A test's RecipeOwner is a local of its body and already gone by now, so the roll must
        // drop its pointer to it before the base class goes on.
        roll.setHost (nullptr);
        RollWithHostFixture::TearDown();
    }

    void install (const juce::String& script, bool permitted = true)
    {
        installApprovedExtension (roll, "synther",
                                  juce::String ("{\"id\":\"synther\",\"name\":\"Synther\"")
                                      + (permitted ? ",\"permissions\":[\"synth\"]" : "") + "}",
                                  script);
        // Makes sure that the extension is the single one in the library, since the tests address
        // it as index 0. A failed ASSERT leaves this helper, not the calling test.
        ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    }

    // Reads parameter 0, which scripts call "cut". It starts at 0.25, so a test that finds 0.25
    // knows nothing was set.
    float cutoff() { return host.synth.getParameters()[0]->getValue(); }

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

    // The expected values follow simple curves: "in" is 0.5 * 0.5 = 0.25, "out" is 1 - 0.25 =
    // 0.75, and "s" at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. An unknown name counts as
    // linear. Positions are held to 0..1 first, so 2.0 lands on the far end and -3.0 on the near
    // one.
    for (const auto& c : std::vector<Case> { { 0.5, 0.0, 1.0, "linear", 0.5 },
                                             { 0.5, 0.0, 1.0, "in", 0.25 },
                                             { 0.5, 0.0, 1.0, "out", 0.75 },
                                             { 0.25, 0.0, 1.0, "s", 0.15625 },
                                             { 0.5, 0.0, 1.0, "wobbly", 0.5 },
                                             { 1.0, 0.8, 0.2, "linear", 0.2 }, // from above to: the setting goes down
                                             { 2.0, -1.0, -1.0, "linear", 1.0 }, // unreadable ends read 0 and 1
                                             { -3.0, 0.3, 0.9, "linear", 0.3 } })
        EXPECT_NEAR (velmora::ui::extensions::mapBindPosition (c.position, c.from, c.to, c.curve), c.expected, 1.0e-12)
            << c.position << " " << c.curve;
}

TEST (ExtensionSynthChanges, SetListsFindTheirTargets)
{
    FakeSynth synth;
    // "Range" reads whole semitones 0..96, a unit word after them: the first probe that reads 48 wins the tie
    EXPECT_DOUBLE_EQ (velmora::ui::extensions::bendRangeTarget (*synth.getParameters()[3], 48.0), 0.495);

    juce::Array<juce::var> set;

    // More entries than the 256 taken from one list. Repeats of a parameter are not merged, and
    // the 44 left over are not reported as missing.
    for (int i = 0; i < 300; ++i)
        set.add (juce::JSON::parse ("{\"param\": \"cut\", \"value\": 0.5}"));

    juce::StringArray notFound;
    EXPECT_EQ (velmora::ui::extensions::synthSetTargets (synth, set, 48.0, notFound).size(), 256u);
    EXPECT_TRUE (notFound.isEmpty());

    const auto mixed = juce::JSON::parse (R"([{"param": "missing", "value": 1}, {"param": "Wave", "text": "Noise"},
        {"param": "wave", "text": "none of them"}, {"param": "Range", "bendRange": true}])");
    const auto targets = velmora::ui::extensions::synthSetTargets (synth, mixed, 24.0, notFound);
    // Two of the four entries find a target, and the targets keep the order of the list.
    ASSERT_EQ (targets.size(), 2u);
    EXPECT_EQ (targets[0].first, 2);
    EXPECT_DOUBLE_EQ (targets[0].second, 1.0);
    EXPECT_EQ (targets[1].first, 3);
    // 0.245 * 96 = 23.52, which rounds to 24 semitones, so this position matches before the exact
    // 0.25 is reached.
    EXPECT_DOUBLE_EQ (targets[1].second, 0.245);
    // An unknown parameter is listed by name alone. One that exists but has no such wording gets
    // "(value)" after it, so the user can tell which half was wrong.
    EXPECT_EQ (notFound.joinIntoString (", "), "missing, wave (value)");
}

TEST_F (RollExtensionSynth, ACommandsSynthResultSetsTheHostedSynth)
{
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: [{param: 'cut', value: "
             "0.75}, {param: 'nope', value: 1}]}}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);

    // The unknown "nope" doesn't hold back the setting that was found; it just ends up in the
    // toast's text.
    EXPECT_FLOAT_EQ (cutoff(), 0.75f);
    EXPECT_EQ (roll.getToast().getTitle(), "Synther: 1 setting");
    EXPECT_EQ (roll.getToast().getText(), "Not found: nope. Recipes > Undo puts the synth back.");
    // A command leaves no snapshot mark behind, unlike an open tool panel, which keeps one while
    // its controls move the synth.
    EXPECT_FALSE (roll.getInstalledExtensions().getExtensionState()->synthSnapshotTaken);
}

TEST_F (RollExtensionSynth, WithoutThePermissionOrASynthNothingChanges)
{
    const juce::String script = "vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: "
                                "[{param: 'cut', value: 0.9}]}}; }});";
    install (script, false);
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);
    EXPECT_TRUE (
        roll.getInstalledExtensions().getExtensionState()->lastMessage.contains ("needs \"permissions\": [\"synth\"]"));

    // Called directly, past the script run, to show that the function checks the permission
    // itself: extension 0 exists but never asked for "synth".
    applySynthResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), 0,
                      juce::JSON::parse ("{\"set\": [{\"param\": \"cut\", \"value\": 0.9}]}"));
    // There is no extension 5, so the index has to be checked before the library is read.
    applySynthResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), 5,
                      juce::JSON::parse ("{\"set\": [{\"param\": \"cut\", \"value\": 0.9}]}"));
    EXPECT_FLOAT_EQ (cutoff(), 0.25f);
}

TEST_F (RollExtensionSynth, WithoutALoadedSynthTheResultIsAnError)
{
    // The extension does have its permission here, so the message can only be about the missing
    // synth.
    host.loaded = false;
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: [{param: 'cut', value: "
             "0.9}]}}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->lastMessage.contains ("load a synth plugin first"));
}

TEST_F (RollExtensionSynth, ABoundControlMovesItsSettingLive)
{
    // The preview returns nothing, so any movement of the cutoff comes from the bind. The slider's
    // 0 to 10 is scaled to 0 to 1 and then spread from 0.8 down to 0.2: 10 gives 0.2, and 5 gives
    // 0.8 - 0.3 = 0.5.
    install ("vlm.tool({id:'t', title:'T', controls:[{type:'slider', id:'amt', min:0, max:10, step:1, value:0, "
             "bind:[{param:'cut', from:0.8, to:0.2}]}, {type:'slider', id:'free', min:0, max:1}], "
             "preview: function(s, c, e){ return {}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    auto* panel = roll.getToolWindows().extensionPanel.get();
    ASSERT_NE (panel, nullptr);

    ASSERT_TRUE (panel->setControlValue ("amt", 10.0));
    finishScripts (roll);
    EXPECT_NEAR (cutoff(), 0.2f, 1.0e-6);
    ASSERT_TRUE (panel->setControlValue ("amt", 5.0));
    finishScripts (roll);
    EXPECT_NEAR (cutoff(), 0.5f, 1.0e-6);
    // Moving a bound control takes a snapshot, which stays marked as taken until the panel closes.
    EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->synthSnapshotTaken);

    // A control without binds leaves the synth alone
    host.synth.getParameters()[0]->setValue (0.33f);
    // The 0.33 set by hand is not what "amt" at 5 would give. If moving "free" applied all binds
    // again, the cutoff would jump back to 0.5.
    ASSERT_TRUE (panel->setControlValue ("free", 1.0));
    finishScripts (roll);
    EXPECT_FLOAT_EQ (cutoff(), 0.33f);

    closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), false);
    EXPECT_FALSE (roll.getInstalledExtensions().getExtensionState()->synthSnapshotTaken);
}

TEST_F (RollExtensionSynth, RecipesAndPinnedMacrosGoThroughTheRecipeEngineAndTheMacroSlots)
{
    RecipeOwner owner;
    roll.setHost (&owner);
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {recipe: ' Warm ', pin: ["
             "{name: ' Bright ', value: 3, bind: [{param: 'cut', from: 0.2, to: 0.9, curve: 's'}, {param: 'gone'}]},"
             "{name: '', bind: [{param: 'wave', from: 'Square'}]}, {name: 'none', bind: [{param: 'gone'}]}]}}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);

    // The order matters: the snapshot comes before the recipe so that Undo has the earlier sound,
    // and the change is kept under the extension's name afterwards. The recipe's name is trimmed.
    EXPECT_EQ (owner.calls.joinIntoString ("|"), "snapshot|recipe Warm|keep Synther");
    // A macro is pinned when at least one of its binds finds a parameter. "Bright" loses "gone"
    // but keeps "cut"; "none" has nothing left and is dropped.
    ASSERT_EQ (host.pins.size(), 2u);
    EXPECT_EQ (host.pins[0].name, "Bright");
    EXPECT_EQ (host.pins[0].ext, "synther");
    // The script asked for 3, which is held to the top of the 0..1 range.
    EXPECT_EQ (host.pins[0].value, 1.0f);
    ASSERT_EQ (host.pins[0].binds.size(), 1u);
    EXPECT_EQ (host.pins[0].binds[0].parameterId, "cut");
    EXPECT_EQ (host.pins[0].binds[0].parameterName, "Filter Cutoff");
    EXPECT_FLOAT_EQ (host.pins[0].binds[0].from, 0.2f);
    EXPECT_FLOAT_EQ (host.pins[0].binds[0].to, 0.9f);
    EXPECT_EQ (host.pins[0].binds[0].curve, "s");
    // The synth's own wording reads as its value; the slot's owner names an unnamed macro
    EXPECT_FLOAT_EQ (host.pins[1].binds[0].from, 0.5f);
    EXPECT_EQ (host.pins[1].name, "");
    EXPECT_EQ (roll.getToast().getTitle(), "Synther: \"Warm\" (3 changes), 2 macros pinned (Synth panel > Macros)");
    // Listed twice, once for each bind that named it; unlike the full slots in the next test,
    // these are not merged.
    EXPECT_EQ (roll.getToast().getText(), "Not found: gone, gone. Recipes > Undo puts the synth back.");
}

TEST_F (RollExtensionSynth, FullMacroSlotsAndRecipeErrorsAreListed)
{
    RecipeOwner owner;
    roll.setHost (&owner);
    // Each pin attempt now gets -1 from the host.
    host.freeSlots = 0;
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {recipe: 'Cold', pin: ["
             "{bind: [{param: 'cut'}]}, {bind: [{param: 'cut'}]}]}}; }});");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);

    EXPECT_TRUE (host.pins.empty());
    EXPECT_EQ (roll.getToast().getTitle(), "Synther: synth unchanged");
    // Two macros found no room, yet the line says so once. The recipe's error is the owner's own
    // text behind "recipe: ".
    EXPECT_EQ (roll.getToast().getText(), "Not found: recipe: no such recipe, no room for another macro (8 at most). "
                                          "Recipes > Undo puts the synth back.");

    // Pins alone take no snapshot
    owner.calls.clear();
    host.freeSlots = 8;
    applySynthResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), 0,
                      juce::JSON::parse (R"({"pin": [{"bind": [{"param": "cut"}]}]})"));
    EXPECT_TRUE (owner.calls.isEmpty());
    // Pinning changes no setting, so there is no undo hint, and with nothing missing the text is
    // empty.
    EXPECT_EQ (roll.getToast().getText(), "");
}

TEST_F (RollExtensionSynth, TheSynthWatchReportsOnlyTheSynthsOwnChanges)
{
    install ("vlm.command({id:'go', title:'Go', run: function(ctx){ return {synth: {set: [{param: 'cut', value: "
             "0.75}]}}; }});");
    auto& state = *roll.getInstalledExtensions().getExtensionState();
    std::vector<int> reports;
    // The test calls timerCallback() by hand instead of waiting for the timer, so it decides what
    // falls between two ticks.
    state.synthWatch = std::make_unique<RollExtensionState::SynthWatch> (host.synth, 1);
    state.synthWatch->onParameter = [&reports] (int index) { reports.push_back (index); };

    // The program's own change is muted
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    EXPECT_FLOAT_EQ (cutoff(), 0.75f);
    // The command moved the cutoff to 0.75, so a watch that didn't mute it would have a report
    // waiting for this tick.
    state.synthWatch->timerCallback();
    EXPECT_TRUE (reports.empty());

    // Changes in the synth's window between two ticks: only the last one is reported, once
    host.synth.getParameters()[0]->setValueNotifyingHost (0.1f);
    host.synth.getParameters()[2]->setValueNotifyingHost (1.0f);
    state.synthWatch->timerCallback();
    // The second tick finds nothing pending. A report that wasn't cleared would show up twice in
    // the list.
    state.synthWatch->timerCallback();
    EXPECT_EQ (reports, std::vector<int> { 2 });

    // A muted report leaves an earlier pending one in place
    host.synth.getParameters()[0]->setValueNotifyingHost (0.2f);
    {
        // Mutes the watch for this block alone. The change to parameter 2 is ignored, and the
        // pending report of 0 must be neither replaced nor dropped.
        const RollExtensionState::SynthWatch::ScopedMute mute (state.synthWatch.get());
        host.synth.getParameters()[2]->setValueNotifyingHost (0.0f);
    }
    state.synthWatch->timerCallback();
    EXPECT_EQ (reports, (std::vector<int> { 2, 0 }));
    // Dropped here because its callback holds a reference to the local reports, which is gone
    // before TearDown runs.
    state.synthWatch.reset();
}

TEST_F (RollExtensionSynth, ScriptsReadThePinnedMacrosAndTheRecipes)
{
    RecipeOwner owner;
    roll.setHost (&owner);
    // The second bind has no id and an unknown curve: scripts must see its name as "param" and
    // "linear" as its curve. The numbers are exact in binary, so the JSON text below has no
    // rounding tails.
    host.pins.push_back ({ "Bright",
                           "synther",
                           { { "cut", "Filter Cutoff", 0.25f, 1.0f, "s" }, { "", "Wave", 0.0f, 0.5f, "wobbly" } },
                           0.5f });
    auto hooks = makeRollHostCallbacks (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());

    EXPECT_EQ (juce::JSON::toString (hooks.synthMacros(), true),
               R"([{"name": "Bright", "value": 0.5, "ext": "synther", "bind": [{"param": "cut", "name": )"
               R"("Filter Cutoff", "from": 0.25, "to": 1.0, "curve": "s"}, {"param": "Wave", "name": "Wave", )"
               R"("from": 0.0, "to": 0.5, "curve": "linear"}]}])");
    // An engine that answers no list gives an empty one
    EXPECT_EQ (hooks.synthRecipes().size(), 0);
    EXPECT_TRUE (hooks.synthRecipes().isArray());
    // The engine is asked again for each call; the list isn't cached.
    EXPECT_EQ (owner.calls.joinIntoString ("|"), "recipes|recipes");

    // The hooks were made while a host was there. They look it up when called, so after it is
    // detached they give an empty result and don't use the old one.
    roll.setRollHost (nullptr);
    EXPECT_EQ (hooks.synthMacros().size(), 0);
}
