/*
 * Checks how lesson texts come to show the user's own keys. lessonKeyTokensFor builds tokens from
 * a KeyMap, and their prepare fills in the placeholders and records the result in the caller's
 * set. A LessonStep then takes a prepared instruction as it stands, and translateUnlessPrepared
 * looks in the same set to hand such a text back unchanged.
 */
#include "ui/lessons/LessonKeyTokens.h"
#include "ui/lessons/LessonStep.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollLessonHooks.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
TEST (LessonKeyTokens, TokensNameTheUsersOwnKeys)
{
    KeyMap keys;
    // Rebinds before the tokens are built, so [E] can come only from this KeyMap; the LessonStep
    // test keeps the default and gets [X].
    keys.assignKey (KeyMap::holdErase, 'e', 0);
    std::set<juce::String> prepared;
    const auto tokens = lessonKeyTokensFor (keys, prepared);

    struct Case
    {
        const char* text;
        const char* expected;
    };

    // Asterisk markup passes through, a placeholder may occur twice, and names are case-sensitive:
    // {cmd} is filled in while {CMD} stays, as does an unknown name.
    const Case cases[] = {
        { "Or hold [{erase}] and drag.", "Or hold [E] and drag." },
        { "With notes selected, press [{cmd}+T] to *stretch* them.",
          "With notes selected, press [CTRL+T] to *stretch* them." },
        { "Hold [{alt}] or [{cmd}] while you drag.", "Hold [ALT] or [CTRL] while you drag." },
        { "[{point}] picks the points, [{quick}] a quick LFO; [{point}] again.",
          "[P] picks the points, [L] a quick LFO; [P] again." },
        { "No keys here.", "No keys here." },
        { "{CMD} and {unknown} stay.", "{CMD} and {unknown} stay." },
    };

    for (const auto& c : cases)
    {
        const auto text = tokens.prepare (c.text);
        EXPECT_EQ (text, c.expected) << c.text;
        // Texts without a placeholder are recorded too.
        EXPECT_EQ (prepared.count (text), 1u) << "remembered as prepared: " << c.text;
    }

    // Free Transform's own binding is followed too
    keys.assignKey (KeyMap::freeTransform, 'y', KeyMap::ctrlBit | KeyMap::shiftBit);
    const auto rebound = lessonKeyTokensFor (keys, prepared);
    // The whole {cmd}+T is replaced by the shortcut's text, not just {cmd}; the second check rules
    // out the default binding.
    EXPECT_EQ (rebound.prepare ("press [{cmd}+T]"),
               "press [" + keys.getShortcutText (KeyMap::freeTransform).toUpperCase() + "]");
    EXPECT_NE (rebound.prepare ("press [{cmd}+T]"), "press [CTRL+T]");
}

TEST (LessonStep, PreparedTextsAreKeptAndTheRestStoredAsGiven)
{
    KeyMap keys;
    std::set<juce::String> prepared;
    const auto tokens = lessonKeyTokensFor (keys, prepared);
    const auto instruction = tokens.prepare ("Hold [{erase}] and *drag* over notes.");

    const LessonStep step (tokens, "erase", "NOTES", instruction, "Pitch points shape a note's pitch over time.", "X",
                           1, 3.6);
    EXPECT_EQ (step.id, "erase");
    EXPECT_EQ (step.chapter, "NOTES");
    EXPECT_EQ (step.instruction, "Hold [X] and *drag* over notes.");
    EXPECT_EQ (step.explanation, "Pitch points shape a note's pitch over time.");
    EXPECT_EQ (step.keyBadge, "X");
    EXPECT_EQ (step.kind, 1);
    EXPECT_DOUBLE_EQ (step.seconds, 3.6);
    EXPECT_TRUE (step.shownText.isEmpty() && step.shownHint.isEmpty());
    EXPECT_FALSE (step.started || step.satisfied);

    // Empty tokens and no duration: the step falls back to 3.2 seconds.
    const LessonStep plain (LessonKeyTokens {}, "place", "NOTES", "*Click* to place a note.", {}, {}, 0);
    EXPECT_DOUBLE_EQ (plain.seconds, 3.2) << "a step made without a duration";
    EXPECT_EQ (plain.instruction, "*Click* to place a note.");
    EXPECT_TRUE (plain.explanation.isEmpty());

    // An empty text and a null set are both accepted.
    EXPECT_EQ (translateUnlessPrepared (&prepared, {}), juce::String());
    EXPECT_EQ (translateUnlessPrepared (&prepared, instruction), instruction);
    EXPECT_EQ (translateUnlessPrepared (nullptr, "Plain."), "Plain.");
}
} // namespace
