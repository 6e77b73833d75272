/*
 * Checks the tutorial texts from the language tables up to the finished overlay steps. The setting
 * "tutorialLanguage" picks a table, a lookup by the exact English text gives the translation, key
 * names replace the placeholders, and buildSteps turns the results into a list of steps. The
 * setting is shared by the whole process, so tests that depend on it hold a LessonTextsLanguage
 * that puts the old value back. The English list below is the common reference: the tables are
 * compared with it row by row, and the step texts must be found in it.
 */
#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/LessonStepBuild.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/panels/RollLessonHooks.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::ui;
using velmora::engine::getAppSettings;

namespace
{
/** The 151 lesson texts every table holds, in order. */
const char* const lessonTextsEnglish[] = {
    "Welcome to Velmora",
    "New: lessons",
    "A quick hands-on tour. Just a few minutes, and you can skip any time.",
    "Lessons live right in the app now - worth a minute, even if you've used it a while.",
    "Later: the [?] button, or File > Help > Learn",
    "START THE TOUR",
    "SKIP",
    "NOT NOW",
    "LOOK",
    "DARK",
    "LIGHT",
    "SIZE",
    "LANGUAGE",
    "lessons only",
    "NEXT",
    "BACK",
    "DONE",
    "NEXT: {lesson}",
    "That's the basics.",
    "{lesson}: done.",
    "That's every lesson.",
    "Next: *{lesson}* - {holds}.",
    "Every shortcut is in *Shortcuts*, on the [?] button.",
    "Every lesson: the [?] button",
    "pick an instrument and hear it",
    "shape curves, extend notes, select + move",
    "vibrato, its depth and speed",
    "the timeline, dragging out, trigger",
    "LEARN",
    "Lessons",
    "{n} STEP",
    "{n} STEPS",
    "Notes, pitch points, bends, play, copy, erase, move + zoom",
    "Pick an instrument, hear it, how bends reach it",
    "Bezier handles, the end arrow, select, move, stretch",
    "Vibrato: its depth, depth points, speed, the shape box, apply",
    "Ways to play in a DAW, the timeline, drag out, trigger",
    "*Quick Start*  -  every shortcut, on one card",
    "Basics",
    "Sound",
    "Curves & notes",
    "Vibrato",
    "DAW & export",
    "NOTES",
    "CURVES",
    "PLAY",
    "EDIT",
    "NAVIGATE",
    "SOUND",
    "VIBRATO",
    "DAW",
    "TIMELINE",
    "EXPORT",
    "LIVE",
    "DOUBLE-CLICK",
    "DRAG",
    "RIGHT-DRAG",
    "MIDDLE-DRAG",
    "{key}+SCROLL",
    "{key}+DRAG",
    "Play along",
    "follows your DAW's timeline",
    "Drag out",
    "as a MIDI clip",
    "Trigger",
    "keys start it",
    "*Click* at the start of *bar 1* to place a note.",
    "*Double-click* your note to give it *pitch points*.",
    "Pitch points shape a note's pitch over time.",
    "Press a *segment* and *drag up* to lift it.",
    "A segment is the part between two pitch points.",
    "Hold [{alt}] and drag a segment to *bend the glide*.",
    "Or pick the *Point tool* ({point}) and drag the segment.",
    "Press [SPACE] or *play* up top to *hear* it.",
    "[SHIFT] + drag your note to *duplicate* it.",
    "*Right-click drag* across the copy to *erase* it.",
    "Or hold [{erase}] and drag.",
    "*Middle-drag* or *swipe with two fingers* to move around.",
    "Hold [{cmd}] and *scroll* to zoom time.",
    "Hold [{alt}] and *scroll* to zoom pitch.",
    "On a trackpad, *pinch* - it zooms both ways.",
    "Hold [{alt}] and drag from a pitch point to pull out its *curve handles*.",
    "Or drag with the middle mouse button.",
    "Drag an *orange handle* to shape the curve.",
    "Hold [SHIFT] to lock its axis.",
    "Hold [{alt}] and drag one handle to *break* the pair: each side then moves on its own.",
    "[{alt}]-click the point to make it straight again.",
    "*Click a pitch point* to bring its handles back.",
    "Handles belong to the selected point.",
    "Drag the *arrow* at your selected note's end.",
    "Sideways extends it, up or down bends the tail.",
    "[{cmd}] + drag across your notes to *select* them.",
    "One note or many - the box picks up everything it touches.",
    "*Drag* a selected note to *move* the whole selection.",
    "Or hold a segment until its points light up, then drag.",
    "With notes selected, press [{cmd}+T] to *stretch* them.",
    "A box with handles wraps the notes.",
    "Drag the *right side handle* to stretch them.",
    "The curves stretch along with the notes.",
    "Drag the green *start* and *end* tabs above the box to set the span that repeats.",
    "Leave a gap or an overlap between the copies.",
    "Drag the *duplicate button* to the right to make copies.",
    "One click makes one copy; [ENTER] closes the box.",
    "Click *Sound* up top to choose what your notes play.",
    "The Sound page holds every instrument.",
    "Pick an *instrument*: *Synth* is built in, or click any plug-in in the lists.",
    "A plug-in with a [?] has a guide for MPE.",
    "Click *Piano Roll* up top to go back to your notes.",
    "Press [SPACE] to hear your notes through it.",
    "No notes yet? Click in the roll to place a few.",
    "Click the *MPE* pill up top: how bends reach your instrument.",
    "MPE bends every note on its own; Pitch Wheel bends them all together.",
    "Make sure your synth's *bend range* matches this one.",
    "*48* is the MPE standard. In Pitch Wheel mode, use your synth's own range (often 2 or 12). Then click *Done* in MIDI Settings to go on.",
    "Click a segment, then drag the *amber line* above it *up*.",
    "That adds vibrato (an LFO), one cycle to start.",
    "Drag the *amber line* up or down to set how *deep* it goes.",
    "*Double-click* the amber line to add a *depth point*, then drag it.",
    "Pull the first point down for a fade-in.",
    "Drag the *blue post* *sideways* to set the vibrato's *speed*.",
    "Each step is one more cycle.",
    "Click the small *shape box* above the post for the *advanced settings*.",
    "Shape, phase, fades - everything the line can't show.",
    "Pick *Dome* - the unipolar sine.",
    "A guitar's vibrato: the pitch bends up from the note and back, never below it.",
    "Select another note and press [{quick}]: it gets the same vibrato.",
    "Quick apply always uses your last settings.",
    "Drag *Pattern 1* from the list onto the timeline to place it.",
    "Click *Playlist* again to close the timeline.",
    "Less clutter for the next steps - open it any time.",
    "A pattern on the timeline is a clip - the song is made of them.",
    "Click *APPLY* to keep it.",
    "Or press [{quick}] - the window's shortcut.",
    "Three ways into your DAW. Pick one, or NEXT to see all three.",
    "Open the *Playlist* (top right) to lay patterns out on a song timeline.",
    "Your DAW's play button plays it, in sync.",
    "*TIMELINE* plays the whole song; *PATTERN* loops the one you're editing. Click either.",
    "Drag the *green arrow* (bottom right) into your DAW to drop your notes there.",
    "A click instead opens the export options.",
    "Click *TRIGGER*: now a key on your MIDI keyboard starts this pattern, live - like a pad.",
    "Off, the pattern simply plays along with the transport.",
    "Now play a key on your *MIDI controller* - or a note from a *clip in your DAW* sent to Velmora - to start it.",
    "No keyboard here? Press SKIP.",
    "Click the *gear* to choose which key starts which pattern, and how it loops.",
    "Click *ANY KEY* and choose a key: now only that key starts it.",
    "By default ANY KEY starts the whole pattern.",
    "*Right-click and drag* along the ruler to mark a region, then *right-click* it and choose *Make MIDI trigger*.",
    "That key plays just that part. Or select notes and click *+ Add Trigger*.",
    "Click *Open pattern* on a trigger to choose which pattern it plays.",
    "By default it plays the pattern open in the roll.",
    "Click the *SPACE* pill: Space plays Velmora, or your DAW.",
};

// The table test reads lessonTextsEnglish[i] for every i below lessonTextCount, so a shorter list
// would be read past its end. A text added on one side only stops the build here.
static_assert (std::size (lessonTextsEnglish) == lessonTextCount);

// JUCE expects plain ASCII when a String is made straight from a const char*, so literals and
// table entries with other letters have to come through here to compare correctly.
juce::String lessonTextsUtf8 (const char* text) { return juce::String::fromUTF8 (text); }

/** Sets "tutorialLanguage" (unsaved) for one test and puts the old value back. */
struct LessonTextsLanguage
{
    // The initialiser reads the old value before the body overwrites it. Swapped round, previous
    // would hold the test's own code and the destructor would restore nothing.
    explicit LessonTextsLanguage (const juce::String& code)
        : previous (getAppSettings().getString ("tutorialLanguage"))
    {
        set (code);
    }

