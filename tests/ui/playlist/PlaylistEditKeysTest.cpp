#include "engine/settings/AppSettings.h"
#include "model/arrangement/Arrangement.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace playlisteditkeystest
{
namespace
{
/** A playlist of one track whose clips the keys edit: 0..4 on row 0 and 2..6 on row 1 of pattern 1, and 8..12 on
    row 0 of pattern 2. */
struct PlaylistEditKeys : ::testing::Test
{
    PlaylistEditKeys()
    {
        arrangement.clear (4.0);
        arrangement.addPattern ("Two", 4.0);
        auto& track = arrangement.tracks.front();

        for (const auto& [pattern, start, row] : { std::tuple { 1, 0.0, 0 }, { 1, 2.0, 1 }, { 2, 8.0, 0 } })
        {
            auto& clip = arrangement.addClip (track, pattern, start, 4.0);
            clip.row = row;
            ids.push_back (clip.id);
        }

        view.setSource (&source);
        view.setArrangement (&arrangement);
        view.setSize (1000, 300);
        view.getCallbacks().onChanged = [this] { ++changes; };
        ClipClipboard::shared().clear();
    }

    ~PlaylistEditKeys() override { ClipClipboard::shared().clear(); }

    /** The clips as (start, length, row, pattern), in the track's order. */
    std::vector<std::tuple<double, double, int, int>> clips() const
    {
        std::vector<std::tuple<double, double, int, int>> out;

        for (const auto& clip : arrangement.tracks.front().clips)
            out.emplace_back (clip.start, clip.length, clip.row, clip.patternId);

        return out;
    }

    bool press (juce::KeyPress key, juce::Point<int> pointer = { -50, -50 })
    {
        return view.handleEditKey (key, pointer);
    }

    void select (std::set<int> selected) { view.getSelection().selectAll (selected); }

    static juce::KeyPress ctrl (char c) { return juce::KeyPress (c, juce::ModifierKeys::ctrlModifier, c); }

    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    std::vector<int> ids;
    int changes = 0;
};

using Clips = std::vector<std::tuple<double, double, int, int>>;
const Clips original { { 0.0, 4.0, 0, 1 }, { 2.0, 4.0, 1, 1 }, { 8.0, 4.0, 0, 2 } };
} // namespace

// Ctrl+D puts a copy of the selection right after it, its top row on the selection's top row: one undo step, and
// the copies are the new selection.
TEST_F (PlaylistEditKeys, DuplicatePastesTheSelectionAfterItsEnd)
{
    struct Case
    {
        const char* name;
        std::set<int> selected; ///< indices into ids
        Clips added;
    };

    const Case cases[] = {
        { "the pair on rows 0 and 1", { 0, 1 }, { { 6.0, 4.0, 0, 1 }, { 8.0, 4.0, 1, 1 } } },
        { "the lower clip alone keeps its row", { 1 }, { { 6.0, 4.0, 1, 1 } } },
        { "all three", { 0, 1, 2 }, { { 12.0, 4.0, 0, 1 }, { 14.0, 4.0, 1, 1 }, { 20.0, 4.0, 0, 2 } } },
    };

    for (const auto& c : cases)
    {
        std::set<int> selected;

        for (const int i : c.selected)
            selected.insert (ids[(size_t) i]);

        select (selected);
        const auto steps = arrangement.undoStack.size();
        changes = 0;

        EXPECT_TRUE (press (ctrl ('d'))) << c.name;

        auto expected = original;
        expected.insert (expected.end(), c.added.begin(), c.added.end());
        std::stable_sort (expected.begin(), expected.end(),
                          [] (const auto& a, const auto& b) { return std::get<0> (a) < std::get<0> (b); });
        EXPECT_EQ (clips(), expected) << c.name;
        EXPECT_EQ (arrangement.undoStack.size(), steps + 1) << c.name;
        EXPECT_EQ (changes, 1) << c.name;
        EXPECT_EQ (view.getSelection().getSelectedIds().size(), c.added.size()) << c.name;
        EXPECT_EQ (view.getSelection().getSelectedIds().count (ids[0]), 0u) << c.name;

        ASSERT_TRUE (arrangement.undo()) << c.name;
        EXPECT_EQ (clips(), original) << c.name << ": one undo takes the whole duplicate back";
    }

    select ({});
    EXPECT_FALSE (press (ctrl ('d'))) << "nothing selected: the roll gets the key";
    EXPECT_EQ (clips(), original);
}

// Ctrl+V pastes under the pointer over the tracks (snapped, on the row there); elsewhere at the playhead on row 0,
// and at beat 0 when there is no playhead.
TEST_F (PlaylistEditKeys, PastePlacesTheClipboardAtThePointerOrThePlayhead)
{
    EXPECT_FALSE (press (ctrl ('v'))) << "an empty clipboard: the roll gets the key";

    select ({ ids[2] });
    ASSERT_TRUE (press (ctrl ('c')));
    ASSERT_EQ (ClipClipboard::shared().getClips().size(), 1u);

    const int listRight = view.getViewport().getListWidth();
    const int trackX = (int) view.beatToX (21.3);
    const double snapped = view.snapToGrid (view.xToBeat (trackX), juce::ModifierKeys::ctrlModifier);
    ASSERT_GE (snapped, 16.0);

    struct Case
    {
        const char* name;
        double playhead;
        juce::Point<int> pointer;
        double beat;
        int row;
    };

    const Case cases[] = {
        { "over the ruler: at the playhead", 12.0, { trackX, 10 }, 12.0, 0 },
        { "over the ruler without a playhead: at 0", -1.0, { trackX, 10 }, 0.0, 0 },
        { "over the tracks: under the pointer, snapped, on its row", 12.0, { trackX, 24 + 40 + 20 }, snapped, 1 },
        { "over the patterns list: at the playhead on the pointer's row",
          4.0,
          { listRight - 10, 24 + 40 + 20 },
          4.0,
          1 },
        { "outside the view: at the playhead on row 0", 12.0, { 500, 400 }, 12.0, 0 },
    };

    for (const auto& c : cases)
    {
        view.setPlayheadBeat (c.playhead);
        const auto steps = arrangement.undoStack.size();

        EXPECT_TRUE (press (ctrl ('v'), c.pointer)) << c.name;

        ASSERT_EQ (view.getSelection().getSelectedIds().size(), 1u) << c.name;
        const auto* pasted = clipops::findClip (arrangement, view.getSelection().getPrimaryClipId());
        ASSERT_NE (pasted, nullptr) << c.name;
        EXPECT_DOUBLE_EQ (pasted->start, c.beat) << c.name;
        EXPECT_EQ (pasted->row, c.row) << c.name;
        EXPECT_EQ (pasted->patternId, 2) << c.name;
        EXPECT_EQ (arrangement.undoStack.size(), steps + 1) << c.name;

        ASSERT_TRUE (arrangement.undo());
        EXPECT_EQ (clips(), original) << c.name;
    }
}

// Delete and Backspace remove the selected clips and the primary clip as one undo step, leaving their ghosts; with
// nothing selected the key is swallowed and nothing changes, no undo step either.
TEST_F (PlaylistEditKeys, DeleteRemovesTheSelectionAsOneStep)
{
    getAppSettings().setBool ("deleteAnimation", true, false);

    const auto steps = arrangement.undoStack.size();
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (clips(), original);
    EXPECT_EQ (arrangement.undoStack.size(), steps);
    EXPECT_EQ (changes, 0);

    // A selection of clips that are gone is cleared, with no step
    select ({ 999 });
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_TRUE (view.getSelection().isEmpty());
    EXPECT_EQ (arrangement.undoStack.size(), steps);
    EXPECT_EQ (changes, 0);

    // Painted, so that the ghosts find the clips' areas
    juce::Image image (juce::Image::ARGB, 1000, 300, true);
    juce::Graphics g (image);
    view.paintEntireComponent (g, false);
    ASSERT_EQ (view.getClipHitList().size(), 3u);

    select ({ ids[0] });
    view.getSelection().setPrimaryClipId (ids[2]);
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (clips(), (Clips { { 2.0, 4.0, 1, 1 } }));
    EXPECT_TRUE (view.getSelection().isEmpty());
    EXPECT_EQ (arrangement.undoStack.size(), steps + 1);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (view.getClipEditor().getGhosts().getGhosts().size(), 2u);

    ASSERT_TRUE (arrangement.undo());
    EXPECT_EQ (clips(), original);

    // With Shift, Ctrl or Alt Delete is not the playlist's
    select ({ ids[0] });
    for (const auto mods :
         { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier, juce::ModifierKeys::ctrlModifier })
        EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::deleteKey, mods, 0))) << mods;

    EXPECT_EQ (clips(), original);
}

// Ctrl+C needs a selection; the clipboard then holds the selected clips and the primary clip, and the arrangement
// is untouched. The keys are read by their key code, whatever character the system types with Ctrl.
TEST_F (PlaylistEditKeys, CopyNeedsASelection)
{
    EXPECT_FALSE (press (ctrl ('c')));
    EXPECT_TRUE (ClipClipboard::shared().isEmpty());

    select ({ ids[0] });
    view.getSelection().setPrimaryClipId (ids[1]);
    EXPECT_TRUE (press (ctrl ('C')));
    EXPECT_EQ (ClipClipboard::shared().getClips().size(), 2u);
    EXPECT_EQ (clips(), original);
    EXPECT_TRUE (arrangement.undoStack.empty());

    // As X11 delivers Ctrl+C and Ctrl+A: the letter's key code with a control character as the text
    ClipClipboard::shared().clear();
    EXPECT_TRUE (press (juce::KeyPress ('C', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 3)));
    EXPECT_EQ (ClipClipboard::shared().getClips().size(), 2u);
    EXPECT_TRUE (press (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 1)));
    EXPECT_EQ (view.getSelection().getSelectedIds().size(), 3u);
}
} // namespace playlisteditkeystest
