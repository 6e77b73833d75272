/*
 * Exercises editing of rack layers through io: adding, copying, unlinking, duplicating, resetting
 * and swapping the plug-in, along with the text form of route points. Most tests build an
 * EditRack, whose fake factory creates recorder instances and can be told to fail. An edit has to
 * keep two sides in step, the record in doc.layers and the running layer in layers, so many tests
 * check both. Refused edits report through a message and a result of -1 or false, and several
 * tests also check that such an edit created or changed nothing.
 */
#include "processor/rack/RackElementSupport.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/rack/layers/RoutePoints.h"

using namespace velmora::processor;

using racktest::describe;
using racktest::RackUnderTest;
using racktest::recorderLayer;

namespace
{
const juce::String recorderFile = "/plugins/Recorder.vst3";

/** A rack whose factory lists the recorder instrument in recorderFile. */
struct EditRack : RackUnderTest
{
    EditRack() { factory.typesByFile[recorderFile] = { describe ("Recorder") }; }

    // Returns the new layer's index or -1. The first layer on a fresh rack is 1, as slot 0 belongs
    // to the hosted synth. The message is handed out only on request, so tests that expect success
    // can leave it out.
    int add (juce::String* message = nullptr)
    {
        juce::String m;
        const auto layer = io.addLayer (recorderFile, m);

        if (message != nullptr)
            *message = m;

        return layer;
    }

    // Counts the copies that are actually running. The record keeps its own number in
    // doc.layers[].copies, and tests compare the two to catch one being updated without the other.
    int copiesOf (int layer) const { return layers[(size_t) layer].copyCount(); }
};

// Clears isInstrument because addLayer goes by that flag when a file holds several types.
juce::PluginDescription effectDescription (const juce::String& name, const juce::String& file)
{
    auto d = describe (name, file);
    d.isInstrument = false;
    d.category = "Fx";
    return d;
}

// Leaves fx at its default, which aims the route at the synth's own parameter; a test that wants
// an effect's parameter sets fx afterwards.
rack::Route parameterRoute (int param)
{
    rack::Route r;
    r.dest = rack::Route::parameter;
    r.param = param;
    r.src = 0;
    return r;
}
} // namespace

// A point is six numbers and a flag joined by commas, and points are joined by semicolons. Five
// decimals lose precision, as 0.333333 becomes 0.33333, so the round trip of these points is
// checked by their count.
TEST (RoutePointsText, WritesFiveDecimalsAndReadsOnlyWholePoints)
{
    const rack::RoutePoints points { { { 0.1, 0.25, 1.0, -2.5, 0.0, 0.333333 }, true },
                                     { { 1, 2, 3, 4, 5, 6 }, false } };
    EXPECT_EQ (rack::routePointsToText (points), "0.10000,0.25000,1.00000,-2.50000,0.00000,0.33333,1;"
                                                 "1.00000,2.00000,3.00000,4.00000,5.00000,6.00000,0");

    const struct
    {
        const char* text;
        int count;
        // Looked at only when count is above 0, because there is no first point otherwise.
        bool firstFlag;
    } cases[] = {
        { "", 0, false },
        { "1,2,3,4,5,6,1", 1, true },
        { "1,2,3,4,5,6,true", 1, false }, // only exactly "1" sets the flag
        { "1,2,3;1,2,3,4,5,6,1", 1, true }, // a part of fewer than 7 fields is skipped
        { "1,2,3,4,5,6,0;7,8,9,10,11,12,1,extra", 2, false },
    };

    for (const auto& c : cases)
    {
        const auto read = rack::routePointsFromText (c.text);
        // Has to stop the test on a wrong count, since front() on an empty vector is undefined.
        ASSERT_EQ ((int) read.size(), c.count) << c.text;

        if (c.count > 0)
            EXPECT_EQ (read.front().flag, c.firstFlag) << c.text;
    }

    EXPECT_EQ (rack::routePointsFromText (rack::routePointsToText (points)).size(), 2u);
    EXPECT_DOUBLE_EQ (rack::routePointsFromText ("1,2,3,4,5,6.5,1").front().values[5], 6.5);

    // Numbers that are not finite read as 0: what is written reads back as written.
    const auto odd = rack::routePointsFromText ("1e999,nan,-1e999,x,5,6,1");
    ASSERT_EQ (odd.size(), 1u);
    EXPECT_EQ (rack::routePointsToText (odd), "0.00000,0.00000,0.00000,0.00000,5.00000,6.00000,1");
    // After one pass the odd values are plain zeros, so writing and reading again must give the
    // same text. Repeated saving therefore doesn't change the points any further.
    EXPECT_EQ (rack::routePointsToText (rack::routePointsFromText (rack::routePointsToText (odd))),
               rack::routePointsToText (odd));
}

