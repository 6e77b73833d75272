/*
 * Checks what a script is told about the roll and what it can ask of the host. ScriptingRollHost
 * supplies the synth, the patterns and the stored data; the tests change its fields, then build a
 * context or call the hooks and compare the results. The context tests rebuild after each change,
 * while the hooks are made once and must follow the host's later changes. The last test keeps the
 * hooks after the roll is destroyed.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"

#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/playback/RollPlayback.h"

using namespace velmora::ui;

namespace
{
/** A processor stand-in with an instrument, an arrangement of two patterns and a Scrivet's extension data. */
struct ScriptingRollHost : StubRollHost
{
    SynthSummary synth;
    std::map<int, NoteSequence::NoteList> patternNotes;
    std::map<juce::String, juce::String> data;
    // Cleared by a test to make writes fail while reads go on working.
    bool scrivetOpen = true;

    SynthSummary getSynthSummary() const override { return synth; }
    std::vector<PatternSummary> getPatternSummaries() const override
    {
        return { { 1, "Verse", 8.0 }, { 2, "Chorus", 16.0 } };
    }
    // Matches the id of Chorus above, so that pattern is the one listed as current.
    int getOpenPatternId() const override { return 2; }
    bool copyPatternNotes (int patternId, NoteSequence::NoteList& notes) const override
    {
        const auto found = patternNotes.find (patternId);

        // An unknown pattern returns false and leaves the caller's notes untouched.
        if (found == patternNotes.end())
            return false;

        notes = found->second;
        return true;
    }
    juce::String readExtensionData (const juce::String& id) const override
    {
        // The count check comes first because at() throws for a missing key; an id with no data
        // reads as an empty string.
        return data.count (id) != 0 ? data.at (id) : juce::String();
    }
    bool writeExtensionData (const juce::String& id, const juce::String& json) override
    {
        if (! scrivetOpen)
            return false;

        data[id] = json;
        return true;
    }
};

using RollExtensionContext = RollWithHostFixture<ScriptingRollHost>;
} // namespace

TEST_F (RollExtensionContext, TheSynthIsDescribedByWhatIsLoaded)
{
    struct Case
    {
        RollExtensionStore::SynthSummary synth;
        const char* json;
    };

    // A hosted synth reports the engine as "hosted" whatever the summary says: the first case
    // passes "synth". The format follows the file's extension, .VST3 or .clap. With nothing
    // hosted, the name, format and parameter count are blanked even though "Old" and 9 are passed,
    // and the engine "kit" comes through.
    const std::vector<Case> cases {
        { { true, "Pad", "/plugins/Pad.VST3", "synth", 12 },
          R"({"name": "Pad", "hosted": true, "output": "mpe", "format": "VST3", "bendRange": 48.0, )"
          R"("paramCount": 12, "engine": "hosted"})" },
        { { true, "Keys", "/plugins/Keys.clap", "hosted", 3 }, nullptr },
        { { false, "Old", "/plugins/Old.vst3", "kit", 9 },
          R"({"name": "", "hosted": false, "output": "mpe", "format": "", "bendRange": 48.0, "paramCount": 0, )"
          R"("engine": "kit"})" },
    };

    for (const auto& c : cases)
    {
        host.synth = c.synth;
        const auto synth =
            buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas())["synth"];

        // The comparison is on single-line text, so the order of the properties counts as well as
        // their values. A case without JSON checks the format alone.
        if (c.json != nullptr)
            EXPECT_EQ (juce::JSON::toString (synth, true), juce::String (c.json));
        else
            EXPECT_EQ (synth["format"].toString(), "CLAP");
    }
}

TEST_F (RollExtensionContext, PatternsRowsAndLanesAreListed)
{
    // The lane starts with no points, so the one added next is the point found at index 0.
    const int lane = store.getCCLanes().addLane (74, {});
    store.getCCLanes().addLanePoint (lane, 2.0, 0.75);

    const auto context = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());

    EXPECT_EQ (juce::JSON::toString (context["patterns"], true),
               R"([{"id": 1, "name": "Verse", "length": 8.0, "current": false}, )"
               R"({"id": 2, "name": "Chorus", "length": 16.0, "current": true}])");
    EXPECT_EQ ((int) context["pattern"], 2);
    EXPECT_TRUE (context["rows"].isObject());
    ASSERT_EQ (context["ccLanes"].size(), 1);
    EXPECT_EQ ((int) context["ccLanes"][0]["cc"], 74);
    EXPECT_EQ ((double) context["ccLanes"][0]["points"][0]["beat"], 2.0);
    EXPECT_FALSE ((bool) context["range"]["on"]);

    // The keys come in the order scripts are told
    juce::StringArray keys;

    for (const auto& property : context.getDynamicObject()->getProperties())
        keys.add (property.name.toString());

    // Comparing the joined names fixes both the set of keys and their order; a key added, dropped
    // or moved changes this string.
    EXPECT_EQ (keys.joinIntoString (","), "api,notes,selection,tempo,synth,playhead,playing,playPosition,range,meter,"
                                          "grid,scale,tuning,loop,rows,ccLanes,patterns,pattern,view,bendRange");

    // Without a host these four keys are left out altogether, not sent empty. The lanes come from
    // the roll's own notes store, so they stay.
    roll.setRollHost (nullptr);
    const auto bare = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());

    for (const auto* key : { "synth", "meter", "patterns", "pattern" })
        EXPECT_FALSE (bare.hasProperty (key)) << key;

    EXPECT_TRUE (bare.hasProperty ("ccLanes"));
}

