#include "model/notes/types/NoteData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>

using namespace velmora::model;

namespace
{
NoteData chopped()
{
    NoteData n;
    n.hasChop = true;
    n.chop->slices = 8;
    n.chop->slicePositions = { 0.0, 0.5, 1.0 };
    return n;
}
} // namespace

// A plain note holds nothing on the heap for its rarely used members, and neither does its copy
TEST (NoteCompactMembers, APlainNoteAndItsCopyHoldNoRareMembers)
{
    const NoteData plain;
    const NoteData copy = plain;

    for (const NoteData* n : { &plain, &copy })
    {
        EXPECT_FALSE (n->chop.isHeld());
        EXPECT_TRUE (n->lfos.empty());
        EXPECT_TRUE (n->exprLayers.empty());
        EXPECT_EQ (n->chop->slices, 4);
        EXPECT_EQ (n->chop->rangeEnd, 1.0);
        EXPECT_EQ (n->getRatioExpr(), juce::String());
        EXPECT_EQ (std::strlen (n->ratioExpr), 0u);
    }

    EXPECT_EQ (plain, copy);
}

// Copies are deep: changing the copy's chop, LFOs, stops or ratio text leaves the original as it was
TEST (NoteCompactMembers, CopiesAreDeep)
{
    NoteData a = chopped();
    a.lfos.push_back (NoteLfo());
    a.colourStops = { ColourStop { 0.0f, 1u }, ColourStop { 0.5f, 2u }, ColourStop { 1.0f, 3u } };
    a.setRatioExpr ("3/2");

    NoteData b = a;
    EXPECT_EQ (a, b);

    b.chop->slices = 3;
    b.chop->slicePositions.push_back (0.75);
    b.lfos.clear();
    b.colourStops[1].colour = 9u;
    b.setRatioExpr ("5/4");

    EXPECT_EQ (a.chop->slices, 8);
    EXPECT_EQ (a.chop->slicePositions.size(), 3u);
    EXPECT_EQ (a.lfos.size(), 1u);
    EXPECT_EQ (a.colourStops[1].colour, 2u);
    EXPECT_EQ (a.getRatioExpr(), juce::String ("3/2"));
    EXPECT_NE (a, b);

    b = a;
    EXPECT_EQ (a, b);
}

// Setting a rare member back to its default lets its heap block go; equality still compares the values
TEST (NoteCompactMembers, TheDefaultLetsTheBlockGo)
{
    NoteData n = chopped();
    ASSERT_TRUE (n.chop.isHeld());

    n.chop = NoteChop();
    EXPECT_FALSE (n.chop.isHeld());

    // A block made by a non-const access but left at the default compares equal to no block
    NoteData touched;
    touched.chop->slices = 4;
    EXPECT_TRUE (touched.chop.isHeld());
    EXPECT_EQ (touched, NoteData());

    n.lfos = { NoteLfo() };
    n.lfos = std::vector<NoteLfo>();
    EXPECT_TRUE (n.lfos.empty());
    EXPECT_EQ (n.lfos, std::vector<NoteLfo>());

    n.setRatioExpr ("7/4");
    n.setRatioExpr ("");
    EXPECT_EQ (n.getRatioExpr(), juce::String());
    EXPECT_FALSE (n.ratioExpr.isHeld());
}

// The ratio text and the ratio value share one block, which goes only once both are empty again; each keeps its
// value while the other changes
TEST (NoteCompactMembers, TheRatioTextAndValueShareOneBlock)
{
    NoteData n;
    n.setRatioValue (0.0);
    EXPECT_FALSE (n.ratioExpr.isHeld());

    n.setRatioValue (1.5);
    n.setRatioExpr ("3/2");
    EXPECT_TRUE (n.ratioExpr.isHeld());

    n.setRatioExpr ("");
    EXPECT_TRUE (n.ratioExpr.isHeld());
    EXPECT_EQ (n.getRatioValue(), 1.5);
    EXPECT_EQ (std::strlen (n.ratioExpr), 0u);

    n.setRatioExpr ("(3/2)^2");
    n.setRatioValue (0.0);
    EXPECT_TRUE (n.ratioExpr.isHeld());
    EXPECT_EQ (n.getRatioExpr(), juce::String ("(3/2)^2"));

    const NoteData copy = n;
    n.setRatioExpr ("");
    EXPECT_FALSE (n.ratioExpr.isHeld());
    EXPECT_EQ (n, NoteData());
    EXPECT_EQ (copy.getRatioExpr(), juce::String ("(3/2)^2"));
    EXPECT_EQ (copy.getRatioValue(), 0.0);
}

// Each expression lane reads and writes its own hand-edited flag; any other lane number is pressure's
TEST (NoteCompactMembers, EachLaneHasItsOwnEditedFlag)
{
    for (const auto& [lane, pressure, slide, pan] :
         { std::tuple { 0, true, false, false }, std::tuple { 1, false, true, false },
           std::tuple { 2, false, false, true }, std::tuple { 3, true, false, false } })
    {
        NoteData n;
        n.setLaneEdited (lane, true);
        EXPECT_EQ (n.pressureEdited, pressure) << lane;
        EXPECT_EQ (n.slideEdited, slide) << lane;
        EXPECT_EQ (n.panEdited, pan) << lane;
        EXPECT_TRUE (n.isLaneEdited (lane)) << lane;

        n.setLaneEdited (lane, false);
        EXPECT_EQ (n, NoteData()) << lane;
    }
}

// Insert and erase work on a list that holds no vector yet, through the iterators it gives
TEST (NoteCompactMembers, InsertAndEraseOnAnEmptyList)
{
    NoteData n;
    n.colourStops.insert (n.colourStops.begin(), ColourStop { 0.25f, 7u });
    ASSERT_EQ (n.colourStops.size(), 1u);
    EXPECT_EQ (n.colourStops.front().colour, 7u);

    NoteData empty;
    EXPECT_EQ (empty.colourStops.erase (empty.colourStops.begin(), empty.colourStops.end()), empty.colourStops.end());
    EXPECT_TRUE (empty.colourStops.empty());

    n.colourStops.erase (n.colourStops.begin());
    EXPECT_TRUE (n.colourStops.empty());
}