// The steps build on one another: three successful adds take slots 1 to 3, the refused files take
// none, and the last add must therefore land in slot 4.
TEST (RackLayerEdit, AddingALayer)
{
    EditRack r;
    juce::String message;
    const auto layer = r.add (&message);
    ASSERT_EQ (layer, 1) << message;
    EXPECT_TRUE (r.doc.layers[1].inUse);
    EXPECT_EQ (r.copiesOf (1), 1);
    EXPECT_EQ (r.doc.layers[1].copies, 1);
    EXPECT_EQ (r.io.getLayerSynthName (1), "Recorder");
    // Marks have to be balanced once an edit is over. The tests for failing edits check the same
    // value, so every way out of an edit has to close what it opened.
    EXPECT_EQ (r.factory.openMarks, 0);
    EXPECT_GE (r.factory.marks, 3); // the layer's load, its instance and its copy

    // A file of only an effect still gives a layer; an instrument among its types is preferred.
    r.factory.known.add ("/plugins/Delay.vst3");
    r.factory.typesByFile["/plugins/Delay.vst3"] = { effectDescription ("Delay", "/plugins/Delay.vst3") };
    EXPECT_EQ (r.io.addLayer ("/plugins/Delay.vst3", message), 2) << message;
    EXPECT_EQ (r.doc.layers[2].description.name, "Delay");

    // A file must be listed as known before it can be loaded. Stray.vst3 further down has a type
    // but isn't listed, and is refused for that reason alone.
    r.factory.known.add ("/plugins/Both.vst3");
    r.factory.typesByFile["/plugins/Both.vst3"] = { effectDescription ("BothFx", "/plugins/Both.vst3"),
                                                    describe ("BothSynth", "/plugins/Both.vst3") };
    // The effect comes first in the file's list, so taking the first type would give BothFx.
    EXPECT_EQ (r.io.addLayer ("/plugins/Both.vst3", message), 3);
    EXPECT_EQ (r.doc.layers[3].description.name, "BothSynth");

    // Files that give no layer.
    r.factory.known.add ("/plugins/Empty.vst3");
    // This file is known but has no types, which gives a different message from a file that isn't
    // known.
    EXPECT_EQ (r.io.addLayer ("/plugins/Empty.vst3", message), -1);
    EXPECT_EQ (message, "not a plugin: Empty.vst3");

    // Taken before the refused load, to prove that an unlisted file is turned away before any
    // instance of it is created.
    const auto created = r.factory.created;
    r.factory.typesByFile["/elsewhere/Stray.vst3"] = { describe ("Stray", "/elsewhere/Stray.vst3") };
    EXPECT_EQ (r.io.addLayer ("/elsewhere/Stray.vst3", message), -1);
    EXPECT_EQ (message, "not loaded: Stray.vst3 is not in a scan folder or the catalogue");
    EXPECT_EQ (r.factory.created, created);
    EXPECT_EQ (r.io.findFreeLayer(), 4);

    // A plug-in the catalogue lists as MPE compatible runs whole.
    r.io.isMpeCatalogued = [] (const juce::PluginDescription& d) { return d.name == "Recorder"; };
    // The callback is set only now, so the Recorder on layer 1 was added without it and just this
    // new layer becomes whole. The choice must show in the record and in the running layer's
    // settings.
    const auto whole = r.add();
    ASSERT_EQ (whole, 4);
    EXPECT_TRUE (r.doc.layers[4].flags.whole);
    EXPECT_TRUE (r.layers[4].settings.singleInstrument.load());
}

// Both ways of making a layer, adding and splitting, must find the rack full before they create an
// instance.
TEST (RackLayerEdit, AFullRackRefusesANewLayerAndChangesNothing)
{
    EditRack r;
    juce::String xml = "<Loomwork on=\"1\">";

    // Fills slots 1 to 7, and slot 0 is never given out for a new layer. Slot 6 names no plug-in,
    // yet its element still occupies the slot.
    for (int i = 1; i < 8; ++i)
        xml += i == 6 ? "<Layer i=\"6\" copies=\"2\"/>" : recorderLayer (i, 1); // 6 keeps its element

    r.read (xml + "</Loomwork>");
    const auto before = r.write();
    const auto created = r.factory.created;
    juce::String message;
    EXPECT_EQ (r.add (&message), -1);
    EXPECT_EQ (message, "all 8 layers are in use");
    EXPECT_EQ (r.io.splitCopiesToNewLayer (1, 1, -1, message), -1);
    EXPECT_EQ (message, "all 8 layers are in use");
    EXPECT_EQ (r.factory.created, created);
    // The false makes the order of attributes count too, so the rack must be written exactly as
    // before the refused edits.
    EXPECT_TRUE (r.write()->isEquivalentTo (before.get(), false));
}

// Adding creates the leader first and its copies afterwards. When the second step fails, the first
// must be undone, or the slot would stay taken by a layer that has no running copy.
TEST (RackLayerEdit, ACopyRebuildThatFailsWhileAddingRemovesTheLayer)
{
    EditRack r;
    r.factory.failAfter = 1; // the layer's own instance is made, its copy is not
    juce::String message;
    EXPECT_EQ (r.add (&message), -1);
    EXPECT_EQ (message, "copy 0: could not be created");
    EXPECT_FALSE (r.doc.layers[1].inUse);
    EXPECT_EQ (r.doc.layers[1].plugin, nullptr);
    EXPECT_EQ (r.factory.openMarks, 0);
}