    // Runs on every way out of the scope, also when a failed ASSERT returns early from the test,
    // so the next test does not inherit this language.
    ~LessonTextsLanguage() { set (previous); }

    // Static, so a test can switch languages midway without a second guard; the guard already in
    // scope still restores the value from before the test.
    static void set (const juce::String& code) { getAppSettings().setString ("tutorialLanguage", code, false); }

    // Filled once at construction and left alone by later calls of set, however often the test
    // changes the language.
    juce::String previous;
};

/** What a translation must keep of its English text: the asterisks, the key caps and the placeholders. */
struct LessonTextsMarks
{
    // Only the number of asterisks is compared, not where they stand, because a translation may
    // put the stressed words elsewhere in the sentence.
    int asterisks = 0;
    // Both lists keep their delimiters and their duplicates: a text that uses "{n}" twice needs
    // "{n}" twice in its translation.
    juce::StringArray keyCaps, placeholders;

    // StringArray compares element by element in order. That works here because lessonTextsMarksOf
    // sorts both lists, so a language may name the same keys in a different order.
    bool operator== (const LessonTextsMarks& other) const
    {
        return asterisks == other.asterisks && keyCaps == other.keyCaps && placeholders == other.placeholders;
    }
};

// For "With notes selected, press [{cmd}+T] to *stretch* them." the result is 2 asterisks, the key
// cap "[{cmd}+T]" and the placeholder "{cmd}". The placeholder is found inside the key cap because
// the two kinds are collected in separate passes over the whole text.
LessonTextsMarks lessonTextsMarksOf (const juce::String& text)
{
    LessonTextsMarks marks;
    const auto collect = [&text] (juce::juce_wchar open, juce::juce_wchar close, juce::StringArray& into)
    {
        // Each search goes on one character after the last opening mark. An opening mark with no
        // closing one gives end = -1, which fails the test against start and adds nothing.
        for (int start = text.indexOfChar (open); start >= 0; start = text.indexOfChar (start + 1, open))
            if (const auto end = text.indexOfChar (start + 1, close); end > start)
                into.add (text.substring (start, end + 1));

        // Sorted with case kept, so the comparison ignores word order but still tells "{KEY}" from
        // "{key}".
        into.sort (false);
    };

    for (auto c : text)
        marks.asterisks += c == '*' ? 1 : 0;

    collect ('[', ']', marks.keyCaps);
    collect ('{', '}', marks.placeholders);
    return marks;
}

/** Key names that stand for themselves: the steps then show their texts as the tables hold them. */
LessonKeyNames lessonTextsPlaceholderNames()
{
    // Each name is the very placeholder it replaces, so the substitution in buildSteps leaves the
    // text unchanged and it can still be looked up in the tables.
    LessonKeyNames names;
    names.alt = "{alt}";
    names.cmd = "{cmd}";
    names.erase = "{erase}";
    names.point = "{point}";
    names.quick = "{quick}";
    // The select step's text writes its modifier as "{cmd}" although its value comes from
    // highlightSelect, so this field has to give back that same placeholder.
    names.highlightSelect = "{cmd}";
    // The whole "{cmd}+T" is replaced by this name, not just the part in braces, so the "+T" must
    // be repeated here or it would be lost from the stretch text.
    names.freeTransform = "{cmd}+T";
    return names;
}

// Returns the first match in step order, or nullptr. The id "play" occurs in lesson 0 and in
// lesson 1, so without a lesson number it finds the one of lesson 0. The pointer aims into
// overlay.steps: look the step up again after another buildSteps.
const LessonStep* lessonTextsFindStep (const TutorialOverlay& overlay, const juce::String& id, int lesson = -1)
{
    for (const auto& step : overlay.steps)
        if (step.id == id && (lesson < 0 || step.lesson == lesson))
            return &step;

    return nullptr;
}

//==============================================================================
TEST (LessonLanguages, TheElevenLanguagesInMenuOrder)
{
    const auto& languages = getLessonLanguages();
    // The order matters beyond the menu's look: other tests here address languages by position,
    // such as 3 for Japanese and 4 for Korean, and the menu's ids are these positions plus one.
    const juce::StringArray codes { "en", "zh", "zh-Hant", "ja", "ko", "ru", "es", "pt-BR", "vi", "th", "id" };
    ASSERT_EQ ((int) languages.size(), codes.size());

    for (int i = 0; i < codes.size(); ++i)
    {
        EXPECT_EQ (languages[(size_t) i].code, codes[i]);
        // English, at position 0, has no table at all, since the texts in the code are already
        // English. Every other language must have a full one, so a partly translated language
        // fails here.
        EXPECT_EQ (languages[(size_t) i].translationCount, i == 0 ? 0 : lessonTextCount) << codes[i];
        EXPECT_EQ (languages[(size_t) i].translations == nullptr, i == 0) << codes[i];
    }

    // Samples from several columns of the list, enough to notice a row whose fields have slipped
    // by one place or whose text was not read as UTF-8.
    EXPECT_EQ (languages[3].nativeName, lessonTextsUtf8 ("日本語"));
    EXPECT_EQ (languages[2].shortLabel, lessonTextsUtf8 ("繁中"));
    EXPECT_EQ (languages[8].nativeName, lessonTextsUtf8 ("Tiếng Việt"));
    // Alternative font names share one string, separated by "|".
    EXPECT_EQ (languages[3].linuxFonts, "Noto Sans CJK JP|Noto Sans JP|IPAGothic");
    EXPECT_EQ (languages[9].windowsFonts, "Leelawadee UI|Leelawadee|Tahoma");
    EXPECT_EQ (languages[5].macFonts, "@appbody");
    // English and Spanish name no fonts of their own on the platforms sampled here; an empty
    // string is a valid entry.
    EXPECT_TRUE (languages[0].linuxFonts.isEmpty() && languages[6].windowsFonts.isEmpty());
}

TEST (LessonLanguages, TheSettingPicksTheLanguageExactly)
{
    // Codes match only letter for letter: "JA" and "zh-hant" fall back to 0, English, just like an
    // unknown code or an empty setting.
    const std::pair<const char*, int> cases[] = { { "ja", 3 },      { "JA", 0 },  { "", 0 },   { "zh-Hant", 2 },
                                                  { "zh-hant", 0 }, { "id", 10 }, { "xx", 0 }, { "en", 0 } };

    for (const auto& [code, index] : cases)
    {
        // Made anew in each round, so the old setting is back before the next code is tried.
        LessonTextsLanguage language (code);
        // Without an argument the index comes from the stored setting, with one it comes from the
        // given code; both ways must agree.
        EXPECT_EQ (getLessonLanguageIndex(), index) << code;
        EXPECT_EQ (getLessonLanguageIndex (code), index) << code;
    }
}

TEST (LessonLanguages, JapaneseLookupFallsBackToTheEnglishText)
{
    LessonTextsLanguage language ("ja");
    const auto welcome = translateLesson ("Welcome to Velmora");
    // Row 0 of the Japanese table is the welcome text, so the lookup has to return exactly that
    // row's translation.
    EXPECT_EQ (welcome, lessonTextsUtf8 (getLessonLanguages()[3].translations[0].translated));
    EXPECT_NE (welcome, "Welcome to Velmora");
    EXPECT_TRUE (welcome.contains ("Velmora"));
    // A text the table does not hold comes back unchanged, so a missing translation shows as
    // English and not as an empty label.
    EXPECT_EQ (translateLesson ("Not a lesson text."), "Not a lesson text.");
    EXPECT_EQ (translateLesson ("welcome to velmora"), "welcome to velmora") << "lookups are exact";
    EXPECT_EQ (translateLesson ({}), juce::String());

    // Another language's map, then back: each keeps its own
    LessonTextsLanguage::set ("ko");
    // Row 6 is "SKIP" and language 4 is Korean. The lookup has to follow the setting at once, with
    // nothing else called in between.
    EXPECT_EQ (translateLesson ("SKIP"), lessonTextsUtf8 (getLessonLanguages()[4].translations[6].translated));
    LessonTextsLanguage::set ("ja");
    // Going back must give the Japanese text again; a lookup map kept from the Korean step would
    // fail here.
    EXPECT_EQ (translateLesson ("Welcome to Velmora"), welcome);

    LessonTextsLanguage::set ("");
    EXPECT_EQ (translateLesson ("Welcome to Velmora"), "Welcome to Velmora");
}

TEST (LessonLanguages, EveryTableHoldsTheEnglishTextsInOrderAndKeepsTheirMarks)
{
    const auto& languages = getLessonLanguages();

    // Starts at 1 because English has a null table that must not be read.
    for (size_t l = 1; l < languages.size(); ++l)
    {
        const auto& language = languages[l];
        // An ASSERT, since the loop below indexes the table up to lessonTextCount and a shorter
        // one would be read past its end.
        ASSERT_EQ (language.translationCount, lessonTextCount) << language.code;

        for (int i = 0; i < lessonTextCount; ++i)
        {
            const auto& pair = language.translations[i];
            // Also an ASSERT: the pointer is turned into a string on the next line, so the test
            // has to stop at a null.
            ASSERT_NE (pair.english, nullptr) << language.code << " " << i;
            const auto english = lessonTextsUtf8 (pair.english);
            const auto translated = lessonTextsUtf8 (pair.translated);

            // The same English text must stand in the same row of every table, which is what lets
            // tests read a translation by row number.
            EXPECT_EQ (english, lessonTextsUtf8 (lessonTextsEnglish[i])) << language.code << " " << i;
            EXPECT_TRUE (translated.isNotEmpty()) << language.code << " " << i;
            // A lost "{erase}" would leave the step without its key, and an odd number of
            // asterisks would upset the emphasis, so the marks have to survive translation even
            // where the words move.
            EXPECT_TRUE (lessonTextsMarksOf (english) == lessonTextsMarksOf (translated))
                << language.code << " " << i << ": " << translated;
            EXPECT_EQ (translated.trim(), translated) << language.code << " " << i;
            // Looks at the raw bytes, reading at most 65536 of them, because the decoded string
            // above no longer shows whether the encoding was valid.
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (pair.translated, 1 << 16)) << language.code << " " << i;
        }
    }
}

