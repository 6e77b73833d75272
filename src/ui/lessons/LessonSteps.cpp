/*
 * Makes the overlay's list of steps from a fixed table of English texts. buildSteps asks for the
 * user's key names, prepares the possible key hints, then takes the rows in table order:
 * placeholders are filled and texts translated through one LessonStepBuild, and flags and
 * alternate texts are set by step id. Steps that isStepAvailable rejects are removed at the end.
 * LessonWalk reads the resulting list by index, so the order of a lesson's rows is the order in
 * which it runs.
 */
#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/LessonStepBuild.h"
#include "ui/lessons/TutorialOverlay.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The key hint a step shows; the ones that are not plain texts are made from the key names. */
enum class LessonHint
{
    // The values index the hints array in buildSteps through a cast, from none = 0 to quickLfo =
    // 12, so a value added, removed or moved here needs the same change there.
    none,
    alt, ///< ALT
    shift, ///< "SHIFT", never translated
    rightDrag, ///< "RIGHT-DRAG", translated
    middleDrag, ///< "MIDDLE-DRAG", translated
    drag, ///< "DRAG", translated
    doubleClick, ///< "DOUBLE-CLICK", translated
    ctrlScroll, ///< "{key}+SCROLL" with CTRL
    altScroll, ///< "{key}+SCROLL" with ALT
    altDrag, ///< "{key}+DRAG" with ALT
    selectDrag, ///< "{key}+DRAG" with the Highlight Select modifier
    freeTransform, ///< the shortcut of Free Transform
    quickLfo ///< the key of Quick LFO
};

/** One row of the step table: texts in English with their placeholders. */
struct LessonStepRow
{
    // Unique within a lesson but not in the whole table: "play" is in lessons 0 and 1, so finding
    // one step needs the lesson as well. The flags in buildSteps are chosen by this id alone.
    const char* id;
    // Rows of one lesson must stay together, because LessonWalk::firstRemainingFrom stops at the
    // first step of another lesson. The lessons need not be in number order: lesson 2 stands
    // before lesson 1 here.
    int lesson;
    const char* category;
    const char* title;
    const char* body;
    LessonHint hint;
    double demoSeconds;
};

