// The notes of an instance wear its colour from the process's instance list; a roll of no listed instance has none.

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/paint/RollPaintPass.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace rollinstancetinttest
{
namespace
{
/** The colour of the middle of a 4-beat note on pitch 60 at beat 0, painted in a known view. */
juce::Colour notePixel (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    const auto x = (int) roll.getViewport().beatToX (2.0);
    const auto y = (int) (roll.getViewport().pitchToY (60.0) + roll.getViewport().getRowHeight() * 0.5f);
    return image.getPixelAt (x, y);
}
} // namespace

TEST (RollInstanceTint, BesideAnotherInstanceNotesWearTheirInstanceColour)
{
    VelmoraAudioProcessor processor;
    auto& store = processor.getDocument().getMainSequence();
    NoteEdits::addNoteAt (store, 60, 0.0, 4.0);

    PianoRollEditor roll { store };
    roll.setSize (1046, 588);
    setKnownView (roll);

    const auto bare = notePixel (roll);
    EXPECT_EQ (roll.getPaintPass().getFrames().instanceTint, 0u) << "a roll without a processor is nobody's";

    roll.setRollHost (&processor.getRollHost());
    auto& registry = velmora::processor::getInstanceRegistry();
    ASSERT_TRUE (registry.isRegistered (&processor));

    // The only instance shows its notes in their own colours
    registry.setInstanceValue (&processor, 0xFFFB7185u, false);
    EXPECT_EQ (notePixel (roll), bare);
    EXPECT_EQ (roll.getPaintPass().getFrames().instanceTint, 0u);

    // Beside a second instance, each colour tints the notes its own way
    VelmoraAudioProcessor second;
    ASSERT_TRUE (registry.isRegistered (&second));
    std::vector<juce::Colour> pixels;

    for (const std::uint32_t tint : { 0xFFFB7185u, 0xFF2DD4BFu })
    {
        registry.setInstanceValue (&processor, tint, false);
        pixels.push_back (notePixel (roll));
        EXPECT_EQ (roll.getPaintPass().getFrames().instanceTint, tint);
        EXPECT_NE (pixels.back(), bare) << std::hex << tint;
    }

    EXPECT_NE (pixels[0], pixels[1]);
    roll.setRollHost (nullptr);
}
} // namespace rollinstancetinttest
