/*
 * Checks the card that tunes notes by ratios from one another, and the function that proposes its
 * rows. The card is given rows, lets each pick a root row and a ratio, and hands its edits to a
 * callback once; the cases set its fields and call their callbacks directly, without a message
 * loop. The row cases go a step earlier: from notes, chosen ids and a root lookup to rows,
 * including links that must be left alone.
 */
#include "ui/tuning/TuneFromPanel.h"
#include "ui/tuning/TuneFromRows.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
const juce::String cent = juce::String::fromUTF8 ("\xc2\xa2");

// Three rows with C4 as the root. The fourth value is the index of the root's row, not a note id,
// and -1 marks a row that is a root itself.
std::vector<TuneFromPanel::Row> chord()
{
    return { { 11, "C4", 60.0, -1, {} }, { 12, "E4", 64.0, 0, "5/4" }, { 13, "G4", 67.0, 0, "3/2" } };
}

// setText is told not to notify, and the field's callback is then called by hand. The card has
// thus taken the text in when this returns.
void type (TuneFromPanel& card, int row, const juce::String& text)
{
    card.getRatioField (row).setText (text, false);
    card.getRatioField (row).onTextChange();
}
} // namespace

TEST (TuneFromPanel, CentsColumn)
{
    TuneFromPanel card (chord());
    // An expression shows its cents and its value: as a decimal when it is irrational, like
    // 2^(1/3), or as one fraction, like (6/5)^5 = 7776/3125 with 5 * 315.64 = 1578.2 cents. A
    // plain fraction would only repeat itself, so it shows cents alone.
    const std::pair<const char*, juce::String> cases[] = {
        { "2^(1/3)", "400.0" + cent + "  = 1.259921" },
        { "(6/5)^5", "1578.2" + cent + "  = 7776/3125" },
        { "6/5", "315.6" + cent },
        { "abc", "not a ratio" },
    };

    for (const auto& [typed, shown] : cases)
    {
        type (card, 1, typed);
        EXPECT_EQ (card.centsText (1), shown) << typed;
    }

    // Row 0 has no root row, so it shows a word where the others show cents.
    EXPECT_EQ (card.centsText (0), "root");
}

// Apply is blocked while a ratio can't be read, and afterwards works a single time.
TEST (TuneFromPanel, ApplyBuildsOneEditPerRowOnce)
{
    TuneFromPanel card (chord());
    std::vector<std::vector<jilink::Edit>> applied;
    int cancels = 0;
    // Keeps each call's edits as a batch of its own, so the number of batches is the number of
    // times Apply got through.
    card.onApply = [&] (std::vector<jilink::Edit> edits) { applied.push_back (std::move (edits)); };
    card.onCancel = [&] { ++cancels; };

    type (card, 2, "abc");
    EXPECT_FALSE (card.allRatiosValid());
    card.apply();
    card.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (applied.empty()) << "an unreadable ratio blocks Apply and Return";

    // The product is 168/112, which reduces to 3/2; the edits below expect that fraction together
    // with the typed text.
    type (card, 2, "(8/7)*(21/16)");
    EXPECT_TRUE (card.allRatiosValid());
    // The first call finishes the card. The second call and the Escape after it must have no
    // effect, so one batch and no cancel are expected.
    card.apply();
    card.apply();
    card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ (cancels, 0);

    const auto& edits = applied[0];
    ASSERT_EQ (edits.size(), 3u);
    // Edits speak of notes by id: a row's root index 0 becomes id 11 here, and the root row itself
    // keeps -1.
    EXPECT_EQ (edits[0].noteId, 11);
    EXPECT_EQ (edits[0].fromId, -1);
    EXPECT_EQ (edits[1].fromId, 11);
    EXPECT_EQ (edits[1].num, 5);
    EXPECT_EQ (edits[1].den, 4);
    // Text is kept only for an expression; for 5/4 the two numbers already say everything.
    EXPECT_TRUE (edits[1].text.isEmpty());
    EXPECT_EQ (edits[2].num, 3);
    EXPECT_EQ (edits[2].den, 2);
    EXPECT_EQ (edits[2].text, "(8/7)*(21/16)");
}

