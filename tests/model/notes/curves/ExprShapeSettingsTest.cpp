/*
 * Checks how expression settings become layers and how the preset lookups answer an index or a
 * length. The layer tests start from the default settings, change a few fields and hand them to
 * makeExprLayer with a range, a group, a rendered length and a part range. The lookup tests
 * compare plain return values and share no state.
 */
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"

#include <gtest/gtest.h>

using namespace velmora::model;

TEST (ExprShapeSettings, LayerRecordsTheSettings)
{
    auto settings = makeDefaultExprSettings();
    settings.target = 1;
    settings.combine = 1;
    settings.cycles = 3.0;
    settings.byOrder = true;

    const auto layer = makeExprLayer (settings, { 0.0, 1.0 }, 0, 0.0, { 0.0, 1.0 });
    EXPECT_EQ (layer.group, 0);
    EXPECT_EQ (layer.target, 1);
    EXPECT_EQ (layer.combine, 1);
    EXPECT_EQ (layer.cycles, 3.0);
    EXPECT_TRUE (layer.byOrder);
    // Shape and depth envelope were not set above, so these two lines pin the defaults: preset 1
    // and a flat envelope.
    EXPECT_EQ (layer.shape, makeExprPresetShape (1));
    EXPECT_EQ (layer.depthEnv, makeFlatShapePoints());
    EXPECT_EQ (layer.renderedLength, 0.0);

    const auto part = makeExprLayer (settings, { 0.25, 0.5 }, 7, 2.0, { 0.1, 0.9 });
    EXPECT_EQ (part.group, 7);
    EXPECT_EQ (part.from, 0.25);
    EXPECT_EQ (part.to, 0.5);
    EXPECT_EQ (part.partFrom, 0.1);
    EXPECT_EQ (part.partTo, 0.9);
    EXPECT_EQ (part.renderedLength, 2.0);
}

TEST (ExprShapeSettings, DepthZeroChangesOnlyInReplace)
{
    auto settings = makeDefaultExprSettings();
    settings.depth = 0.0;

    // Replace draws the flat anchor level; Scale and Add leave the note unchanged.
    for (const auto& [combine, neutral] : { std::pair { 2, false }, { 0, true }, { 1, true } })
    {
        settings.combine = combine;
        const auto layer = makeExprLayer (settings, { 0.0, 1.0 }, 1, 1.0, { 0.0, 1.0 });
        // Combine mode 2 stays non-neutral at depth 0 because it overwrites what lies below, so
        // its rendered curve has to exist.
        EXPECT_EQ (ShapeSpec (layer).isNeutral(), neutral) << combine;

        if (! neutral)
            EXPECT_FALSE (layer.renderedCurve.empty());
    }
}

TEST (ExprShapeSettings, PresetListsAndNames)
{
    // Index 7 gives the shape of preset 1, and envelope index 9 below gives the flat one.
    EXPECT_EQ (makeExprPresetShape (7), makeExprPresetShape (1));
    EXPECT_EQ (makeEnvelopePreset (9), makeFlatShapePoints());
    EXPECT_EQ (makeShapePreset (5), makeDefaultSineShape());
    EXPECT_EQ (makeShapePreset (2), makeExprPresetShape (1));
    EXPECT_TRUE (makeExprPresetShape (2)[1].isBroken());
    EXPECT_EQ (makeEnvelopePreset (4), makeSwellShapePoints());

    const char* names[] = { "Pressure", "Slide", "Pan", "Velocity", "Velocity", "Velocity" };

    for (int target = 0; target < 6; ++target)
        EXPECT_STREQ (expressionTargetName (target), names[target]);
}

TEST (ExprShapeSettings, NearestCycleLength)
{
    // Lengths of 0 or less give index 3, the same as 0.3, while 0.001 gives index 0.
    for (const auto& [length, index] :
         { std::pair { 0.3, 3 }, { 0.1, 1 }, { 1.0, 7 }, { 100.0, 15 }, { 0.001, 0 }, { 0.0, 3 }, { -1.0, 3 } })
        EXPECT_EQ (nearestExprCycleLengthIndex (length), index) << length;
}
