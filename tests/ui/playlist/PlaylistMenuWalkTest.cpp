#include "model/arrangement/ArrangementClipOperations.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace
{
/** A playlist with two patterns: the first (bound to the roll's notes, one clip) and "Bass" (two clips), and a
    trigger pattern with one trigger clip, painted once. Every outward call the view makes is counted.
*/
struct WalkPlaylist
{
    WalkPlaylist()
    {
        arrangement.clear (4.0);
        arrangement.findPattern (1)->bindTo (mainSequence);
        view.setSource (&source);
        view.setArrangement (&arrangement);
        view.setSize (1000, 300);
        view.getCallbacks().getOpenPatternId = [this] { return openPattern; };
        view.getCallbacks().onOpenPattern = [this] (int id)
        {
            openPattern = id;
            ++outwardCalls;
        };
        view.getCallbacks().onPlayPatternFrom = [this] (int, double, double) { ++outwardCalls; };
        view.getCallbacks().onShowToast = [this] (const juce::String&, const juce::String&) { ++outwardCalls; };
        view.getCallbacks().fillTriggerConfig = [] (TriggerConfiguration&) { return false; };

        bass = arrangement.addPattern ("Bass", 4.0).id;
        auto& track = arrangement.tracks.front();
        firstClip = arrangement.addClip (track, 1, 0.0, 4.0).id;
        bassClip = arrangement.addClip (track, bass, 4.0, 4.0).id;
        arrangement.addClip (track, bass, 8.0, 4.0);

        auto& triggers = arrangement.addPattern ("Triggers", 4.0);
        triggers.isTrigger = true;
        auto& trigger = arrangement.addClip (track, triggers.id, 12.0, 4.0);
        trigger.kind = PlaylistClip::triggerClip;
        triggerClip = trigger.id;

        arrangement.changed = false;

        // A menu opens on a painted row or clip: the rename field goes where it was painted
        view.setVisible (true);
        view.createComponentSnapshot (view.getLocalBounds());
    }

    /** True when the pick left an undo step, opened a pattern or the rename field, played, or told the user. */
    bool answered() { return ! arrangement.undoStack.empty() || outwardCalls > 0 || view.getRenameEditor().isOpen(); }

    NoteSequence mainSequence;
    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    int openPattern = 1;
    int outwardCalls = 0;
    int bass = 0, firstClip = 0, bassClip = 0, triggerClip = 0;
};

struct WalkedMenu
{
    const char* name;
    std::function<PlaylistMenuModel (WalkPlaylist&)> build;
    std::function<void (WalkPlaylist&, int id)> pick;
};

void collectWalkItems (const std::vector<PlaylistMenuEntry>& entries, std::vector<const PlaylistMenuEntry*>& out)
{
    for (const auto& entry : entries)
    {
        if (! entry.subItems.empty())
            collectWalkItems (entry.subItems, out);
        else if (entry.id > 0)
            out.push_back (&entry);
    }
}
} // namespace

// Each enabled item of each playlist menu, picked on a fresh playlist, changes the arrangement (with its undo step),
// opens a pattern or a rename, plays, or shows a message. A ticked choice (the current channel, colour or state) is
// left out: picking it keeps what is chosen.
TEST (PlaylistMenuWalk, EveryEnabledItemAnswers)
{
    const WalkedMenu menus[] = {
        { "empty lane", [] (WalkPlaylist& p) { return p.view.buildNewPatternMenu(); },
          [] (WalkPlaylist& p, int id) { p.view.newPatternMenuResult (id); } },
        { "first pattern", [] (WalkPlaylist& p) { return p.view.buildPatternMenu (1); },
          [] (WalkPlaylist& p, int id) { p.view.patternMenuResult (1, id); } },
        { "Bass pattern", [] (WalkPlaylist& p) { return p.view.buildPatternMenu (p.bass); },
          [] (WalkPlaylist& p, int id) { p.view.patternMenuResult (p.bass, id); } },
        { "clip of the first pattern", [] (WalkPlaylist& p) { return p.view.buildClipMenu (p.firstClip); },
          [] (WalkPlaylist& p, int id) { p.view.clipMenuResult (p.firstClip, 1.0, id); } },
        { "Bass clip", [] (WalkPlaylist& p) { return p.view.buildClipMenu (p.bassClip); },
          [] (WalkPlaylist& p, int id) { p.view.clipMenuResult (p.bassClip, 5.0, id); } },
        { "trigger clip", [] (WalkPlaylist& p) { return p.view.buildClipMenu (p.triggerClip); },
          [] (WalkPlaylist& p, int id) { p.view.clipMenuResult (p.triggerClip, 13.0, id); } },
    };

    int walked = 0, disabled = 0;

    for (const auto& menu : menus)
    {
        WalkPlaylist built;
        const auto model = menu.build (built);
        std::vector<const PlaylistMenuEntry*> items;
        collectWalkItems (model.entries, items);
        EXPECT_FALSE (items.empty()) << menu.name;

        for (const auto* item : items)
        {
            if (! item->enabled)
            {
                ++disabled;
                continue;
            }

            if (item->ticked)
                continue;

            auto fresh = std::make_unique<WalkPlaylist>();
            menu.pick (*fresh, item->id);
            EXPECT_TRUE (fresh->answered())
                << menu.name << " menu, item " << item->id << " \"" << item->label << "\" did nothing";
            ++walked;
        }
    }

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 40);
    EXPECT_GE (disabled, 1) << "the first pattern's Delete says why it stays";
}

// The disabled items say why in their label.
TEST (PlaylistMenuWalk, DisabledItemsGiveTheirReason)
{
    WalkPlaylist p;
    const auto first = p.view.buildPatternMenu (1);
    ASSERT_NE (first.find (3), nullptr);
    EXPECT_FALSE (first.find (3)->enabled);
    EXPECT_TRUE (first.find (3)->label.contains ("("));

    const auto single = p.view.buildClipMenu (p.firstClip);
    ASSERT_NE (single.find (3), nullptr);
    EXPECT_FALSE (single.find (3)->enabled) << "Make Unique on the only clip of its pattern";
}