TEST (RackLayerEdit, AFailedCreationSaysWhatThePluginFrameworkSaid)
{
    const juce::String noFormat ("No compatible plug-in format exists for this plug-in");

    // An empty text stands for a factory that gives no reason, where the generic wording is
    // expected; any other text must come through unchanged.
    for (const auto& text : { juce::String(), noFormat })
    {
        EditRack r;
        r.factory.failureText = text;
        r.factory.failing.add ("Recorder");
        juce::String message;
        EXPECT_EQ (r.add (&message), -1);
        EXPECT_EQ (message, text.isEmpty() ? juce::String ("could not be created") : text);

        // A copy that cannot be made says the same after its number.
        EditRack copies;
        copies.factory.failureText = text;
        // Lets the leader succeed and the next instance fail, so the message comes from building
        // the copies and carries the prefix "copy 0: ".
        copies.factory.failAfter = 1;
        EXPECT_EQ (copies.add (&message), -1);
        EXPECT_EQ (message, "copy 0: " + (text.isEmpty() ? juce::String ("could not be created") : text));
    }
}

// A request of 20 is cut to 14 and a negative one is raised to 0. A whole layer gets exactly one
// copy whatever is asked, even for 0. Having no copies doesn't free the layer, which stays in use.
TEST (RackLayerEdit, CopyCounts)
{
    const struct
    {
        int count;
        bool whole;
        int copies;
    } cases[] = {
        { 4, false, 4 }, { 20, false, 14 }, { 20, true, 1 }, { 0, false, 0 }, { -2, false, 0 }, { 0, true, 1 }
    };

    for (const auto& c : cases)
    {
        EditRack r;
        ASSERT_EQ (r.add(), 1);
        // Set on the record after adding, so the call below has to read the flag at that moment
        // and not remember it from the load.
        r.doc.layers[1].flags.whole = c.whole;
        juce::String message;
        EXPECT_TRUE (r.io.setLayerCopies (1, c.count, message)) << message;
        EXPECT_EQ (r.copiesOf (1), c.copies) << c.count << (c.whole ? " whole" : "");
        EXPECT_EQ (r.doc.layers[1].copies, c.copies);
        EXPECT_TRUE (r.doc.layers[1].inUse);
    }
}

// For a built-in player, six requested copies become one, and that one is linked to the leader's
// engine instead of being made by the factory.
TEST (RackLayerEdit, ABuiltInPlayersOnlyCopySharesItsEngine)
{
    EditRack r;
    auto d = builtin::Format::describe (false);
    r.read ("<Loomwork on=\"1\"/>");
    // The slot is filled by hand, because going through addLayer would involve the factory, whose
    // count must stay at 0.
    r.doc.layers[2].inUse = true;
    r.doc.layers[2].description = d;
    r.doc.layers[2].plugin = std::make_unique<builtin::Plugin> (builtin::Plugin::Kind::soundFont);
    juce::String message;
    ASSERT_TRUE (r.io.setLayerCopies (2, 6, message)) << message;
    ASSERT_EQ (r.copiesOf (2), 1);
    // The cast gives null for any other kind of instance, which the next check turns into a test
    // failure.
    auto* copy = dynamic_cast<builtin::Plugin*> (r.layers[2].getCopySet()->copies.front()->instance.get());
    ASSERT_NE (copy, nullptr);
    EXPECT_TRUE (copy->isLinkedCopy());
    // Compares addresses, not contents: the copy must use the very same shared object as the
    // leader.
    EXPECT_EQ (&copy->getShared(), &static_cast<builtin::Plugin&> (*r.doc.layers[2].plugin).getShared());
    EXPECT_EQ (r.factory.created, 0);
    EXPECT_TRUE (r.layers[2].settings.singleInstrument.load());
    r.io.removeLayer (2);
}

