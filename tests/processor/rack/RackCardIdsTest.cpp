/*
 * Pins how rack card ids and graph node ids turn into numbers and back. One table runs each sample
 * id through six parsers, so an id that a parser does not serve is checked along with those it
 * does. The later tests cover output node ids in both directions, the step from a card to its
 * graph node, the id builders and the note names.
 */
#include "processor/rack/page/RackCardIds.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack;

TEST (RackCardIds, ParsersReadTheNumbersOfEachIdForm)
{
    struct Case
    {
        const char* id;
        int cardIndex, suffix, suffixOrNone, port, bus, chain;
    };

    // An id of another kind gives -1, except from parseIdSuffix, which gives 0: "U2" reads 0 there
    // but -1 from parseIdSuffixOrNone. The last column shifts buses by 100, so "B16_2" gives 16 +
    // 100 = 116 while "X1" stays 1. A letter without digits reads as 0, and a number too long for
    // an int stops at the largest int.
    const Case cases[] = {
        { "L3", 3, 0, -1, -1, -1, -1 },   { "U2", 2, 0, -1, -1, -1, -1 },
        { "U2_5", 2, 5, 5, -1, -1, -1 },  { "X1_0", 1, 0, 0, 0, -1, 1 },
        { "X1", 1, 0, -1, 0, -1, 1 },     { "K0_4", 0, 4, 4, -1, -1, -1 },
        { "B0_1", -1, 1, 1, 1, 0, 100 },  { "B16_2", -1, 2, 2, 2, 16, 116 },
        { "in", -1, 0, -1, -1, -1, -1 },  { "ret", -1, 0, -1, -1, -1, -1 },
        { "G4", -1, 0, -1, -1, -1, -1 },  { "Z2", -1, 0, -1, -1, -1, -1 },
        { "M1", -1, 0, -1, -1, -1, -1 },  { "L", 0, 0, -1, -1, -1, -1 },
        { "L-2", -2, 0, -1, -1, -1, -1 }, { "L99999999999999", std::numeric_limits<int>::max(), 0, -1, -1, -1, -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (parseCardIndex (c.id), c.cardIndex) << c.id;
        EXPECT_EQ (parseIdSuffix (c.id), c.suffix) << c.id;
        EXPECT_EQ (parseIdSuffixOrNone (c.id), c.suffixOrNone) << c.id;
        EXPECT_EQ (parseCardPortIndex (c.id), c.port) << c.id;
        EXPECT_EQ (parseBusCardIndex (c.id), c.bus) << c.id;
        EXPECT_EQ (parseOutputOrBusIndex (c.id), c.chain) << c.id;
    }

    EXPECT_TRUE (isCurveOrMathCardId ("Q2_3"));
    EXPECT_FALSE (isCurveOrMathCardId ("q2"));
    EXPECT_TRUE (isOutputNodeId ("out_p3"));
    EXPECT_FALSE (isOutputNodeId ("outx"));
}

TEST (RackCardIds, OutputNodeIdsRoundTripWithinTheirRanges)
{
    EXPECT_EQ (outputNodeId (0, 3), "out_midi3");
    EXPECT_EQ (outputNodeId (-1, 0), "out_each");
    EXPECT_EQ (outputNodeId (4, 0), "out_p4");
    EXPECT_EQ (outputNodeId (0, 0), "out");

    // Numbers outside the range are clamped, not refused: midi numbers to 1 to 16, pairs to 0 to
    // 15.
    EXPECT_EQ (parseOutputNodeId ("out_midi0"), std::make_pair (0, 1));
    EXPECT_EQ (parseOutputNodeId ("out_midi40"), std::make_pair (0, 16));
    EXPECT_EQ (parseOutputNodeId ("out_p20"), std::make_pair (15, 0));
    EXPECT_EQ (parseOutputNodeId ("out_p-3"), std::make_pair (0, 0));
    EXPECT_EQ (parseOutputNodeId ("out_each"), std::make_pair (-1, 0));
    EXPECT_EQ (parseOutputNodeId ("out"), std::make_pair (0, 0));

    for (int pair = -1; pair <= 15; ++pair)
        EXPECT_EQ (parseOutputNodeId (outputNodeId (pair, 0)).first, pair);
}

TEST (RackCardIds, CardsNameTheGraphNodeBehindThem)
{
    // Bus 16 has no graph node, bus 0 is plain "out", and "X5_1" leads to the layer that carries
    // the effect, "L5".
    EXPECT_EQ (graphNodeIdForCard ("B16_0"), "");
    EXPECT_EQ (graphNodeIdForCard ("B0_2"), "out");
    EXPECT_EQ (graphNodeIdForCard ("B3_0"), "out_p3");
    EXPECT_EQ (graphNodeIdForCard ("X5_1"), "L5");
    EXPECT_EQ (graphNodeIdForCard ("T2"), "L2");
    EXPECT_EQ (graphNodeIdForCard ("G7"), "G7");
    EXPECT_EQ (graphNodeIdForCard ("out_midi2"), "out_midi2");
    EXPECT_EQ (graphNodeIdForCard ("in"), "");

    EXPECT_EQ (layerEffectCardId (2, 1), "X2_1");
    EXPECT_EQ (busEffectCardId (16, 0), "B16_0");
    EXPECT_EQ (stripModulePrefix ("def3/n7"), "n7");
    EXPECT_EQ (stripModulePrefix ("L3"), "");
}

TEST (RackCardIds, NoteNamesIgnoreTheMiddleCSetting)
{
    EXPECT_EQ (rackNoteName (-1), "");
    EXPECT_EQ (rackNoteName (0), "C-1");
    EXPECT_EQ (rackNoteName (60), "C4");
    EXPECT_EQ (rackNoteName (127), "G9");
}