TEST_F (RollExtensionContext, ThePlayPositionIsTheShownPatternsBeatWhereverItsClipSits)
{
    // Opened from a clip at timeline beat 16, the roll plays the pattern's own beats
    roll.getPatternSwitch().setSequence (store, 16.0);
    roll.getPlayback().setPlaybackRunning (true);

    // The clip's start must not be added or taken away: beat 3.5 has to read 3.5, not 19.5 or
    // -12.5.
    for (const double beat : { 0.0, 3.5, 15.75 })
    {
        roll.getPlayback().setPlayheadBeat (beat);
        const auto context = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
        EXPECT_TRUE ((bool) context["playing"]);
        EXPECT_DOUBLE_EQ ((double) context["playPosition"], beat);
    }

    roll.getPlayback().setPlaybackRunning (false);
}

TEST_F (RollExtensionContext, HooksReachOtherPatternsAndTheScrivetsData)
{
    NoteData note;
    note.pitch = 64;
    // Pattern 1 is not the open one, so its notes can only come through the host.
    host.patternNotes[1] = { note };
    auto hooks = makeRollHostCallbacks (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());

    const auto notes = hooks.patternNotes (1);
    ASSERT_EQ (notes.size(), 1);
    EXPECT_EQ ((int) notes[0]["pitch"], 64);
    EXPECT_FALSE ((bool) notes[0]["selected"]);
    // The host has no notes for pattern 7 and returns false, which the hook turns into an empty
    // list.
    EXPECT_EQ (hooks.patternNotes (7).size(), 0);

    EXPECT_EQ (hooks.readScrivetData ("x"), "");
    EXPECT_TRUE (hooks.writeScrivetData ("x", "{\"a\":1}"));
    EXPECT_EQ (hooks.readScrivetData ("x"), "{\"a\":1}");
    // The hooks made earlier must see this change and pass on the host's refusal.
    host.scrivetOpen = false;
    EXPECT_FALSE (hooks.writeScrivetData ("x", "{}"));
}

TEST_F (RollExtensionContext, ChordNamesNameTheirBass)
{
    auto hooks = makeRollHostCallbacks (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
    struct Case
    {
        juce::Array<int> pitches;
        const char* name;
    };

    // The lowest pitch is the bass, and it is named only when it isn't the root: 64, 67, 72 is C
    // major over E. A bare fifth is a "5" chord, so 55, 62 is G5 and 62, 67, with D below, is
    // G5/D. Pitches that form no known chord are listed by name, one pitch gives its own name, and
    // none gives an empty string.
    for (const auto& c : std::vector<Case> { { { 64, 67, 72 }, "Cmaj/E" },
                                             { { 60, 64, 67 }, "Cmaj" },
                                             { { 61, 62 }, "C# D" },
                                             { {}, "" },
                                             { { 55, 62 }, "G5" },
                                             { { 62, 67 }, "G5/D" },
                                             { { 70 }, "A#" } })
        EXPECT_EQ (hooks.chordName (c.pitches), juce::String (c.name));
}

TEST (RollExtensionHooksGone, ScrivetDataAndChordsOnceTheRollHasGone)
{
    NoteSequence store;
    auto roll = std::make_unique<PianoRollEditor> (store);
    ScriptingRollHost host;
    roll->setRollHost (&host);
    auto hooks = makeRollHostCallbacks (roll->getContext(), roll->getInstalledExtensions().getExtensionCanvas());
    // The host is still alive here and would accept a write, so the refusal below comes from the
    // roll being gone.
    roll.reset();

    EXPECT_FALSE (hooks.writeScrivetData ("x", "{}"));
    EXPECT_EQ (hooks.readScrivetData ("x"), "");
    EXPECT_EQ (hooks.patternNotes (1).size(), 0);
    // Naming a chord needs only the pitches, so it still works without a roll.
    EXPECT_EQ (hooks.chordName ({ 60, 64, 67 }), "Cmaj");
}