// Each case starts from four copies on layer 1. A count of -1 gives every copy but one a layer of
// its own, while other counts move that many copies together into one new layer. The number is
// kept between 1 and 3, so 0 moves one copy and 9 moves three, and the source never ends up empty.
TEST (RackLayerEdit, UnlinkingCopies)
{
    const struct
    {
        int count;
        std::vector<int> newCopies; ///< the copies of the new layers 2, 3, ...
        int sourceCopies;
    } cases[] = {
        { -1, { 1, 1, 1 }, 1 },
        { 9, { 3 }, 1 }, // capped at copies - 1
        { 2, { 2 }, 2 },
        { 0, { 1 }, 3 },
    };

    for (const auto& c : cases)
    {
        EditRack r;
        ASSERT_EQ (r.add(), 1);
        juce::String message;
        ASSERT_TRUE (r.io.setLayerCopies (1, 4, message));
        const auto last = r.io.unlinkLayerCopies (1, c.count, message);
        // The result is the index of the last new layer. Three new layers after layer 1 give 4, a
        // single one gives 2.
        EXPECT_EQ (last, 1 + (int) c.newCopies.size()) << c.count << ": " << message;
        EXPECT_EQ (r.copiesOf (1), c.sourceCopies) << c.count;

        for (size_t k = 0; k < c.newCopies.size(); ++k)
        {
            const auto layer = (int) k + 2;
            EXPECT_TRUE (r.doc.layers[(size_t) layer].inUse);
            EXPECT_EQ (r.copiesOf (layer), c.newCopies[k]) << c.count << " layer " << layer;
            // Share holds the index of the layer the copies came from, here 1, which ties the new
            // layers to their source.
            EXPECT_EQ (r.doc.layers[(size_t) layer].share, 1);
        }

        // The group keeps all four voices in one share group.
        EXPECT_EQ (r.layers[1].settings.groupTotal.load(), 4);
        EXPECT_EQ (r.factory.openMarks, 0);
    }

    EditRack r;
    juce::String message;
    // A missing layer and a layer with a single copy are refused with different messages, both
    // with -1.
    EXPECT_EQ (r.io.unlinkLayerCopies (1, -1, message), -1);
    EXPECT_EQ (message, "no such layer");
    ASSERT_EQ (r.add(), 1);
    EXPECT_EQ (r.io.unlinkLayerCopies (1, -1, message), -1);
    EXPECT_EQ (message, "it has one copy - nothing to unlink");

    // Unlinking from a layer that already shares follows the share links to their root.
    ASSERT_TRUE (r.io.setLayerCopies (1, 3, message));
    ASSERT_EQ (r.io.unlinkLayerCopies (1, 1, message), 2);
    // Layer 2 got one copy from the unlinking and needs a second, or the next call would be
    // refused with nothing to unlink.
    ASSERT_TRUE (r.io.setLayerCopies (2, 2, message));
    ASSERT_EQ (r.io.unlinkLayerCopies (2, 1, message), 3);
    // Layer 3 was split from layer 2, but must name layer 1. Links therefore stay one step deep,
    // and the group has a single root.
    EXPECT_EQ (r.doc.layers[3].share, 1);
}

// Every setting of the source is first moved away from its default, so that a value missed by the
// duplication shows up as a default on the new layer. The parts that must not be copied are given
// values too, for the same reason.
TEST (RackLayerEdit, DuplicatingCopiesSettingsButNotTheLayersOwnParts)
{
    EditRack r;
    ASSERT_EQ (r.add(), 1);
    auto& from = r.layers[1];
    auto& s = from.settings;
    from.setKeyZone (36, 72);
    const std::uint32_t zones[] = { rack::packZone (36, 48, 1, 127), rack::packZone (60, 72, 1, 127) };
    from.setZones (zones, 2);
    s.gain.store (3.0f);
    s.mute.store (true);
    from.setOutput (5);
    s.bend.store (24);
    s.midi.store (3);
    s.tr.store (-12);
    s.pan.store (-0.5f);
    from.setVelocityZone (20, 100);
    s.notes.store (false);
    s.lines.store (5);
    s.audio.store (false);
    s.chans.store (0x00ff);
    s.srcs.store (0x0f0f);
    s.glide.store (true);
    s.send.store (0.25f);
    s.copyAudio[0].gain.store (0.5f);
    from.setBusDest (3, 7);
    rack::RouteSet routes {};
    routes[4] = parameterRoute (0);
    from.storeRouteSet (routes);
    r.doc.layers[1].flags.whole = true;
    r.doc.layers[1].flags.modeSet = true;
    r.doc.layers[1].flags.defIns = 3;
    r.doc.layers[1].flags.split = true;
    r.doc.layers[1].copyStates[0] = juce::MemoryBlock ("x", 1);

    juce::String message;
    // The third argument chooses sharing: -1 makes an independent layer, while a layer index, as
    // used further down, joins that layer's group.
    const auto copy = r.io.splitCopiesToNewLayer (1, 2, -1, message);
    ASSERT_EQ (copy, 2) << message;
    const auto& to = r.layers[2];
    const auto& t = to.settings;
    EXPECT_EQ (t.zlo.load(), 36);
    EXPECT_EQ (t.zhi.load(), 72);
    std::uint32_t got[8] {};
    EXPECT_EQ (to.getZones (got), 2);
    EXPECT_EQ (got[1], zones[1]);
    EXPECT_FLOAT_EQ (t.gain.load(), 3.0f);
    // The source is muted and has notes and audio switched off. Those three are not carried over,
    // so the new layer can be heard and played at once.
    EXPECT_FALSE (t.mute.load());
    EXPECT_EQ (t.out.load(), 5);
    EXPECT_EQ (t.bend.load(), 24);
    EXPECT_EQ (t.midi.load(), 3);
    EXPECT_EQ (t.tr.load(), -12);
    EXPECT_FLOAT_EQ (t.pan.load(), -0.5f);
    EXPECT_EQ (t.vlo.load(), 20);
    EXPECT_EQ (t.vhi.load(), 100);
    EXPECT_TRUE (t.notes.load());
    EXPECT_TRUE (t.audio.load());
    EXPECT_EQ (t.lines.load(), 5);
    EXPECT_EQ (t.chans.load(), 0x00ffu);
    EXPECT_EQ (t.srcs.load(), 0x0f0fu);
    EXPECT_TRUE (t.glide.load());
    EXPECT_FLOAT_EQ (t.send.load(), 0.25f);
    rack::RouteSet copied;
    to.readRouteSet (copied);
    EXPECT_EQ (copied[4].dest, rack::Route::parameter);

    // Not copied: per-copy outputs, bus destinations, card flags, copy states.
    EXPECT_FLOAT_EQ (t.copyAudio[0].gain.load(), 1.0f);
    // A bus destination of -2 is the value of one that was never set; resetting a layer gives the
    // same value.
    EXPECT_EQ (to.getBusDest (3), -2);
    EXPECT_FALSE (r.doc.layers[2].flags.split);
    EXPECT_TRUE (r.doc.layers[2].copyStates.empty());
    EXPECT_TRUE (r.doc.layers[2].flags.modeSet);
    EXPECT_EQ (r.doc.layers[2].flags.defIns, 3);

    // whole follows the source only for a layer of its own.
    EXPECT_TRUE (r.doc.layers[2].flags.whole);
    // Two copies were asked for, but the new layer inherited whole and is held to one. The shared
    // layer below doesn't inherit it and gets both.
    EXPECT_EQ (r.copiesOf (2), 1);
    const auto shared = r.io.splitCopiesToNewLayer (1, 2, 1, message);
    ASSERT_EQ (shared, 3);
    EXPECT_FALSE (r.doc.layers[3].flags.whole);
    EXPECT_EQ (r.copiesOf (3), 2);

    // Index 5 is a valid slot that is not in use and 9 lies beyond the last slot; both must be
    // refused without touching the rack.
    EXPECT_EQ (r.io.splitCopiesToNewLayer (5, 1, -1, message), -1);
    EXPECT_EQ (message, "no synth on that layer");
    EXPECT_EQ (r.io.splitCopiesToNewLayer (9, 1, -1, message), -1);
    EXPECT_EQ (r.factory.openMarks, 0);
}

