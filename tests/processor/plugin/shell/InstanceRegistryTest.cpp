/*
 * Exercises the registry through which plug-in instances find each other, at two levels. The first
 * tests give a local registry small fakes whose version and fetch count the test controls, so
 * caching, naming and hiding can be checked exactly. The last two use the registry shared by the
 * whole process and real processors, which join on construction and leave on destruction.
 * Throughout, an instance is identified by its address, so an id can still be looked up after its
 * instance has gone.
 */
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A fake instance: its notes and version. */
struct Fake
{
    std::uint64_t version = 1;
    int fetches = 0;
    std::vector<NoteData> notes;

    // The callbacks capture this and the address is the key, so a fake must stay in place while
    // the registry may call it.
    void registerWith (InstanceRegistry& r)
    {
        r.registerInstance (
            this, [this] { return version; },
            [this]
            {
                ++fetches;
                return notes;
            });
    }
};

NoteData noteAt (int pitch)
{
    NoteData n;
    n.pitch = pitch;
    return n;
}
} // namespace

TEST (InstanceRegistry, NamesAndTintsFollowTheOrderOfRegistration)
{
    InstanceRegistry registry;
    Fake a, b, c;
    a.registerWith (registry);
    b.registerWith (registry);
    // Had this counted as a new registration, c would be named "Velmora 4" below.
    b.registerWith (registry); // again: nothing
    EXPECT_EQ (registry.getInstanceName (&a), "Velmora 1");
    EXPECT_EQ (registry.getInstanceName (&b), "Velmora 2");
    EXPECT_EQ (registry.getInstanceTint (&a), 0xFF38BDF8u);
    EXPECT_EQ (registry.getInstanceTint (&b), 0xFFFBBF24u);
    EXPECT_EQ (registry.countOthers (&a), 1);

    // Numbers are never reused; the tint follows the count of live instances.
    registry.unregisterInstance (&a);
    // With a gone, c is the second live instance and gets the second tint, the same one b already
    // has.
    c.registerWith (registry);
    EXPECT_EQ (registry.getInstanceName (&c), "Velmora 3");
    EXPECT_EQ (registry.getInstanceTint (&c), 0xFFFBBF24u);
    EXPECT_FALSE (registry.isRegistered (&a));

    registry.setInstanceName (&c, "");
    // An empty name falls back to the plain word without a number, while an unknown id gives an
    // empty string.
    EXPECT_EQ (registry.getInstanceName (&c), "Velmora");
    registry.setInstanceName (&a, "Gone"); // not registered: ignored
    EXPECT_EQ (registry.getInstanceName (&a), "");
}

TEST (InstanceRegistry, NotesAreFetchedAgainOnlyWhenTheVersionMoves)
{
    InstanceRegistry registry;
    Fake self, other, hiddenOne;
    self.registerWith (registry);
    other.registerWith (registry);
    hiddenOne.registerWith (registry);
    other.notes = { noteAt (60), noteAt (64) };
    hiddenOne.notes = { noteAt (30) };
    self.notes = { noteAt (90) };

    auto ghosts = registry.collectGhostNotes (&self, { &hiddenOne });
    ASSERT_EQ (ghosts.size(), 2u);
    EXPECT_EQ (ghosts[1].pitch, 64);
    EXPECT_EQ (self.fetches, 0);
    EXPECT_EQ (hiddenOne.fetches, 0);

    // With nothing hidden, other is read again, but it is still at version 1, so its kept notes
    // serve and its fetch count stays at 1.
    registry.collectGhostNotes (&self, {});
    EXPECT_EQ (other.fetches, 1);

    other.notes.push_back (noteAt (67));
    EXPECT_EQ (registry.collectGhostNotes (&self, { &hiddenOne }).size(), 2u); // the version did not move
    // Going from 1 to 2 makes the two kept notes stale, so the added 67 appears as the third.
    other.version = 2;
    EXPECT_EQ (registry.collectGhostNotes (&self, { &hiddenOne }).size(), 3u);

    // Unlike the ghost notes, the list includes the asking instance, marked by its self flag.
    const auto listed = registry.listInstances (&self);
    ASSERT_EQ (listed.size(), 3u);
    int selves = 0;

    for (const auto& l : listed)
        selves += l.self ? 1 : 0;

    EXPECT_EQ (selves, 1);
}