TEST (LessonLanguages, TranslateWithReplacesEveryPairInOrder)
{
    LessonTextsLanguage language ("");
    // The value goes into the text as given; an empty setting means English, so the label itself
    // stays "{key}+DRAG" until the replacement.
    EXPECT_EQ (translateLessonWith ("{key}+DRAG", { { "{key}", "ALT" } }), "ALT+DRAG");
    EXPECT_EQ (translateLessonWith ("{n} STEPS, {n} left", { { "{n}", "3" } }), "3 STEPS, 3 left");
    // The pairs run one after another over the whole text: "{a}" becomes "{b}", giving "{b}{b}",
    // and the second pair then turns both into "xx". A value that contains a later pair's key is
    // therefore replaced again.
    EXPECT_EQ (translateLessonWith ("{a}{b}", { { "{a}", "{b}" }, { "{b}", "x" } }), "xx") << "in order";
    EXPECT_EQ (translateLessonWith ("{KEY}", { { "{key}", "ALT" } }), "{KEY}") << "case-sensitive";

    LessonTextsLanguage::set ("es");
    const auto label = translateLessonWith ("{key}+SCROLL", { { "{key}", "CTRL" } });
    EXPECT_TRUE (label.startsWith ("CTRL+")) << label;
    // Translation has to come before the replacement: the tables hold "{key}+SCROLL", and a lookup
    // of "CTRL+SCROLL" would find nothing and stay English.
    EXPECT_EQ (label, translateLesson ("{key}+SCROLL").replace ("{key}", "CTRL"));
}