// Layer 0 has no plug-in of its own in the record. Its synth is reached through processorGetter,
// so duplicating it has to take the state from that processor.
TEST (RackLayerEdit, LayerZeroIsDuplicatedFromTheHostedSynth)
{
    EditRack r;
    racktest::NoteRecorder hosted;
    hosted.savedState = juce::MemoryBlock ("hosted", 6);
    r.layers[0].processorGetter = [&hosted] { return &hosted; };
    juce::String message;
    EXPECT_EQ (r.io.splitCopiesToNewLayer (0, 1, -1, message), -1); // layer 0 not in use yet
    // Setting copies on the main layer is what puts it in use, so the same split that failed a
    // line earlier can succeed afterwards.
    ASSERT_TRUE (r.io.setMainLayerCopies (2, &hosted, describe ("Recorder"), message)) << message;
    // The name comes from the hosted processor and not from the description passed in, which says
    // Recorder.
    EXPECT_EQ (r.io.getLayerSynthName (0), "NoteRecorder");

    const auto layer = r.io.splitCopiesToNewLayer (0, 2, -1, message);
    ASSERT_EQ (layer, 1) << message;
    const auto& leader = static_cast<racktest::NoteRecorder&> (*r.doc.layers[1].plugin);
    // The new leader is a separate instance, so equal states show that the hosted synth's state
    // was saved and restored into it.
    EXPECT_EQ (leader.savedState, hosted.savedState);
    EXPECT_EQ (r.copiesOf (1), 2);
}

