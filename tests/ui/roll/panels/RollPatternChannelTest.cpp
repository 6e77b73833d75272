/*
 * Checks how the roll follows the channel of the pattern its host has open, from the host's list
 * to the note labels. A fake host holds the list and the open id, and the fixture attaches it to
 * the roll. Showing a pattern sets that id and then hands the roll a store, and the tests read
 * back the channel the roll took. Menu picks travel the other way, from the roll into the host's
 * list.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollPatternsMenu.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewMoves.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollpatternchanneltest
{
namespace
{
/** A stand-in processor with a list of patterns, the one it has open and their channels. */
struct PatternListRollHost : StubRollHost
{
    std::vector<PatternSummary> patterns;
    int openId = 0;

    std::vector<PatternSummary> getPatternSummaries() const override { return patterns; }
    int getOpenPatternId() const override { return openId; }

    // True means the list changed: an unknown id, or a channel the pattern already has, returns
    // false.
    bool setPatternChannel (int patternId, int channel) override
    {
        for (auto& pattern : patterns)
            if (pattern.id == patternId && pattern.channel != channel)
            {
                pattern.channel = channel;
                return true;
            }

        return false;
    }

    void listPattern (int id, const juce::String& name, int channel)
    {
        PatternSummary summary;
        summary.id = id;
        summary.name = name;
        summary.channel = channel;
        patterns.push_back (summary);
    }
};

// Lists three patterns: channel 5, no channel (0) and 16, which the roll is expected to show as 0.
class RollPatternChannelTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        host.listPattern (1, "Lead", 5);
        host.listPattern (2, "Bass", 0);
        host.listPattern (3, "Odd", 16);
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        // The host is a member of this class and is destroyed before the inherited roll, so the
        // roll has to let go of it here.
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    /** The owner's pattern switch: it opens the pattern in the host, then shows its store. */
    void show (int patternId, NoteSequence& sequence)
    {
        // The id goes first, because the roll looks up the channel while it takes the sequence.
        host.openId = patternId;
        roll.getPatternSwitch().setSequence (sequence, 0.0);
    }

    PatternListRollHost host;
    NoteSequence lead, bass, odd;
};
} // namespace

//==============================================================================
TEST_F (RollPatternChannelTest, ShowingAPatternTakesItsChannelFromTheHostsList)
{
    // Pattern 1 comes up twice to show that its 5 returns after the 0 of pattern 2. Pattern 9 is
    // not in the list and gives 0.
    const struct
    {
        int patternId;
        NoteSequence* sequence;
        int expected;
    } cases[] = { { 1, &lead, 5 }, { 2, &bass, 0 }, { 1, &lead, 5 }, { 3, &odd, 0 }, { 9, &bass, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.patternId);
        show (c.patternId, *c.sequence);
        EXPECT_EQ (roll.getPatternSwitch().getPatternChannel(), c.expected);
    }

    // Showing the same store again reads the channel again (the owner may have changed it meanwhile)
    show (1, lead);
    // Written straight into the list, so the roll learns of the 9 only through the next show.
    host.patterns[0].channel = 9;
    show (1, lead);
    EXPECT_EQ (roll.getPatternSwitch().getPatternChannel(), 9);

    // Without a processor the roll shows no pattern channel
    roll.setRollHost (nullptr);
    // The roll held 9 until here, so the 0 shows that the old channel is not kept.
    roll.getPatternSwitch().setSequence (bass, 0.0);
    EXPECT_EQ (roll.getPatternSwitch().getPatternChannel(), 0);
}

TEST_F (RollPatternChannelTest, ThePatternsMenusChannelChangesTheRollsCopy)
{
    show (2, bass);
    ASSERT_EQ (roll.getPatternSwitch().getPatternChannel(), 0);

    // The result is 3000 plus the channel, so 3007 sets 7 and 3000 clears it. Each case differs
    // from the one before, so each pick is a real change in the host.
    const struct
    {
        int result, expected;
    } cases[] = { { 3007, 7 }, { 3015, 15 }, { 3000, 0 }, { 3003, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        roll.getCommands().getPatternsMenu().handlePatternsMenuResult (c.result, {});
        EXPECT_EQ (host.patterns[1].channel, c.expected);
        EXPECT_EQ (roll.getPatternSwitch().getPatternChannel(), c.expected);
    }
}

TEST_F (RollPatternChannelTest, NoteLabelsShowThePatternChannelOnNotesOfTheAutomaticChannel)
{
    roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, 5.12f);
    roll.getToolState().cleanUi = false;
    auto& painter = roll.getPaintPass().getNotePainter();
    painter.invalidateNoteLook();

    NoteData automatic;
    automatic.id = 1;
    automatic.pitch = 60;
    automatic.start = 4.0;
    automatic.length = 8.0;
    NoteData own = automatic;
    own.id = 2;
    own.channel = 2;
    roll.getWorkingCopy().notes = { automatic };
    roll.getWorkingCopy().markWorkingCopyEdited();

    // Draws the one note on a fresh, cleared image, so two pictures differ only by how the note
    // was drawn.
    const auto paint = [&] (const NoteData& note)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        painter.drawNote (g, note, false);
        return image;
    };

    // Goes by the size of the first image; both must be equally large, as they are while the roll
    // keeps its size.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    show (2, bass);
    const auto plain = paint (automatic);
    const auto ownPlain = paint (own);

    show (1, lead);
    ASSERT_EQ (roll.getPatternSwitch().getPatternChannel(), 5);
    const auto prefixed = paint (automatic);
    EXPECT_FALSE (same (plain, prefixed)) << "the label gains the pattern's channel before the pitch";
    EXPECT_TRUE (same (ownPlain, paint (own))) << "a note's own channel wins";

    // Back on a pattern without a channel the label is as it was (a kept picture is not reused)
    show (2, bass);
    EXPECT_TRUE (same (plain, paint (automatic)));
}

} // namespace rollpatternchanneltest