TEST (InstanceRegistry, LeavingTellsTheOthersAndClearsTheSelections)
{
    InstanceRegistry registry;
    Fake a, b, c;
    a.registerWith (registry);
    b.registerWith (registry);

    InstanceRegistry::GhostSelection selection;
    selection.initialised = true;
    // Must be stored before c registers, because that registration is what adds c to the hidden
    // set.
    registry.setGhostSelection (&a, selection);

    // A new instance starts hidden in the rolls that keep a selection.
    c.registerWith (registry);
    EXPECT_EQ (registry.getGhostSelection (&a).hidden.count (&c), 1u);

    std::vector<InstanceRegistry::Id> heardByA, heardByC;
    registry.addListener (&a, [&] (InstanceRegistry::Id gone) { heardByA.push_back (gone); });
    registry.addListener (&c, [&] (InstanceRegistry::Id gone) { heardByC.push_back (gone); });

    registry.unregisterInstance (&c);
    EXPECT_EQ (heardByA, (std::vector<InstanceRegistry::Id> { &c }));
    EXPECT_TRUE (heardByC.empty()); // its own listener went first
    EXPECT_EQ (registry.getGhostSelection (&a).hidden.count (&c), 0u);

    registry.unregisterInstance (&b);
    EXPECT_EQ (heardByA.size(), 2u);
}

TEST (InstanceRegistry, ATintChangeReachesTheInstanceOnlyWhenAsked)
{
    InstanceRegistry registry;
    Fake a;
    a.registerWith (registry);
    // Zero means the callback has not run, since the tints passed below are not zero.
    std::uint32_t heard = 0;
    registry.setTintCallback (&a, [&] (std::uint32_t tint) { heard = tint; });

    registry.setInstanceValue (&a, 0xFF112233u, false);
    EXPECT_EQ (heard, 0u);
    EXPECT_EQ (registry.getInstanceTint (&a), 0xFF112233u);
    registry.setInstanceValue (&a, 0xFF445566u, true);
    EXPECT_EQ (heard, 0xFF445566u);
}

TEST (InstanceRegistry, ProcessorsJoinAndLeaveTheProcessList)
{
    auto& registry = getInstanceRegistry();
    // Other instances may be live in this process, so the counts are compared with this one; a
    // null id excludes nobody.
    const auto before = registry.countOthers (nullptr);
    const void* id = nullptr;

    {
        VelmoraAudioProcessor p;
        id = &p;
        EXPECT_TRUE (registry.isRegistered (&p));
        // Just the prefix is checked, as the number depends on how many instances registered
        // earlier.
        EXPECT_TRUE (registry.getInstanceName (&p).startsWith ("Velmora "));
        EXPECT_EQ (registry.countOthers (nullptr), before + 1);

        NoteData n;
        n.pitch = 72;
        p.getDocument().getMainSequence().addNote (n);
        const auto ghosts = registry.collectGhostNotes (nullptr, {});
        EXPECT_TRUE (std::any_of (ghosts.begin(), ghosts.end(), [] (const NoteData& g) { return g.pitch == 72; }));

        registry.setInstanceValue (&p, 0xFF010203u, true);
        EXPECT_EQ (p.getScrivetState().getInstanceTint(), 0xFF010203u);
    }

    EXPECT_FALSE (registry.isRegistered (id));
    EXPECT_EQ (registry.countOthers (nullptr), before);
}

TEST (InstanceRegistry, AStateReadNamesAndTintsTheInstance)
{
    juce::MemoryBlock saved;

    {
        // This processor is destroyed before q exists, so the name and tint can reach q only
        // through the saved bytes.
        VelmoraAudioProcessor p;
        p.getScrivetState().setInstanceName ("Bass");
        p.getScrivetState().setInstanceTint (0xFF102030u);
        p.getStateInformation (saved);
    }

    VelmoraAudioProcessor q;
    std::uint32_t heard = 0;
    // Set before the state is read, so a notification during the read would be caught.
    getInstanceRegistry().setTintCallback (&q, [&] (std::uint32_t tint) { heard = tint; });
    q.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (getInstanceRegistry().getInstanceName (&q), "Bass");
    EXPECT_EQ (getInstanceRegistry().getInstanceTint (&q), 0xFF102030u);
    EXPECT_EQ (heard, 0u); // stored without telling the instance
}