// Parameter numbers differ between plug-ins, so routes are carried over by name: Cutoff moves from
// 12 to 3. A route whose name is missing on the new synth is switched off and reported as lost.
TEST (RackLayerEdit, LoadingAnotherPluginKeepsRoutesOnParametersOfTheSameName)
{
    EditRack r;
    juce::StringArray oldNames;

    // Parameter 0 is the recorder's built-in Level, so these fillers take 1 to 11 and push Cutoff
    // to 12.
    for (int p = 1; p < 12; ++p)
        oldNames.add ("P" + juce::String (p));

    oldNames.add ("Cutoff"); // index 12
    oldNames.add ("Gone"); // index 13
    r.factory.extraParameters["Recorder"] = oldNames;
    r.factory.extraParameters["Other"] = { "Res", "Drive", "Cutoff" }; // Cutoff at 3
    r.factory.typesByFile["/plugins/Other.vst3"] = { describe ("Other", "/plugins/Other.vst3") };
    r.factory.known.add ("/plugins/Other.vst3");

    ASSERT_EQ (r.add(), 1);
    juce::String message;
    ASSERT_TRUE (r.io.setLayerCopies (1, 3, message));
    rack::RouteSet routes {};
    routes[5] = parameterRoute (12);
    routes[6] = parameterRoute (13);
    routes[7] = parameterRoute (13);
    routes[7].fx = 0; // an effect's parameter: not the synth's
    r.layers[1].storeRouteSet (routes);
    r.doc.layers[1].routePoints[6] = rack::routePointsFromText ("1,2,3,4,5,6,1");
    r.doc.layers[1].copyStates[1] = juce::MemoryBlock ("own", 3);

    juce::StringArray kept, lost;
    // Reports the names, not the numbers, of the routes that were kept and lost. The route on the
    // effect's parameter belongs in neither list.
    r.io.onRoutesRebound = [&] (int layer, const juce::StringArray& k, const juce::StringArray& l)
    {
        EXPECT_EQ (layer, 1);
        kept = k;
        lost = l;
    };

    // Kept only for comparing addresses after the load; it must not be dereferenced once the
    // plug-in has been replaced.
    const auto* oldLeader = r.doc.layers[1].plugin.get();
    ASSERT_TRUE (r.io.loadLayerPlugin (1, "/plugins/Other.vst3", message)) << message;
    EXPECT_NE (r.doc.layers[1].plugin.get(), oldLeader);
    EXPECT_EQ (r.io.getLayerSynthName (1), "Other");
    EXPECT_EQ (r.copiesOf (1), 3);

    rack::RouteSet now;
    r.layers[1].readRouteSet (now);
    EXPECT_EQ (now[5].dest, rack::Route::parameter);
    EXPECT_EQ (now[5].param, 3);
    EXPECT_EQ (now[6].dest, rack::Route::off); // its parameter is gone
    // Points belong to their route, so they go when the route is switched off; otherwise they
    // would be applied to whatever route took slot 6 next.
    EXPECT_TRUE (r.doc.layers[1].routePoints[6].empty());
    EXPECT_EQ (now[7].param, 13); // effect routes stay
    EXPECT_EQ (kept, juce::StringArray ("Cutoff"));
    EXPECT_EQ (lost, juce::StringArray ("Gone"));
    EXPECT_TRUE (r.doc.layers[1].routeParameterNames.empty());
    // States saved from the old plug-in mean nothing to the new one, so the copies start without
    // any.
    EXPECT_TRUE (r.doc.layers[1].copyStates.empty());

    // Layer 0 belongs to the hosted synth, 2 is a free slot and 8 is past the end. None of them
    // can have its plug-in replaced.
    for (const int layer : { 0, 2, 8 })
    {
        EXPECT_FALSE (r.io.loadLayerPlugin (layer, "/plugins/Other.vst3", message));
        EXPECT_EQ (message, "no such layer");
    }

    EXPECT_EQ (r.factory.openMarks, 0);
}

