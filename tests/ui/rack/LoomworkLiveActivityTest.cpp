/*
 * Feeds LoomworkLiveActivity hand-made channel activity and layer snapshots, and checks the rates
 * and the note flashes it derives from them. A tick goes takeTimeStep, then updateChannelRates
 * with that step, then getChannelRates or layerRates to read the result. The object remembers the
 * previous tick's time, notes and values, so the rows of a table build on one another and their
 * order matters. Copy notes follow a separate path, through updateCopyNotes, and are remembered
 * under the layer's index.
 */
#include "ui/rack/page/LoomworkLiveActivity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkliveactivitytest
{
namespace
{
using Snapshot = LoomworkPageTypes::Snapshot;
using Rates = LoomworkLiveActivity::LineRates;

/** Channel activity with all 17 entries: nothing sounds. */
Snapshot::ChannelActivity quietChannels()
{
    // A note of -1 means that no note sounds. The lists are indexed by channel number directly, so
    // channel 5 is entry 5, and updateChannelRates needs the full 17 entries.
    Snapshot::ChannelActivity a;
    a.note.assign (17, -1.0f);
    a.velocity.assign (17, 0.0f);
    a.noteChannel.assign (17, 0);
    a.bend.assign (17, 0.0f);
    a.pressure.assign (17, 0.0f);
    a.slide.assign (17, 0.0f);
    a.pan.assign (17, 0.0f);
    return a;
}

// The four values go in the line order bend, pressure, slide, pan, which is also the order of the
// rates. The channel picks the list entry, while noteChannel is a separate number that a layer's
// channel mask is tested against.
void play (Snapshot::ChannelActivity& a, int channel, int note, const Rates& values, int velocity = 100,
           int noteChannel = 0)
{
    const auto ch = (size_t) channel;
    a.note[ch] = (float) note;
    a.velocity[ch] = (float) velocity;
    a.noteChannel[ch] = noteChannel;
    a.bend[ch] = values[0];
    a.pressure[ch] = values[1];
    a.slide[ch] = values[2];
    a.pan[ch] = values[3];
}

// The tolerance is needed because the rates come from float differences: 0.6f - 0.5f over 0.05 s
// is not exactly 2.
void expectRates (const Rates& got, const Rates& want, const std::string& what)
{
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (got[k], want[k], 1e-3f) << what << ", line " << k;
}
} // namespace

TEST (LoomworkLiveActivity, ChannelRatesFollowTheSameNotePerSecondOverTheFixedTable)
{
    struct Tick
    {
        const char* name;
        // The clock is in milliseconds, the expected step dt in seconds.
        double nowMs;
        int note;
        // Rates are sizes of change per second, without a sign: pan going from 0 to -0.1 in 0.05 s
        // gives 2. The step is held between 0.02 and 0.5 s, so a stalled clock turns a bend change
        // of 0.01 into 0.01 / 0.02 = 0.5, and a pause of 3 s turns one of 0.5 into 0.5 / 0.5 = 1.
        Rates values, rates;
        double dt;
    };

    // Channel 5 plays; the previous tick starts at 0 ms, so the first step is the longest one
    const Tick ticks[] = {
        { "a new note", 1000.0, 60, { 0.5f, 0.2f, 0.0f, 0.0f }, { 0, 0, 0, 0 }, 0.5 },
        { "the same note, 50 ms on", 1050.0, 60, { 0.6f, 0.3f, 0.1f, -0.1f }, { 2, 2, 2, 2 }, 0.05 },
        { "the counter stalled", 1050.0, 60, { 0.61f, 0.3f, 0.1f, -0.1f }, { 0.5f, 0, 0, 0 }, 0.02 },
        { "after a pause", 4050.0, 60, { 0.11f, 0.3f, 0.1f, 0.4f }, { 1, 0, 0, 1 }, 0.5 },
        { "another note", 4100.0, 62, { 0.9f, 0.9f, 0.9f, 0.9f }, { 0, 0, 0, 0 }, 0.05 },
        { "that note held", 4150.0, 62, { 0.8f, 0.9f, 0.9f, 0.9f }, { 2, 0, 0, 0 }, 0.05 },
        { "no note", 4200.0, -1, { 0.0f, 0.0f, 0.0f, 0.0f }, { 0, 0, 0, 0 }, 0.05 },
        { "a note after none", 4250.0, 62, { 0.5f, 0.5f, 0.5f, 0.5f }, { 0, 0, 0, 0 }, 0.05 },
    };

    // One object serves all rows. A change of note gives zero rates, however far the values jump,
    // and that tick's values become the base for the next one.
    LoomworkLiveActivity live;

    for (const auto& t : ticks)
    {
        auto a = quietChannels();
        play (a, 5, t.note, t.values);
        const double dt = live.takeTimeStep (t.nowMs);
        EXPECT_DOUBLE_EQ (dt, t.dt) << t.name;
        live.updateChannelRates (a, dt);
        expectRates (live.getChannelRates (5), t.rates, t.name);

        for (int ch = 0; ch < LoomworkLiveActivity::channelSlots; ++ch)
            if (ch != 5)
                expectRates (live.getChannelRates (ch), {}, std::string (t.name) + ", channel " + std::to_string (ch));
    }

    // Lists shorter than the 17 entries give no rates at all
    auto shortLists = quietChannels();
    // Note 62 is held from the last row while its values fall from 0.5 to 0, which would give
    // rates of 10 with full lists. Entry 5 still exists in a bend list of 16, so the zeros show
    // that the length itself is checked.
    play (shortLists, 5, 62, { 0.0f, 0.0f, 0.0f, 0.0f });
    shortLists.bend.resize (16);
    live.updateChannelRates (shortLists, live.takeTimeStep (4300.0));
    expectRates (live.getChannelRates (5), {}, "short lists");
}

TEST (LoomworkLiveActivity, ALayerFlowsWithTheChannelsWhoseNotesItTakes)
{
    LoomworkLiveActivity live;
    auto a = quietChannels();
    // This first tick only sets the base values. 50 ms later channel 2 has bent by 0.1, a rate of
    // 2, and channel 3 has pressed by 0.2, a rate of 4. As they move different lines, the result
    // shows which channels a layer took.
    play (a, 2, 64, { 0.0f, 0.0f, 0.0f, 0.0f }, 100, 1);
    play (a, 3, 40, { 0.0f, 0.0f, 0.0f, 0.0f }, 30, 2);
    live.updateChannelRates (a, live.takeTimeStep (1000.0));
    play (a, 2, 64, { 0.1f, 0.0f, 0.0f, 0.0f }, 100, 1);
    play (a, 3, 40, { 0.0f, 0.2f, 0.0f, 0.0f }, 30, 2);
    live.updateChannelRates (a, live.takeTimeStep (1050.0));

    struct Case
    {
        const char* name;
        std::function<void (Snapshot::Layer&)> set;
        Rates rates;
    };

    // Each limit lies one step past a played note or velocity: keyLow 41 shuts out note 40, and
    // velocityHigh 99 shuts out velocity 100. Mask bit 1 matches the note channel 1 given to
    // channel 2, not the list entry, and bit 0 matches neither note.
    const Case cases[] = {
        { "takes both", [] (Snapshot::Layer&) {}, { 2, 4, 0, 0 } },
        { "keys from 41", [] (Snapshot::Layer& l) { l.keyLow = 41; }, { 2, 0, 0, 0 } },
        { "keys up to 63", [] (Snapshot::Layer& l) { l.keyHigh = 63; }, { 0, 4, 0, 0 } },
        { "velocities from 31", [] (Snapshot::Layer& l) { l.velocityLow = 31; }, { 2, 0, 0, 0 } },
        { "velocities up to 99", [] (Snapshot::Layer& l) { l.velocityHigh = 99; }, { 0, 4, 0, 0 } },
        { "channel setting 1 only", [] (Snapshot::Layer& l) { l.channelMask = 1 << 1; }, { 2, 0, 0, 0 } },
        { "channel setting 0 only", [] (Snapshot::Layer& l) { l.channelMask = 1; }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        Snapshot::Layer l;
        c.set (l);
        expectRates (live.layerRates (l, a), c.rates, c.name);
    }
}

TEST (LoomworkLiveActivity, CopiesPlayAndFlashOnlyOnANewNote)
{
    LoomworkLiveActivity live;
    Snapshot::Layer l;
    // The index names the stored list, which getCopyNotes (3) reads back at the end.
    l.index = 3;
    l.copyCount = 2;
    l.copyValues = { 60, 62 };

    struct Step
    {
        const char* name;
        std::vector<bool> lit;
        std::vector<int> values;
        bool playing, newNote;
    };

    // A copy counts as new when it goes from silent to lit, or when its value changes while lit,
    // as from 60 to 65. A copy without a flag in the list counts as silent, so the short list
    // stops copy 2 without a flash.
    const Step steps[] = {
        { "silent", { false, false }, { 60, 62 }, false, false },
        { "copy 1 starts", { true, false }, { 60, 62 }, true, true },
        { "copy 1 holds", { true, false }, { 60, 62 }, true, false },
        { "copy 2 joins", { true, true }, { 60, 62 }, true, true },
        { "copy 1 plays another note", { true, true }, { 65, 62 }, true, true },
        { "a short flag list", { true }, { 65, 62 }, true, false },
        { "all stop", {}, { 65, 62 }, false, false },
    };

    for (const auto& s : steps)
    {
        l.copyLit = s.lit;
        l.copyValues = s.values;
        const auto play = live.updateCopyNotes (l);
        EXPECT_EQ (play.playing, s.playing) << s.name;
        EXPECT_EQ (play.newNote, s.newNote) << s.name;
    }

    // More copies grow the stored list, new ones as silent
    l.copyCount = 4;
    l.copyLit = { false, false, false, true };
    l.copyValues = { 60, 62, 64, 67 };
    EXPECT_TRUE (live.updateCopyNotes (l).newNote);
    // Silent copies are stored as -1 whatever their value, so that lighting one later on the same
    // note counts as new again.
    EXPECT_EQ (live.getCopyNotes (3), (std::vector<int> { -1, -1, -1, 67 }));
}
} // namespace loomworkliveactivitytest