// clang-format off
const LessonStepRow lessonStepRows[] = {
    // Lesson 0: Basics
    { "place", 0, "NOTES", "*Click* at the start of *bar 1* to place a note.", "", LessonHint::none, 3.6 },
    { "convert", 0, "CURVES", "*Double-click* your note to give it *pitch points*.", "Pitch points shape a note's pitch over time.", LessonHint::none, 3.0 },
    { "lift", 0, "CURVES", "Press a *segment* and *drag up* to lift it.", "A segment is the part between two pitch points.", LessonHint::none, 3.4 },
    { "bend", 0, "CURVES", "Hold [{alt}] and drag a segment to *bend the glide*.", "Or pick the *Point tool* ({point}) and drag the segment.", LessonHint::alt, 3.1 },
    { "play", 0, "PLAY", "Press [SPACE] or *play* up top to *hear* it.", "", LessonHint::none, 3.0 },
    { "dup", 0, "EDIT", "[SHIFT] + drag your note to *duplicate* it.", "", LessonHint::shift, 3.0 },
    { "erase", 0, "EDIT", "*Right-click drag* across the copy to *erase* it.", "Or hold [{erase}] and drag.", LessonHint::rightDrag, 3.0 },
    { "nav", 0, "NAVIGATE", "*Middle-drag* or *swipe with two fingers* to move around.", "", LessonHint::middleDrag, 4.2 },
    { "zoomx", 0, "NAVIGATE", "Hold [{cmd}] and *scroll* to zoom time.", "On a trackpad, *pinch* - it zooms both ways.", LessonHint::ctrlScroll, 3.0 },
    { "zoomy", 0, "NAVIGATE", "Hold [{alt}] and *scroll* to zoom pitch.", "On a trackpad, *pinch* - it zooms both ways.", LessonHint::altScroll, 3.0 },
    // Lesson 2: Curves & notes
    { "pull", 2, "CURVES", "Hold [{alt}] and drag from a pitch point to pull out its *curve handles*.", "Or drag with the middle mouse button.", LessonHint::altDrag, 3.2 },
    { "handle", 2, "CURVES", "Drag an *orange handle* to shape the curve.", "Hold [SHIFT] to lock its axis.", LessonHint::none, 3.0 },
    { "break", 2, "CURVES", "Hold [{alt}] and drag one handle to *break* the pair: each side then moves on its own.", "[{alt}]-click the point to make it straight again.", LessonHint::altDrag, 3.2 },
    { "extend", 2, "CURVES", "Drag the *arrow* at your selected note's end.", "Sideways extends it, up or down bends the tail.", LessonHint::none, 4.0 },
    { "select", 2, "EDIT", "[{cmd}] + drag across your notes to *select* them.", "One note or many - the box picks up everything it touches.", LessonHint::selectDrag, 3.4 },
    { "move", 2, "EDIT", "*Drag* a selected note to *move* the whole selection.", "Or hold a segment until its points light up, then drag.", LessonHint::drag, 3.2 },
    { "stretch", 2, "EDIT", "With notes selected, press [{cmd}+T] to *stretch* them.", "A box with handles wraps the notes.", LessonHint::freeTransform, 3.0 },
    { "stretchdrag", 2, "EDIT", "Drag the *right side handle* to stretch them.", "The curves stretch along with the notes.", LessonHint::none, 3.0 },
    { "repeatspan", 2, "EDIT", "Drag the green *start* and *end* tabs above the box to set the span that repeats.", "Leave a gap or an overlap between the copies.", LessonHint::none, 3.0 },
    { "repeat", 2, "EDIT", "Drag the *duplicate button* to the right to make copies.", "One click makes one copy; [ENTER] closes the box.", LessonHint::none, 3.0 },
    // Lesson 1: Sound
    { "sound", 1, "SOUND", "Click *Sound* up top to choose what your notes play.", "The Sound page holds every instrument.", LessonHint::none, 2.6 },
    { "instrument", 1, "SOUND", "Pick an *instrument*: *Synth* is built in, or click any plug-in in the lists.", "A plug-in with a [?] has a guide for MPE.", LessonHint::none, 2.6 },
    { "back", 1, "SOUND", "Click *Piano Roll* up top to go back to your notes.", "", LessonHint::none, 2.6 },
    { "play", 1, "PLAY", "Press [SPACE] to hear your notes through it.", "No notes yet? Click in the roll to place a few.", LessonHint::none, 3.0 },
    { "mpe", 1, "SOUND", "Click the *MPE* pill up top: how bends reach your instrument.", "MPE bends every note on its own; Pitch Wheel bends them all together.", LessonHint::none, 2.6 },
    { "bendrange", 1, "SOUND", "Make sure your synth's *bend range* matches this one.", "*48* is the MPE standard. In Pitch Wheel mode, use your synth's own range (often 2 or 12). Then click *Done* in MIDI Settings to go on.", LessonHint::none, 2.6 },
    // Lesson 3: Vibrato
    { "lfo", 3, "VIBRATO", "Click a segment, then drag the *amber line* above it *up*.", "That adds vibrato (an LFO), one cycle to start.", LessonHint::none, 4.4 },
    { "depth", 3, "VIBRATO", "Drag the *amber line* up or down to set how *deep* it goes.", "", LessonHint::none, 3.2 },
    { "depthpt", 3, "VIBRATO", "*Double-click* the amber line to add a *depth point*, then drag it.", "Pull the first point down for a fade-in.", LessonHint::doubleClick, 3.4 },
    { "rate", 3, "VIBRATO", "Drag the *blue post* *sideways* to set the vibrato's *speed*.", "Each step is one more cycle.", LessonHint::none, 3.2 },
    { "shape", 3, "VIBRATO", "Click the small *shape box* above the post for the *advanced settings*.", "Shape, phase, fades - everything the line can't show.", LessonHint::none, 3.0 },
    { "dome", 3, "VIBRATO", "Pick *Dome* - the unipolar sine.", "A guitar's vibrato: the pitch bends up from the note and back, never below it.", LessonHint::none, 2.6 },
    { "lfoapply", 3, "VIBRATO", "Click *APPLY* to keep it.", "Or press [{quick}] - the window's shortcut.", LessonHint::none, 2.6 },
    { "quicklfo", 3, "VIBRATO", "Select another note and press [{quick}]: it gets the same vibrato.", "Quick apply always uses your last settings.", LessonHint::quickLfo, 3.0 },
    // Lesson 4: DAW & export
    { "ways", 4, "DAW", "Three ways into your DAW. Pick one, or NEXT to see all three.", "", LessonHint::none, 3.0 },
    { "playlist", 4, "TIMELINE", "Open the *Playlist* (top right) to lay patterns out on a song timeline.", "Your DAW's play button plays it, in sync.", LessonHint::none, 2.6 },
    { "placeclip", 4, "TIMELINE", "Drag *Pattern 1* from the list onto the timeline to place it.", "A pattern on the timeline is a clip - the song is made of them.", LessonHint::none, 3.0 },
    { "tlsource", 4, "TIMELINE", "*TIMELINE* plays the whole song; *PATTERN* loops the one you're editing. Click either.", "", LessonHint::none, 2.6 },
    { "closelist", 4, "TIMELINE", "Click *Playlist* again to close the timeline.", "Less clutter for the next steps - open it any time.", LessonHint::none, 2.6 },
    { "dragout", 4, "EXPORT", "Drag the *green arrow* (bottom right) into your DAW to drop your notes there.", "A click instead opens the export options.", LessonHint::drag, 3.2 },
    { "trigger", 4, "LIVE", "Click *TRIGGER*: now a key on your MIDI keyboard starts this pattern, live - like a pad.", "Off, the pattern simply plays along with the transport.", LessonHint::none, 2.6 },
    { "trigplay", 4, "LIVE", "Now play a key on your *MIDI controller* - or a note from a *clip in your DAW* sent to Velmora - to start it.", "No keyboard here? Press SKIP.", LessonHint::none, 3.0 },
    { "trigcfg", 4, "LIVE", "Click the *gear* to choose which key starts which pattern, and how it loops.", "", LessonHint::none, 2.6 },
    { "trigkey", 4, "LIVE", "Click *ANY KEY* and choose a key: now only that key starts it.", "By default ANY KEY starts the whole pattern.", LessonHint::none, 2.6 },
    { "trigzone", 4, "LIVE", "*Right-click and drag* along the ruler to mark a region, then *right-click* it and choose *Make MIDI trigger*.", "That key plays just that part. Or select notes and click *+ Add Trigger*.", LessonHint::rightDrag, 3.0 },
    { "trigpat", 4, "LIVE", "Click *Open pattern* on a trigger to choose which pattern it plays.", "By default it plays the pattern open in the roll.", LessonHint::none, 2.6 },
    { "space", 4, "DAW", "Click the *SPACE* pill: Space plays Velmora, or your DAW.", "", LessonHint::none, 2.6 },
};
// clang-format on