TEST (TuneFromPanel, EscapeCancelsEvenWithBadRatios)
{
    TuneFromPanel card (chord());
    int cancels = 0;
    card.onCancel = [&] { ++cancels; };
    type (card, 1, "abc");
    card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // A text field with the focus handles Escape itself, so it has its own way to the card. Both
    // ways are tried, and the card cancels once.
    card.getRatioField (1).onEscapeKey();
    EXPECT_EQ (cancels, 1);
}

TEST (TuneFromPanel, ChoosingARootProposesARatio)
{
    auto rows = chord();
    // Makes roots of both upper rows, one with no text and one with 7/4, to compare what a newly
    // chosen root does to each.
    rows[1].fromRow = -1, rows[1].ratioText = {};
    rows[2].fromRow = -1, rows[2].ratioText = "7/4";
    TuneFromPanel card (rows);
    auto& box = card.getFromBox (1);
    // Item ids start at 1 because a JUCE combo box uses 0 for no selection. Id 1 is the root item,
    // and id 2 is row 0.
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getNumItems(), 3) << "the root item and the two other rows";
    box.setSelectedId (2, juce::dontSendNotification);
    box.onChange();
    EXPECT_EQ (card.getRows()[1].fromRow, 0);
    // E4 lies four semitones above C4, for which the card proposes 5/4.
    EXPECT_EQ (card.getRatioField (1).getText(), "5/4");

    card.getFromBox (2).setSelectedId (2, juce::dontSendNotification);
    card.getFromBox (2).onChange();
    EXPECT_EQ (card.getRatioField (2).getText(), "7/4") << "a row with text keeps it";
}

TEST (TuneFromPanel, LayoutAtScaleOne)
{
    TuneFromPanel card (chord());
    card.setSize (900, 600);
    EXPECT_EQ (card.getRowHeight(), 32);
    EXPECT_EQ (card.getListHeight(), 96);
    // The card is 520 wide and centred, so x is (900 - 520) / 2 = 190. Its top takes 45 % of the
    // spare height: (600 - 270) * 0.45 = 148.5.
    EXPECT_EQ (card.getCardBounds(), juce::Rectangle<float> (190.0f, (600.0f - 270.0f) * 0.45f, 520.0f, 270.0f));
    const auto apply = card.getApplyButtonBounds();
    EXPECT_FLOAT_EQ (apply.getRight(), 710.0f - 18.0f);
    EXPECT_FLOAT_EQ (card.getCancelButtonBounds().getX(), apply.getX() - 96.0f);

    const auto cols = card.getList().getColumnPositions();
    // Columns are measured from the list's left edge; the list is the card's 520 less 18 on either
    // side, 484.
    EXPECT_FLOAT_EQ (cols[1], 0.2f * 484.0f);
    // Row 1 starts at 32 inside the list, and the field sits 3 below that.
    EXPECT_EQ (card.getRatioField (1).getY(), 32 + 3);

    TuneFromPanel empty;
    empty.setSize (300, 200);
    EXPECT_EQ (empty.getListHeight(), 32) << "at least one row high";
}

namespace
{
// A note without a link to a root; a case that needs one sets ratioFrom and ratioExpr afterwards.
TuneFromNote plain (int id, double start, double end, double pitch) { return { id, start, end, pitch, 0, 1, 1, {} }; }

// Puts an r before the pitch when it is told that the note has a root, so a row's name shows which
// flag was passed.
juce::String nameOf (double pitch, bool hasRoot) { return (hasRoot ? "r" : "") + juce::String (pitch, 2); }
} // namespace

