/*
 * Checks that erasing, pasting, moving copies and cutting keep the arrangement, the selection and
 * the undo stack in step. The fixture puts three clips on the first track and makes up their
 * painted areas, so no view is needed. For a drag, the test calls takeEditSnapshot, makes the
 * edits, then commitEditSnapshot, which folds them into one undo step; pasteClips records its own
 * step. The settings and the clipboard are shared beyond the fixture, so a test that changes them
 * affects later ones.
 */
#include "ui/playlist/PlaylistClipEditor.h"
#include "engine/settings/AppSettings.h"
#include "ui/playlist/PlaylistArrangementSource.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct ClipEditor : ::testing::Test
{
    ClipEditor()
    {
        arrangement.clear (4.0);
        auto& track = arrangement.tracks.front();

        for (int i = 0; i < 3; ++i)
        {
            ids.push_back (arrangement.addClip (track, 1, 4.0 * i, 4).id);
            // The areas lie side by side: x 200 to 280, 280 to 360 and 360 to 440, from y 30 to
            // 61. A press at y = 40 therefore hits a clip by its x alone.
            hits.push_back ({ ids.back(), 0, 200.0f + 80.0f * (float) i, 30, 80, 31 });
        }

        editor.setArrangement (&arrangement);
        editor.onChanged = [this] { ++changes; };
    }

    bool erase (float x)
    {
        return editor.eraseClipAt ({ x, 40 }, hits, selection, source,
                                   [] (const PlaylistClipInfo&) { return juce::Colours::blue; });
    }

    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistClipEditor editor;
    PlaylistSelection selection;
    std::vector<ClipHitRect> hits;
    std::vector<int> ids;
    int changes = 0;
};
} // namespace

TEST_F (ClipEditor, AnEraseDragIsOneUndoStepAndLeavesGhosts)
{
    getAppSettings().setBool ("deleteAnimation", true, false);
    selection.selectAll ({ ids[0], ids[1] });
    selection.setPrimaryClipId (ids[1]);

    editor.takeEditSnapshot();
    EXPECT_TRUE (erase (300)); // the second clip
    EXPECT_TRUE (erase (220)); // the first
    // The same point hit a clip before. Erasing must also drop the entry from hits, or a drag that
    // stays in place would find a clip that no longer exists.
    EXPECT_FALSE (erase (300)) << "its area went with it";
    EXPECT_FALSE (erase (100));
    EXPECT_TRUE (editor.commitEditSnapshot());

    EXPECT_EQ (arrangement.undoStack.size(), 1u);
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 1u);
    EXPECT_TRUE (selection.isEmpty());
    EXPECT_EQ (hits.size(), 1u);

    EXPECT_EQ (editor.getGhosts().getGhosts().size(), 2u);

    ASSERT_TRUE (arrangement.undo());
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 3u);
}

TEST_F (ClipEditor, WithTheAnimationOffAnEraseLeavesNoGhost)
{
    getAppSettings().setBool ("deleteAnimation", false, false);
    EXPECT_TRUE (erase (300));
    EXPECT_TRUE (editor.getGhosts().getGhosts().empty());
    EXPECT_FALSE (editor.getGhosts().isRunning());
    // Puts the shared setting back for later tests. The checks above are EXPECT, not ASSERT, so
    // this line runs even when one of them fails.
    getAppSettings().setBool ("deleteAnimation", true, false);
}

TEST_F (ClipEditor, PasteSelectsThePastedClips)
{
    selection.selectAll ({ ids[1] });
    // The primary clip is left out of the selected set on purpose: copying takes both, hence two
    // clips in the clipboard.
    selection.setPrimaryClipId (ids[2]);
    editor.copySelectedClips (selection);
    ASSERT_EQ (ClipClipboard::shared().getClips().size(), 2u);

    EXPECT_TRUE (editor.pasteClips (16, 0, selection));
    EXPECT_EQ (selection.getSelectedIds(), (std::set<int> { ids[2] + 1, ids[2] + 2 }));
    EXPECT_EQ (selection.getPrimaryClipId(), ids[2] + 1);
    EXPECT_EQ (arrangement.undoStack.size(), 1u);
    EXPECT_EQ (changes, 1);

    ClipClipboard::shared().clear();
    EXPECT_FALSE (editor.pasteClips (16, 0, selection));
    EXPECT_EQ (selection.getPrimaryClipId(), ids[2] + 1) << "an empty clipboard changes nothing";
    EXPECT_EQ (arrangement.undoStack.size(), 1u);
}

TEST_F (ClipEditor, DuplicatingMoveSelectsTheCopiesWithTheAnchorsCopyPrimary)
{
    selection.selectAll ({ ids[0], ids[2] });
    selection.setPrimaryClipId (ids[2]);
    editor.takeEditSnapshot();
    const auto move = editor.beginClipMove (ids[2], true, selection);
    ASSERT_EQ (move.copies.size(), 2u);
    EXPECT_EQ (selection.getSelectedIds(), (std::set<int> (move.copies.begin(), move.copies.end())));
    EXPECT_EQ (selection.getPrimaryClipId(), move.anchorClipId);
    EXPECT_NE (move.anchorClipId, ids[2]);
    EXPECT_EQ (changes, 1);

    // Plays the part of the drag: starts are counted from entry.start, so repeating a step would
    // not add up the offset.
    for (const auto& entry : move.entries)
        clipops::findClip (arrangement, entry.clipId)->start = entry.start + 16;

    EXPECT_TRUE (editor.commitEditSnapshot());
    EXPECT_EQ (arrangement.undoStack.size(), 1u);
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 5u);
}

TEST_F (ClipEditor, CutClearsTheSelection)
{
    selection.selectAll ({ ids[0] });
    editor.takeEditSnapshot();
    // Beat 6 lies only in the second clip, 4 to 8, so three clips become four. The selected first
    // clip is not cut, yet the selection is cleared.
    editor.cutClipsAt (6, 0, 0, clipops::CutMode::split, selection);
    EXPECT_TRUE (selection.isEmpty());
    EXPECT_TRUE (editor.commitEditSnapshot());
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 4u);
}
