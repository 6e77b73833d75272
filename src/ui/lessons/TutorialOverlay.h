#pragma once

#include "ui/lessons/LessonStep.h"
#include "ui/lessons/LessonStepBuild.h"

#include "model/notes/types/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LessonWalk;

/**
    The lesson overlay: a transparent component over the whole plug-in editor that shows, one at a time, the
    welcome card, the lesson list, the steps of a running lesson (the step bubble over a highlight and a small
    demonstration) and the card at the end of a lesson. Outside its card or bubble every click falls through, so
    each step is done on the real roll and the real editor controls while the overlay watches.

    It knows nothing of notes, pages or panels: everything it asks goes through the hooks below, which the roll sets
    once when it creates the overlay (RollLessonHooks::install). Positions and rectangles are in the overlay's
    coordinates. An unset hook is skipped: a query then counts as false, zero, none or an empty rectangle.

    The cards are drawn by the lesson painters (LessonDrawing.h, LessonCatalogue.h, LessonDemos.h and
    LessonBubble.h), which read the state below and write the rectangles of the controls they drew; hitTest and
    mouseDown test those rectangles. The step walk (going to a step, advancing, passing over steps done ahead of
    their turn, reported actions) is the owned LessonWalk. Message thread only.
*/
class TutorialOverlay
    : public juce::Component
    , private juce::Timer
{
public:
    TutorialOverlay();
    ~TutorialOverlay() override;

    /** What the overlay shows, decided by its flags in this order of precedence. */
    enum class Mode
    {
        hidden, ///< no step and no mode flag: invisible
        lessonList, ///< catalogueMode: the lesson list
        welcome, ///< welcomeMode: the welcome card
        step, ///< a step is current and the lesson is not done: highlight, demonstration and bubble
        lessonDone ///< a step is current and the lesson is done: the end-of-lesson card
    };

    Mode getMode() const noexcept;

    /** True while a step, the welcome card or the lesson list shows. */
    bool isActive() const noexcept { return currentStep >= 0 || welcomeMode || catalogueMode; }

    /** The current step, or null when there is none. */
    const LessonStep* getCurrentStep() const noexcept;

    //==============================================================================
    /** Shows the welcome card (its texts and options depend on returningUser); the timer runs at 33 ms. */
    void showWelcome (bool returningUserToShow);

    /** Starts lesson n at its first step that is not already done or satisfied; the timer runs at 16 ms. */
    void startLesson (int lesson);

    /** Opens the lesson list; the timer runs at 33 ms. */
    void restartLesson();

    /** Hides the overlay from any mode (nothing when it is not active); onClosed is called when notify is set. */
    void stop (bool notify);

    /** The index of the first step of a lesson, -1 when it has none. */
    int firstStepOfLesson (int lesson) const;

    /** Rebuilds the steps for the current key bindings and lesson language (LessonSteps.cpp). */
    void buildSteps();

    /** Makes a step current: restarts the demonstration clock and the border flash, and repaints. */
    void goToStep (int stepIndex);

    /** Passes over the following steps of the lesson that are done or already satisfied and goes to the first
        that remains; past the last one the lesson is done (onLessonCompleted is called).
    */
    void advance();

    /** An action the user did (a step id): advances when it is the current step's, or marks a later step of the
        lesson as done ahead of its turn. Ignored without a current step, on the welcome card and the done card.
    */
    void reportAction (const juce::String& actionId);

    /** Opens the lesson-language menu at the language button. */
    void showLanguageMenu();
    /** The lesson-language menu: item i + 1 is language i, the current one ticked. */
    juce::PopupMenu buildLanguageMenu() const;

    /** The language menu's result: ids below 1 change nothing; else the language at id - 1 is stored (when it
        differs), the steps are rebuilt when they exist and the overlay repaints.
    */
    void applyLanguageMenuResult (int itemId);

    /** The time in milliseconds the overlay works with (the high-resolution counter). */
    static double nowMs() noexcept;

    /** The timer's interval in milliseconds while it runs (33 on the cards, 16 in a lesson), else 0. */
    int getTickIntervalMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

    //==============================================================================
    // The hooks, in member order (set by the roll)
    std::function<float (double beat)> beatToX; ///< x of a beat
    std::function<float (double pitch)> pitchToY; ///< y of the centre of a pitch's row
    std::function<float()> getRowHeight; ///< pixels per semitone
    std::function<juce::Rectangle<float>()> getNoteArea; ///< the roll's note area
    std::function<std::optional<NoteData>()> getFocusNote; ///< the note being edited, else the first selected one
    std::function<std::optional<NoteData>()> getNewestNote; ///< the note with the highest id
    std::function<bool()> isPointSelected; ///< a pitch point is selected
    std::function<double()> getViewCentrePitch; ///< the pitch 45 % of the way down the note area
    std::function<double()> getViewCentreBeat; ///< the beat in the middle of the visible range
    std::function<juce::Rectangle<float>()> getVibratoRegionBounds; ///< the vibrato region on the edited note
    std::function<juce::Rectangle<float>()> getDomeButtonBounds; ///< the Dome choice in the open LFO window
    /** An area a card must not cover, for a card at that y and height. */
    std::function<juce::Rectangle<float> (float cardY, float cardHeight)> getKeepOutBounds;
    std::function<double (float x)> xToBeat; ///< the beat at an x
    std::function<double (float y)> yToPitch; ///< the pitch at a y
    /** The bounds of the control a step points at; empty when it is not shown. */
    std::function<juce::Rectangle<float> (const juce::String& stepId)> getControlBounds;
    std::function<bool (const LessonStep& step)> isStepAlreadySatisfied; ///< an autoSkippable step's goal holds
    std::function<bool (const LessonStep& step)> isStepAvailable; ///< the step stays in the table
    std::function<bool()> isBlocked; ///< another card or dialog owns the screen
    std::function<bool (const LessonStep& step)> isStepComplete; ///< the state the step asks for is reached
    std::function<bool()> isBubbleHidden; ///< hide the bubble, keep only the highlight
    std::function<void()> onClosed; ///< the user closed the lessons
    std::function<void()> openQuickStart; ///< open the Quick Start card
    std::function<void()> showLessonList; ///< open the lesson list
    std::function<void (int lesson)> onLessonCompleted; ///< record the lesson in "lessonsDone"
    std::function<bool()> isLightLook; ///< the current theme is light
    std::function<void (bool light)> setLightLook; ///< choose the default light or dark theme
    std::function<int()> getUiScalePercent; ///< the UI scale in percent
    std::function<void (int percent)> setUiScalePercent; ///< apply a new UI scale
    std::function<int()> getLessonsDone; ///< the "lessonsDone" bit mask

    /** The user's own keys that the step texts name (the roll's key map; ui/lessons cannot read it itself). */
    std::function<LessonKeyNames()> getLessonKeyNames;

    //==============================================================================
    // State, in member order (read and written by the painters and the walk)
    std::vector<LessonStep> steps;
    std::set<juce::String> doneSteps; ///< ids of steps done ahead of their turn in the running lesson
    int currentStep = -1; ///< index into steps, -1 = none
    int currentLesson = 0;
    bool lessonDone = false, welcomeMode = false, returningUser = false, catalogueMode = false;
    std::vector<juce::Rectangle<float>> lessonRowBounds; ///< the lesson list's rows, written when it paints
    int hoveredLessonRow = -1; ///< the row under the mouse in the lesson list; 99 = the Quick Start row
    double stepStartMs = 0.0; ///< when the current step or mode began
    double demoBasePitch = 67.0; ///< the pitch demonstrations are drawn on (an octave C once a lesson starts)

    // Rectangles written by whichever card or bubble painted last; empty until then
    juce::Rectangle<float> bubbleBounds, closeButtonBounds, backButtonBounds, nextButtonBounds, primaryButtonBounds,
        secondaryButtonBounds, dismissButtonBounds;
    juce::Rectangle<float> demoDirtyBounds; ///< the area the demonstration drew at the last tick
    std::array<juce::Rectangle<float>, 6> optionPillBounds; ///< DARK, LIGHT, 100, 125, 150, 175
    std::array<juce::Rectangle<float>, 3> waysCardBounds;
    juce::Rectangle<float> languageButtonBounds;

    int hoveredWaysCard = -1;
    bool wasBlocked = false;
    double transitionEndMs = 0.0; ///< the last step change + 550 ms (the bubble's border flash)
    bool mouseButtonDown = false;
    double lastMouseDownMs = -1.0e9;
    bool mouseInBubble = false;
    std::int64_t layoutKey = -1;

    //==============================================================================
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** One tick of the timer (also called directly by tests and the bench). */
    void timerCallback() override;

private:
    void close (bool notify);
    void showMode (int timerMs);
    void updateCursor (juce::Point<float> p);
    bool wantsHandCursor (juce::Point<float> p) const;
    bool areWelcomeOptionsShown() const noexcept;
    std::int64_t computeLayoutKey() const;
    void tickLesson (bool mouseInside);

    std::unique_ptr<LessonWalk> walk;
    bool handCursorShown = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TutorialOverlay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TutorialOverlay)
};

} // namespace velmora::ui