TEST (TuneFromRows, ProposalsLinksAndRoots)
{
    // The lookup takes a note's id and returns the id of its root, with -1 for none.
    const auto noRoots = [] (int) { return -1; };

    // a chord of plain notes: the lowest note is the root of the others
    const std::vector<TuneFromNote> chordNotes { plain (3, 0, 1, 67), plain (1, 0, 1, 60), plain (2, 0, 1, 64) };
    // The notes come in the order 67, 60, 64, while the rows are expected from the lowest up, so
    // the root is row 0.
    auto made = makeTuneFromRows (chordNotes, { 1, 2, 3 }, noRoots, nameOf);
    ASSERT_EQ (made.rows.size(), 3u);
    EXPECT_EQ (made.rows[0].noteId, 1);
    EXPECT_EQ (made.rows[0].fromRow, -1);
    EXPECT_EQ (made.rows[1].fromRow, 0);
    EXPECT_EQ (made.rows[1].ratioText, "5/4");
    EXPECT_EQ (made.rows[2].ratioText, "3/2");
    EXPECT_EQ (made.rows[1].name, "64.00");

    // a melody: each note from the one that started last before it
    const std::vector<TuneFromNote> melody { plain (1, 0, 1, 60), plain (2, 1, 2, 62) };
    made = makeTuneFromRows (melody, { 1, 2 }, noRoots, nameOf);
    EXPECT_EQ (made.rows[1].fromRow, 0);
    EXPECT_EQ (made.rows[1].ratioText, "9/8");

    // a note alone is a root; ids that name no note give no rows
    EXPECT_EQ (makeTuneFromRows (melody, { 1 }, noRoots, nameOf).rows[0].fromRow, -1);
    EXPECT_TRUE (makeTuneFromRows (melody, { 9 }, noRoots, nameOf).rows.empty());

    // a linked note brings its root in; a link whose root is not listed is kept as it is
    auto linked = melody;
    linked[1].ratioFrom = 7, linked[1].ratioExpr = "(3/2)^2";
    made = makeTuneFromRows (
        linked, { 2 }, [] (int id) { return id == 2 ? 1 : -1; }, nameOf);
    // Only note 2 was asked for, but a ratio needs its root in the list, so note 1 joins as row 0.
    // The lookup names that root: ratioFrom holds 7 here, and the row still points at note 1.
    ASSERT_EQ (made.rows.size(), 2u);
    EXPECT_EQ (made.rows[1].fromRow, 0);
    EXPECT_EQ (made.rows[1].ratioText, "(3/2)^2");
    EXPECT_EQ (made.rows[1].name, "r62.00");
    made = makeTuneFromRows (
        linked, { 2 }, [] (int id) { return id == 2 ? 99 : -1; }, nameOf);
    // The lookup names note 99, which isn't among the notes. Note 2 then shows as a root, and its
    // id is remembered so that applying the card doesn't overwrite its link.
    EXPECT_EQ (made.keptLinks, std::set<int> { 2 });
    EXPECT_EQ (made.rows[0].fromRow, -1);

    std::vector<jilink::Edit> edits (2);
    edits[0].noteId = 2, edits[1].noteId = 1;
    // The edit for note 2 is dropped and the one for note 1 stays.
    EXPECT_EQ (withoutKeptLinks (edits, made.keptLinks).size(), 1u);
}

TEST (TuneFromRows, ThirtyNotesShowTheFirst24)
{
    std::vector<TuneFromNote> notes;
    std::set<int> ids;

    // Each note starts where the one before ends, and pitches repeat after 12. Every id is chosen,
    // so the row limit alone can shorten the result.
    for (int i = 0; i < 30; ++i)
        notes.push_back (plain (i + 1, i, i + 1, 60 + (i % 12))), ids.insert (i + 1);

    const auto made = makeTuneFromRows (
        notes, ids, [] (int) { return -1; }, nameOf);
    EXPECT_EQ (made.rows.size(), 24u);
    // The flag tells a caller that the rows don't cover all the chosen notes.
    EXPECT_TRUE (made.truncated);
}