// The search runs in two passes: exact names over all parameters first, then names reduced to
// lower-case letters and digits. Running both in a single pass would return 1 for "filter-cutoff",
// as "Filter Cutoff" reduces to the same text.
TEST (RackLayerEdit, ParametersAreFoundByTheirNameElseByItsLettersAndDigits)
{
    // Parameter 0 is "Level".
    const racktest::NoteRecorder synth ({ "Filter Cutoff", "filter-cutoff", "Res", "Env 2 Amt" });
    const struct
    {
        const char* name;
        int index;
    } cases[] = {
        { "Filter Cutoff", 1 }, // exact
        { "filter-cutoff", 2 }, // an exact match wins over an earlier reduced one
        { "FILTER_CUTOFF", 1 }, // reduced: the first in parameter order
        { "res", 3 },           { "env2amt", 4 }, { "Level", 0 }, { "Drive", -1 }, { "", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rack::findParameterByName (synth, c.name), c.index) << c.name;

    // Without parameters the search must end with -1 too, like a name that matches nothing.
    const racktest::TestEffect withoutParameters;
    EXPECT_EQ (rack::findParameterByName (withoutParameters, "Level"), -1);
}

// "Filter Cutoff" has no exact match on the new synth but reduces to the same text as
// "filter-cutoff", so the route moves from 1 to 2.
TEST (RackLayerEdit, ARouteFindsItsParameterSpelledOtherwiseOnTheNewSynth)
{
    EditRack r;
    r.factory.extraParameters["Recorder"] = { "Filter Cutoff" }; // index 1
    r.factory.extraParameters["Other"] = { "Drive", "filter-cutoff" }; // index 2
    r.factory.typesByFile["/plugins/Other.vst3"] = { describe ("Other", "/plugins/Other.vst3") };
    r.factory.known.add ("/plugins/Other.vst3");
    ASSERT_EQ (r.add(), 1);

    rack::RouteSet routes {};
    routes[0] = parameterRoute (1);
    r.layers[1].storeRouteSet (routes);
    juce::StringArray kept, lost;
    r.io.onRoutesRebound = [&] (int, const juce::StringArray& k, const juce::StringArray& l)
    {
        kept = k;
        lost = l;
    };

    juce::String message;
    ASSERT_TRUE (r.io.loadLayerPlugin (1, "/plugins/Other.vst3", message)) << message;
    rack::RouteSet now;
    r.layers[1].readRouteSet (now);
    EXPECT_EQ (now[0].dest, rack::Route::parameter);
    EXPECT_EQ (now[0].param, 2);
    // The report uses the old synth's spelling, because that is the name the route was made with.
    EXPECT_EQ (kept, juce::StringArray ("Filter Cutoff"));
    EXPECT_TRUE (lost.isEmpty());
}

// Moves settings, routes and record flags away from their defaults, resets, and checks them one by
// one. A new setting should be added to both halves, or a reset that misses it goes unnoticed.
TEST (RackLayerEdit, ResettingALayerKeepsItsSlotAndModeChoice)
{
    EditRack r;
    ASSERT_EQ (r.add(), 1);
    auto& layer = r.layers[1];
    auto& s = layer.settings;
    layer.setKeyZone (10, 20);
    const std::uint32_t zone = rack::packZone (10, 20, 1, 127);
    layer.setZones (&zone, 1);
    s.gain.store (2.0f);
    s.mute.store (true);
    layer.setOutput (4);
    s.tr.store (5);
    layer.setVelocityZone (30, 40);
    s.notes.store (false);
    s.chans.store (1);
    s.send.store (0.5f);
    s.copyAudio[2].mute.store (true);
    layer.setBusDest (2, 3);
    rack::RouteSet routes {};
    routes[3] = parameterRoute (0);
    layer.storeRouteSet (routes);
    auto& record = r.doc.layers[1];
    record.flags.modeSet = true;
    record.flags.util = true;
    record.flags.whole = true;
    record.flags.defIns = 2;
    record.routePoints[3] = rack::routePointsFromText ("1,2,3,4,5,6,1");
    record.copyStates[0] = juce::MemoryBlock ("x", 1);
    // An empty entry is enough, as the check afterwards only asks whether the list was cleared.
    record.effects.emplace_back();

    r.io.resetLayerSettings (1);
    EXPECT_EQ (s.zlo.load(), 0);
    EXPECT_EQ (s.zhi.load(), 127);
    std::uint32_t zones[8] {};
    EXPECT_EQ (layer.getZones (zones), 0);
    EXPECT_FLOAT_EQ (s.gain.load(), 1.0f);
    EXPECT_FALSE (s.mute.load());
    EXPECT_EQ (s.out.load(), 0);
    EXPECT_EQ (s.tr.load(), 0);
    EXPECT_EQ (s.vlo.load(), 1);
    EXPECT_EQ (s.vhi.load(), 127);
    EXPECT_TRUE (s.notes.load());
    EXPECT_EQ (s.chans.load(), 0xffffu);
    EXPECT_FLOAT_EQ (s.send.load(), 0.0f);
    EXPECT_FALSE (s.copyAudio[2].mute.load());
    EXPECT_EQ (layer.getBusDest (2), -2);
    rack::RouteSet now;
    layer.readRouteSet (now);
    EXPECT_EQ (now[3].dest, rack::Route::off);
    EXPECT_FALSE (record.flags.util);
    EXPECT_FALSE (record.flags.whole);
    EXPECT_EQ (record.flags.defIns, 15);
    // The one flag here that survives the reset, in contrast to util, whole and defIns, which
    // return to their defaults.
    EXPECT_TRUE (record.flags.modeSet);
    EXPECT_TRUE (record.routePoints[3].empty());
    EXPECT_TRUE (record.copyStates.empty());
    EXPECT_TRUE (record.effects.empty());

    // The slot itself stays.
    EXPECT_TRUE (record.inUse);
    EXPECT_NE (record.plugin, nullptr);
    EXPECT_EQ (r.copiesOf (1), 1);

    // Indices on either side of the valid range 0 to 7 must be ignored without reading past the
    // arrays.
    r.io.resetLayerSettings (8); // nothing
    r.io.resetLayerSettings (-1);
}

// Follows one parameter through successive mirror ticks. The first tick sends the leader's whole
// list and spares copies with a state of their own; later ticks send only what changed, and that
// reaches every copy unless a route drives the parameter.
TEST (RackLayerEdit, CopiesWithOwnStatesKeepThemAgainstTheWholeListButFollowSingleChanges)
{
    EditRack r;
    ASSERT_EQ (r.add(), 1);
    auto& record = r.doc.layers[1];
    auto& leader = static_cast<racktest::NoteRecorder&> (*record.plugin);
    // Tells the running layer who its leader is. Without this, copy 0 would lead, as
    // WithoutALeaderCopyZeroLeads shows.
    r.layers[1].processorGetter = [&record] { return record.plugin.get(); };
    record.copyStates[1] = juce::MemoryBlock ("one", 3);
    record.copyStates[7] = juce::MemoryBlock ("seven", 5); // no copy 7 in a set of 3: dropped

    std::vector<int> rebuilt;
    r.io.onCopiesRebuilt = [&] (int layer, const auto& copies)
    {
        rebuilt.push_back (layer);
        rebuilt.push_back ((int) copies.size());
    };

    juce::String message;
    ASSERT_TRUE (r.io.setLayerCopies (1, 3, message));
    // One call for layer 1 with three copies pushes exactly these two numbers; a second rebuild
    // would add more.
    EXPECT_EQ (rebuilt, (std::vector<int> { 1, 3 }));
    // Bit k stands for copy k, so a single state for copy 1 gives 0b10. The state for copy 7 sets
    // no bit, because the set ends at copy 2.
    EXPECT_EQ (r.layers[1].getIndividualCopyMask(), 0b10u);
    EXPECT_EQ (record.copyStates.size(), 1u);

    const auto& set = *r.layers[1].getCopySet();
    const auto copy = [&set] (int k) -> racktest::NoteRecorder&
    { return static_cast<racktest::NoteRecorder&> (*set.copies[(size_t) k]->instance); };
    EXPECT_EQ (copy (1).savedState, juce::MemoryBlock ("one", 3));

    leader.level->setValueNotifyingHost (0.8f);
    // Gives copy 1 a value that differs from the leader's, so that the first tick would visibly
    // overwrite it if it didn't spare the copy.
    copy (1).level->setValueNotifyingHost (0.1f);
    r.layers[1].mirrorLeaderParameters(); // the first tick mirrors the whole list
    EXPECT_FLOAT_EQ (copy (0).level->get(), 0.8f);
    EXPECT_FLOAT_EQ (copy (1).level->get(), 0.1f);
    EXPECT_FLOAT_EQ (copy (2).level->get(), 0.8f);

    leader.level->setValueNotifyingHost (0.3f);
    r.layers[1].mirrorLeaderParameters();
    EXPECT_FLOAT_EQ (copy (1).level->get(), 0.3f); // single changes reach it
    EXPECT_GT (r.layers[1].getLastMirrorTime(), 0.0);

    // A parameter a route drives is the route's.
    rack::RouteSet routes {};
    // Parameter 0 is Level, the one all the checks read. While this route exists, the leader's 0.9
    // must not replace the 0.6 on copy 2.
    routes[0] = parameterRoute (0);
    r.layers[1].storeRouteSet (routes);
    copy (2).level->setValueNotifyingHost (0.6f);
    leader.level->setValueNotifyingHost (0.9f);
    r.layers[1].mirrorLeaderParameters();
    EXPECT_FLOAT_EQ (copy (2).level->get(), 0.6f);

    // When the route goes, the leader's value is mirrored again.
    r.layers[1].storeRouteSet ({});
    // The leader hasn't moved since the last tick, so a plain comparison with its previous value
    // would find nothing to send. Losing the route has to trigger the update by itself.
    r.layers[1].mirrorLeaderParameters();
    EXPECT_FLOAT_EQ (copy (2).level->get(), 0.9f);
}

TEST (RackLayerEdit, WithoutALeaderCopyZeroLeads)
{
    rack::Rack layer;
    std::vector<racktest::NoteRecorder*> recorders;
    layer.setCopies (racktest::makeRecorders (3, recorders), 48000.0, 256, 0.0, 3.0);
    recorders[0]->level->setValueNotifyingHost (0.7f);
    layer.mirrorLeaderParameters();
    EXPECT_FLOAT_EQ (recorders[1]->level->get(), 0.7f);
    EXPECT_FLOAT_EQ (recorders[2]->level->get(), 0.7f);

    rack::Rack single;
    std::vector<racktest::NoteRecorder*> one;
    single.setCopies (racktest::makeRecorders (1, one), 48000.0, 256, 0.0, 1.0);
    // The only copy is also the leader, so the call must return without changing the recorder's
    // initial 0.5.
    single.mirrorLeaderParameters(); // nothing to follow
    EXPECT_FLOAT_EQ (one[0]->level->get(), 0.5f);
}

// The slot given as s="4" decides the index in routePoints, and pts must come back in the same
// form with five decimals.
TEST (RackLayerEdit, RoutePointsSurviveTheElement)
{
    RackUnderTest r;
    const juce::String points = "0.50000,1.00000,0.00000,0.00000,0.00000,0.00000,1";
    juce::MemoryBlock table (516);
    r.read ("<Loomwork on=\"1\"><Layer i=\"0\" copies=\"1\"><Route s=\"4\" src=\"1\" dest=\"2\" uc=\"1\" lut=\""
            + table.toBase64Encoding() + "\" pts=\"" + points + "\"/></Layer></Loomwork>");
    ASSERT_EQ (r.doc.layers[0].routePoints[4].size(), 1u);
    EXPECT_TRUE (r.doc.layers[0].routePoints[4].front().flag);
    const auto written = r.write();
    ASSERT_NE (written, nullptr);
    r.doc.layers[0].routePoints[4].front().values[0] = 0.25; // a change: the running rack is written
    const auto changed = r.write();
    const auto* route = changed->getChildByName ("Layer")->getChildByName ("Route");
    // Stops the test if the changed rack lost its route, since the next line reads an attribute
    // from it.
    ASSERT_NE (route, nullptr);
    EXPECT_EQ (route->getStringAttribute ("pts"), "0.25000,1.00000,0.00000,0.00000,0.00000,0.00000,1");
}