static_assert (std::size (lessonStepRows) == 47);

// Compares whole ids, case-sensitively, so "stretch" does not match an entry "stretchdrag".
bool lessonStepIsOneOf (const juce::String& id, std::initializer_list<const char*> ids)
{
    return std::any_of (ids.begin(), ids.end(), [&id] (const char* candidate) { return id == candidate; });
}

/** Whether a step text has a placeholder that resolveLessonText fills. */
bool lessonTextHasKeyPlaceholder (const juce::String& text)
{
    // "{cmd}+T" needs no entry of its own, as it contains "{cmd}". "{key}" is absent because in
    // this table's build it occurs only in the hint labels, which withKey fills.
    for (auto* placeholder : { "{alt}", "{cmd}", "{erase}", "{point}", "{quick}" })
        if (text.contains (placeholder))
            return true;

    return false;
}
} // namespace

//==============================================================================
void TutorialOverlay::buildSteps()
{
    // Made anew for each call, so texts resolved with earlier key names do not count as resolved
    // after a remap.
    LessonStepBuild build;

    // Without a callback the defaults of LessonKeyNames stay: ALT and CTRL for the modifiers, and
    // empty names for erase, point, quick and free transform.
    if (getLessonKeyNames)
        build.keys = getLessonKeyNames();

    const auto& keys = build.keys;
    // Takes the key apart from the label, so that one label such as "{key}+SCROLL" serves both the
    // CTRL and the ALT hint.
    const auto withKey = [] (const char* label, const juce::String& key) {
        return translateLessonWith (label, { { "{key}", key } });
    };

    // One entry per LessonHint value, in the enum's order. For example ctrlScroll is 7 and picks
    // the scroll label with keys.cmd, while selectDrag is 10 and picks the drag label with the
    // Highlight Select modifier. A command without a key gives an empty hint, as index 12 does
    // when Quick LFO has none.
    const juce::String hints[] = {
        {},
        keys.alt,
        "SHIFT",
        translateLesson ("RIGHT-DRAG"),
        translateLesson ("MIDDLE-DRAG"),
        translateLesson ("DRAG"),
        translateLesson ("DOUBLE-CLICK"),
        withKey ("{key}+SCROLL", keys.cmd),
        withKey ("{key}+SCROLL", keys.alt),
        withKey ("{key}+DRAG", keys.alt),
        withKey ("{key}+DRAG", keys.highlightSelect),
        keys.freeTransform,
        keys.quick,
    };

    // Emptied first so that a second call replaces the list instead of adding to it. Pointers to
    // the old steps do not hold afterwards.
    steps.clear();
    steps.reserve (std::size (lessonStepRows));

    for (const auto& row : lessonStepRows)
    {
        const juce::String id (row.id);
        // The texts are decoded as UTF-8 explicitly, because juce::String's plain char constructor
        // is meant for ASCII only.
        auto title = juce::String::fromUTF8 (row.title);
        auto body = juce::String::fromUTF8 (row.body);

        if (id == "select")
        {
            // Its "{cmd}" is the modifier of Highlight Select, not CTRL.
            title = translateLesson (title).replace ("{cmd}", keys.highlightSelect);
            // With Highlight Select on SHIFT, the English title becomes "[SHIFT] + drag across
            // your notes to *select* them." It is recorded by hand because resolveLessonText,
            // which would have put in keys.cmd, is not used here; without the entry makeLessonStep
            // would look the finished title up again.
            build.resolvedTexts.insert (title);
        }
        else if (lessonTextHasKeyPlaceholder (title))
        {
            // For "stretch" with the shortcut CTRL+T, the English "press [{cmd}+T]" becomes "press
            // [CTRL+T]". A title without placeholders skips this and is still English after the
            // branch.
            title = resolveLessonText (build, title);
        }

        if (lessonTextHasKeyPlaceholder (body))
            body = resolveLessonText (build, body);

        // Title and body arrive either resolved and recorded in the build, or in English and still
        // to be translated; makeLessonStep tells the two apart. The category is handed over in
        // English for every row.
        auto step =
            makeLessonStep (build, id, row.category, title, body, hints[(int) row.hint], row.lesson, row.demoSeconds);

        // These steps ask for a state that may hold already. LessonWalk passes over them when
        // isStepAlreadySatisfied says so, and reportAction does not mark them as done ahead, so
        // their goal is checked afresh at each search.
        step.autoSkippable = lessonStepIsOneOf (id, { "sound", "back", "playlist", "closelist", "trigger" });
        step.isWaysStep = id == "ways";
        // A new step that points at a control must be added here, or its flag is false. The
        // automatic steps above are all in this list too.
        step.anchoredToControl = lessonStepIsOneOf (
            id, { "sound",      "instrument", "back",      "mpe",       "dragout",  "trigger",   "trigcfg",
                  "space",      "lfoapply",   "playlist",  "closelist", "tlsource", "bendrange", "stretchdrag",
                  "repeatspan", "repeat",     "placeclip", "trigkey",   "trigpat",  "trigzone" });

        // Both steps drag a handle, which has to be showing first; these texts tell the user how
        // to get it back. They have no key placeholders, so translateLesson alone is enough.
        if (id == "handle" || id == "break")
        {
            step.altTitle = translateLesson ("*Click a pitch point* to bring its handles back.");
            step.altBody = translateLesson ("Handles belong to the selected point.");
        }

        steps.push_back (std::move (step));
    }

    // Done last because the predicate gets a finished step. remove_if keeps the order of the steps
    // that stay, so each lesson remains in one piece. A lesson can lose all its steps, and
    // LessonWalk::firstStepOfLesson then gives -1. After this an index into steps may differ from
    // the table row.
    if (isStepAvailable)
        steps.erase (std::remove_if (steps.begin(), steps.end(),
                                     [this] (const LessonStep& step) { return ! isStepAvailable (step); }),
                     steps.end());
}

} // namespace velmora::ui