TEST (LessonLanguages, UpperCaseCoversVietnameseLatinAndCyrillic)
{
    // Capitals do not lie at one fixed distance: Cyrillic "р" is 0x20 above its capital but "ё" is
    // 0x50 above, and the capital of "ÿ" (U+00FF) is up at U+0178. Scripts without case stay as
    // they are, and so does "ß", which is not widened to "SS".
    const std::pair<const char*, const char*> cases[] = {
        { "ctrl+t", "CTRL+T" },
        { "tiếng việt: ơ ư đ ạ ỹ ầ", "TIẾNG VIỆT: Ơ Ư Đ Ạ Ỹ Ầ" },
        { "русский ёж ђ ѣ ӂ", "РУССКИЙ ЁЖ Ђ Ѣ Ӂ" },
        { "éàçñüÿ ąłœž", "ÉÀÇÑÜŸ ĄŁŒŽ" },
        { "日本語 ภาษาไทย 한국어 ß", "日本語 ภาษาไทย 한국어 ß" },
        { "ALT", "ALT" },
        { "", "" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (upperCaseText (lessonTextsUtf8 (text)), lessonTextsUtf8 (expected)) << text;
}

TEST (LessonLanguages, TheMenuChoiceStoresTheLanguage)
{
    LessonTextsLanguage language ("");
    // Menu ids start at 1, and JUCE reports 0 for a menu closed without a choice. With eleven
    // languages 12 is one too many. Both are refused and leave the setting untouched.
    EXPECT_FALSE (applyLessonLanguageChoice (0));
    EXPECT_FALSE (applyLessonLanguageChoice (12));
    EXPECT_EQ (getAppSettings().getString ("tutorialLanguage"), "");

    // Id 4 is position 3, Japanese. The setting stores the code and not the number.
    EXPECT_TRUE (applyLessonLanguageChoice (4));
    EXPECT_EQ (getAppSettings().getString ("tutorialLanguage"), "ja");
    EXPECT_EQ (getLessonLanguageIndex(), 3);

    const auto changes = getAppSettings().getChangeCount();
    // Picking the current language still counts as a valid choice and returns true, but the change
    // count must stand still.
    EXPECT_TRUE (applyLessonLanguageChoice (4));
    EXPECT_EQ (getAppSettings().getChangeCount(), changes) << "the current language is not stored again";
}

//==============================================================================
TEST (LessonStepBuild, ResolvingPutsInTheKeysOnceAndRemembersTheResult)
{
    LessonTextsLanguage language ("");
    // Only four keys are set below; the third case relies on the names a fresh LessonStepBuild
    // already has, ALT and CTRL.
    LessonStepBuild build;
    build.keys.erase = "E";
    build.keys.point = "P";
    build.keys.quick = "L";
    build.keys.freeTransform = "CTRL+SHIFT+Y";

    // The second case fixes an order: "{cmd}+T" has to be swapped as a unit before a lone "{cmd}",
    // or the result would be "[CTRL+T]" and the user's own shortcut could no longer be put in.
    // Placeholders that are unknown or in other letter case pass through untouched.
    const std::pair<const char*, const char*> cases[] = {
        { "Or hold [{erase}] and drag.", "Or hold [E] and drag." },
        { "With notes selected, press [{cmd}+T] to *stretch* them.",
          "With notes selected, press [CTRL+SHIFT+Y] to *stretch* them." },
        { "[{alt}] or [{cmd}], [{point}] and [{quick}]; [{point}] again.", "[ALT] or [CTRL], [P] and [L]; [P] again." },
        { "{CMD} and {unknown} stay.", "{CMD} and {unknown} stay." },
    };

    for (const auto& [text, expected] : cases)
    {
        const auto resolved = resolveLessonText (build, text);
        EXPECT_EQ (resolved, expected) << text;
        // The finished text is noted in the build, which is how later calls tell it from a text
        // that still needs translating.
        EXPECT_EQ (build.resolvedTexts.count (resolved), 1u) << text;
        EXPECT_EQ (translateUnlessResolved (build, resolved), resolved);
    }

    // Translated first, keys put in after; a resolved text is never looked up again
    LessonTextsLanguage::set ("ja");
    const auto japanese = resolveLessonText (build, "Or hold [{erase}] and drag.");
    EXPECT_EQ (japanese, translateLesson ("Or hold [{erase}] and drag.").replace ("{erase}", "E"));
    EXPECT_TRUE (japanese.contains ("[E]"));
    // With "E" put in, the sentence is no longer a key of any table and is already in the target
    // language, so it must come back as it is.
    EXPECT_EQ (translateUnlessResolved (build, japanese), japanese);
    // "SKIP" was not resolved through this build, so it still gets its translation.
    EXPECT_EQ (translateUnlessResolved (build, "SKIP"), translateLesson ("SKIP"));
    EXPECT_NE (translateUnlessResolved (build, "SKIP"), "SKIP");
    EXPECT_EQ (translateUnlessResolved (build, {}), juce::String());
}

TEST (LessonStepBuild, MakeLessonStepTranslatesOnlyWhatIsNotResolved)
{
    LessonTextsLanguage language ("ru");
    LessonStepBuild build;
    build.keys.erase = "X";
    // Resolved before the step is made, and with the same build: makeLessonStep can then recognise
    // the body as finished while it still translates the category and title itself.
    const auto body = resolveLessonText (build, "Or hold [{erase}] and drag.");

    const auto step = makeLessonStep (build, "erase", "EDIT", "*Right-click drag* across the copy to *erase* it.", body,
                                      "HINT", 0, 3.6);
    EXPECT_EQ (step.id, "erase");
    EXPECT_EQ (step.category, translateLesson ("EDIT"));
    EXPECT_EQ (step.title, translateLesson ("*Right-click drag* across the copy to *erase* it."));
    EXPECT_NE (step.title, "*Right-click drag* across the copy to *erase* it.");
    // Already Russian and with its key filled in, the body must reach the step without a second
    // pass.
    EXPECT_EQ (step.body, body);
    EXPECT_EQ (step.keyHint, "HINT") << "the key hint is stored as given";
    EXPECT_EQ (step.lesson, 0);
    EXPECT_DOUBLE_EQ (step.demoSeconds, 3.6);
    EXPECT_TRUE (step.altTitle.isEmpty() && step.altBody.isEmpty());
    EXPECT_FALSE (step.autoSkippable || step.anchoredToControl || step.isWaysStep);
    EXPECT_DOUBLE_EQ (LessonStep().demoSeconds, 3.2);
}

//==============================================================================
TEST (LessonSteps, TheTableInItsOrderWithItsFlags)
{
    LessonTextsLanguage language ("");
    // No key-name callback is set, so buildSteps must also work with its default names.
    TutorialOverlay overlay;
    overlay.buildSteps();

    struct Row
    {
        const char* id;
        int lesson;
        double seconds;
        // One letter for each flag that is on: S for autoSkippable, C for anchoredToControl, W for
        // isWaysStep. An empty string expects all three off.
        const char* flags;
    };

    // Steps stand together by lesson, but the lessons run 0, 2, 1, 3, 4. The row { "sound", 1,
    // 2.6, "SC" } expects lesson 1, a demo of 2.6 seconds, a step that is auto-skippable and
    // anchored to a control, and no ways step.
    const Row rows[] = {
        { "place", 0, 3.6, "" },       { "convert", 0, 3.0, "" },    { "lift", 0, 3.4, "" },
        { "bend", 0, 3.1, "" },        { "play", 0, 3.0, "" },       { "dup", 0, 3.0, "" },
        { "erase", 0, 3.0, "" },       { "nav", 0, 4.2, "" },        { "zoomx", 0, 3.0, "" },
        { "zoomy", 0, 3.0, "" },       { "pull", 2, 3.2, "" },       { "handle", 2, 3.0, "" },
        { "break", 2, 3.2, "" },       { "extend", 2, 4.0, "" },     { "select", 2, 3.4, "" },
        { "move", 2, 3.2, "" },        { "stretch", 2, 3.0, "" },    { "stretchdrag", 2, 3.0, "C" },
        { "repeatspan", 2, 3.0, "C" }, { "repeat", 2, 3.0, "C" },    { "sound", 1, 2.6, "SC" },
        { "instrument", 1, 2.6, "C" }, { "back", 1, 2.6, "SC" },     { "play", 1, 3.0, "" },
        { "mpe", 1, 2.6, "C" },        { "bendrange", 1, 2.6, "C" }, { "lfo", 3, 4.4, "" },
        { "depth", 3, 3.2, "" },       { "depthpt", 3, 3.4, "" },    { "rate", 3, 3.2, "" },
        { "shape", 3, 3.0, "" },       { "dome", 3, 2.6, "" },       { "lfoapply", 3, 2.6, "C" },
        { "quicklfo", 3, 3.0, "" },    { "ways", 4, 3.0, "W" },      { "playlist", 4, 2.6, "SC" },
        { "placeclip", 4, 3.0, "C" },  { "tlsource", 4, 2.6, "C" },  { "closelist", 4, 2.6, "SC" },
        { "dragout", 4, 3.2, "C" },    { "trigger", 4, 2.6, "SC" },  { "trigplay", 4, 3.0, "" },
        { "trigcfg", 4, 2.6, "C" },    { "trigkey", 4, 2.6, "C" },   { "trigzone", 4, 3.0, "C" },
        { "trigpat", 4, 2.6, "C" },    { "space", 4, 2.6, "C" },
    };

    // Stops the test on a different count, because the loop reads both lists with one index.
    ASSERT_EQ (overlay.steps.size(), std::size (rows));

    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const auto& step = overlay.steps[i];
        const juce::String flags (rows[i].flags);
        EXPECT_EQ (step.id, rows[i].id) << i;
        EXPECT_EQ (step.lesson, rows[i].lesson) << i;
        EXPECT_DOUBLE_EQ (step.demoSeconds, rows[i].seconds) << i;
        EXPECT_EQ (step.autoSkippable, flags.containsChar ('S')) << i;
        EXPECT_EQ (step.anchoredToControl, flags.containsChar ('C')) << i;
        EXPECT_EQ (step.isWaysStep, flags.containsChar ('W')) << i;

        // Only "handle" and "break" have texts for an unmet precondition
        const auto hasAlt = step.id == "handle" || step.id == "break";
        EXPECT_EQ (step.altTitle, hasAlt ? "*Click a pitch point* to bring its handles back." : "") << i;
        EXPECT_EQ (step.altBody, hasAlt ? "Handles belong to the selected point." : "") << i;
    }
}

TEST (LessonSteps, EveryStepTextIsALessonTextOfTheTables)
{
    LessonTextsLanguage language ("");
    TutorialOverlay overlay;
    // With real key names a text would read "[ALT]" where the tables have "[{alt}]" and would not
    // be found among the known ones.
    overlay.getLessonKeyNames = [] { return lessonTextsPlaceholderNames(); };
    overlay.buildSteps();

    std::set<juce::String> known;

    for (auto* text : lessonTextsEnglish)
        known.insert (lessonTextsUtf8 (text));

    // The key hint is left out on purpose: it can be a finished label such as "CTRL+SCROLL", which
    // no table holds. An empty text is allowed, as most steps have no alternative texts.
    for (const auto& step : overlay.steps)
        for (const auto& text : { step.category, step.title, step.body, step.altTitle, step.altBody })
            EXPECT_TRUE (text.isEmpty() || known.count (text) != 0) << step.id << ": " << text;

    // So in another language every one of them is translated
    for (const auto* code : { "zh", "th", "pt-BR" })
    {
        LessonTextsLanguage::set (code);
        // A new overlay for each language, because the texts are translated while the steps are
        // built; the English one stays as it was for the comparison.
        TutorialOverlay translated;
        translated.getLessonKeyNames = [] { return lessonTextsPlaceholderNames(); };
        translated.buildSteps();
        ASSERT_EQ (translated.steps.size(), overlay.steps.size());

        for (size_t i = 0; i < overlay.steps.size(); ++i)
        {
            EXPECT_EQ (translated.steps[i].title, translateLesson (overlay.steps[i].title)) << code << " " << i;
            EXPECT_EQ (translated.steps[i].body, translateLesson (overlay.steps[i].body)) << code << " " << i;
            // Equality alone would also hold if the lookup fell back to English on both sides, so
            // the title must differ from the English one as well.
            EXPECT_NE (translated.steps[i].title, overlay.steps[i].title) << code << " " << i;
        }
    }
}

TEST (LessonSteps, RebindingHoldEraseShowsTheNewKeyUpperCased)
{
    for (const auto* code : { "", "ja", "vi" })
    {
        LessonTextsLanguage language (code);
        KeyMap keys;
        TutorialOverlay overlay;
        // Captures the key map by reference, so each buildSteps asks for the bindings as they are
        // at that moment.
        overlay.getLessonKeyNames = [&keys] { return lessonKeyNamesFor (keys); };

        keys.assignKey (KeyMap::holdErase, 'e', 0);
        overlay.buildSteps();
        const auto* erase = lessonTextsFindStep (overlay, "erase");
        ASSERT_NE (erase, nullptr);
        EXPECT_TRUE (erase->body.contains ("[E]")) << code << ": " << erase->body;
        EXPECT_EQ (erase->body, translateLesson ("Or hold [{erase}] and drag.").replace ("{erase}", "E"));

        keys.assignKey (KeyMap::holdErase, 'q', 0);
        // The key is written into the body as plain text, so a new binding shows only after the
        // steps are built again.
        overlay.buildSteps();
        // Looked up again because the steps were rebuilt and the earlier pointer may no longer be
        // valid.
        erase = lessonTextsFindStep (overlay, "erase");
        EXPECT_TRUE (erase->body.contains ("[Q]") && ! erase->body.contains ("[E]")) << code << ": " << erase->body;
        // No brace may be left over: a placeholder that was not replaced would show up on the card
        // as it is.
        EXPECT_FALSE (erase->body.contains ("{")) << erase->body;

        // A command without a key leaves its key cap empty
        keys.unbind (KeyMap::holdErase);
        overlay.buildSteps();
        EXPECT_EQ (lessonTextsFindStep (overlay, "erase")->body,
                   translateLesson ("Or hold [{erase}] and drag.").replace ("{erase}", ""));
    }
}

TEST (LessonSteps, StretchShowsTheFreeTransformShortcut)
{
    LessonTextsLanguage language ("");
    KeyMap keys;
    keys.assignKey (KeyMap::freeTransform, 'y', KeyMap::ctrlBit | KeyMap::shiftBit);
    // Taken from the key map and not written out, so the test follows whatever spelling the map
    // uses for the modifiers.
    const auto shortcut = keys.getShortcutText (KeyMap::freeTransform).toUpperCase();
    // Makes sure the new binding took effect; otherwise the checks below could pass with the
    // default shortcut.
    ASSERT_TRUE (shortcut.endsWith ("Y")) << shortcut;

    TutorialOverlay overlay;
    overlay.getLessonKeyNames = [&keys] { return lessonKeyNamesFor (keys); };
    overlay.buildSteps();
    const auto* stretch = lessonTextsFindStep (overlay, "stretch");
    ASSERT_NE (stretch, nullptr);
    EXPECT_EQ (stretch->title, "With notes selected, press [" + shortcut + "] to *stretch* them.");
    // If only "{cmd}" were replaced, the "+T" of the English text would remain in front of the
    // bracket.
    EXPECT_FALSE (stretch->title.contains ("+T]"));
    EXPECT_EQ (stretch->keyHint, shortcut);

    // With the default binding too, the key cap is the shortcut itself
    KeyMap defaults;
    overlay.getLessonKeyNames = [&defaults] { return lessonKeyNamesFor (defaults); };
    overlay.buildSteps();
    const auto defaultShortcut = defaults.getShortcutText (KeyMap::freeTransform).toUpperCase();
    EXPECT_TRUE (lessonTextsFindStep (overlay, "stretch")->title.contains ("[" + defaultShortcut + "]"));
}

TEST (LessonSteps, KeyHintsInEveryLanguage)
{
    KeyMap keys;
    keys.setModifier (0, 1); // Highlight Select on Alt

    for (const auto& language : getLessonLanguages())
    {
        LessonTextsLanguage chosen (language.code);
        TutorialOverlay overlay;
        overlay.getLessonKeyNames = [&keys] { return lessonKeyNamesFor (keys); };
        overlay.buildSteps();

        // Dereferences the result unchecked, so each id used below must exist. For an id that
        // occurs twice it reads the first step.
        const auto hint = [&overlay] (const char* id) { return lessonTextsFindStep (overlay, id)->keyHint; };
        // Key names such as SHIFT and ALT are the same in every language; only the words around
        // them, like SCROLL or DRAG, are translated.
        EXPECT_EQ (hint ("dup"), "SHIFT") << language.code;
        EXPECT_EQ (hint ("bend"), "ALT") << language.code;
        // The label is translated first and gets its key afterwards, the same order as in
        // translateLessonWith.
        EXPECT_EQ (hint ("zoomx"), translateLesson ("{key}+SCROLL").replace ("{key}", "CTRL")) << language.code;
        EXPECT_EQ (hint ("zoomy"), translateLesson ("{key}+SCROLL").replace ("{key}", "ALT")) << language.code;
        // ALT comes from the changed modifier above, while "zoomx" keeps CTRL: the two steps must
        // not share one source for their key.
        EXPECT_EQ (hint ("select"), translateLesson ("{key}+DRAG").replace ("{key}", "ALT")) << language.code;
        EXPECT_EQ (hint ("erase"), translateLesson ("RIGHT-DRAG")) << language.code;
        EXPECT_EQ (hint ("trigzone"), translateLesson ("RIGHT-DRAG")) << language.code;
        EXPECT_EQ (hint ("depthpt"), translateLesson ("DOUBLE-CLICK")) << language.code;
        EXPECT_EQ (hint ("quicklfo"), upperCaseText (keys.getKeyText (KeyMap::quickLFO))) << language.code;
        EXPECT_TRUE (hint ("place").isEmpty()) << language.code;

        // The select step names the Highlight Select modifier, the zoom step CTRL
        EXPECT_TRUE (lessonTextsFindStep (overlay, "select")->title.contains ("[ALT]")) << language.code;
        EXPECT_TRUE (lessonTextsFindStep (overlay, "zoomx")->title.contains ("[CTRL]")) << language.code;
        // Lesson 1 has to be named here, or the search would return the "play" step of lesson 0,
        // whose text is a different one.
        EXPECT_EQ (lessonTextsFindStep (overlay, "play", 1)->title,
                   translateLesson ("Press [SPACE] to hear your notes through it."));
    }
}

TEST (LessonSteps, AnUnavailableSpaceStepLeavesTrigpatLast)
{
    LessonTextsLanguage language ("");
    TutorialOverlay overlay;
    overlay.buildSteps();
    // A copy, not a reference, since the next buildSteps changes overlay.steps.
    const auto all = overlay.steps;

    // Asked while the steps are built: a step for which this returns false is left out of the
    // list, so the filter has to be set before buildSteps.
    overlay.isStepAvailable = [] (const LessonStep& step) { return step.id != "space"; };
    overlay.buildSteps();
    ASSERT_EQ (overlay.steps.size(), all.size() - 1);
    EXPECT_EQ (lessonTextsFindStep (overlay, "space"), nullptr);

    const LessonStep* last = nullptr;

    // Keeps overwriting the pointer, so it ends on the last step of lesson 4, or stays null if
    // there is none.
    for (const auto& step : overlay.steps)
        if (step.lesson == 4)
            last = &step;

    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->id, "trigpat");

    // "space" is the final row of the full list, so its removal shifts nothing and the same index
    // fits both lists.
    for (size_t i = 0; i < overlay.steps.size(); ++i)
        EXPECT_EQ (overlay.steps[i].id, all[i].id) << "the rest keep their order";
}
} // namespace
