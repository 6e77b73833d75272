/*
 * Copies a clip between the arrangements of two processors through the one shared clipboard. Both
 * have a pattern with id 1 but different notes in it, so a paste that trusted the id alone would
 * play the wrong music.
 */
#include "model/arrangement/ArrangementClipOperations.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A processor whose arrangement's pattern 1 plays its main sequence, which holds one note of that pitch. */
void prepare (VelmoraAudioProcessor& processor, int pitch)
{
    auto& arrangement = processor.getDocument().getArrangement();
    arrangement.clear (4.0);
    // Pattern 1 is expected to exist right after clear(), as the pointer is used unchecked. Bound
    // this way, it plays the processor's main sequence instead of a store of its own.
    arrangement.findPattern (1)->bindTo (processor.getDocument().getMainSequence());
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), pitch, 0.0, 1.0);
}
} // namespace

TEST (ClipboardAcrossInstances, APastedClipPlaysTheCopiedPatternNotTheOneWithItsBareId)
{
    VelmoraAudioProcessor first, second;
    prepare (first, 40);
    prepare (second, 70);

    auto& from = first.getDocument().getArrangement();
    const int clipId = from.addClip (from.tracks.front(), 1, 0.0, 4.0).id;
    ClipClipboard::shared().copy (from, { clipId });

    auto& into = second.getDocument().getArrangement();
    const auto ids = ClipClipboard::shared().paste (into, 8.0, 0);
    ASSERT_EQ (ids.size(), 1u);

    const auto* pasted = clipops::findClip (into, ids[0]);
    ASSERT_NE (pasted, nullptr);
    // Id 1 is already taken by the second processor's own pattern, so the copied one has to come
    // in under another id.
    EXPECT_NE (pasted->patternId, 1);
    const auto* pattern = into.findPattern (pasted->patternId);
    ASSERT_NE (pattern, nullptr);
    ASSERT_EQ (pattern->sequence->copyNotes().size(), 1u);
    EXPECT_EQ (pattern->sequence->copyNotes()[0].pitch, 40);
    EXPECT_TRUE (pattern->ownsSequence()) << "the copy has its own store";
    EXPECT_EQ (second.getDocument().getMainSequence().copyNotes()[0].pitch, 70)
        << "the other instance's pattern 1 is untouched";

    // Back in the first instance the clip plays its own pattern again.
    const auto back = ClipClipboard::shared().paste (from, 8.0, 0);
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (clipops::findClip (from, back[0])->patternId, 1);
    // Pasting where the clip came from reuses its pattern and adds none.
    EXPECT_EQ (from.patterns.size(), 1u);
}
