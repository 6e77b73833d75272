/*
 * Runs the lesson overlay from a few flags and a step index, from which getMode derives what is
 * shown. The entry points set those flags and start the timer; paint then hands over to the
 * painter of the mode, which fills in the control rectangles that hitTest, mouseDown and the
 * cursor code read. Input therefore acts on the last painted layout. The timer polls the hooks for
 * a finished step, keeps the overlay fitted to its parent and on top, and repaints the parts that
 * may have changed. LessonWalk decides which step comes next, and goToStep or advance applies it.
 */
#include "ui/lessons/TutorialOverlay.h"

#include "ui/lessons/LessonBubble.h"
#include "ui/lessons/LessonCatalogue.h"
#include "ui/lessons/LessonDemos.h"
#include "ui/lessons/LessonDrawing.h"
#include "ui/lessons/LessonLanguageMenu.h"
#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/LessonWalk.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int overlayCardTimerMs = 33;
constexpr int overlayLessonTimerMs = 16;
constexpr double overlayTransitionMs = 550.0;

/** The step ids the three choice cards of the "ways" step go to. */
constexpr const char* overlayWaysTargets[3] { "playlist", "dragout", "trigger" };

/** The UI scale percents of the welcome card's four size pills. */
constexpr int overlaySizePills[4] { 100, 125, 150, 175 };

/** The nearest octave C (a multiple of 12) to a pitch. */
double overlayOctaveC (double pitch) noexcept { return std::round (pitch / 12.0) * 12.0; }

/** A card rectangle as the whole pixels that cover it, grown by a margin. */
juce::Rectangle<int> overlayRepaintArea (juce::Rectangle<float> r, float margin)
{
    // An empty rectangle stays empty; growing it would produce a stray area around the origin.
    // With a margin of 6, a span from 10.4 to 110.4 grows to 4.4 to 116.4 and is rounded outwards
    // to 4 to 117.
    return r.isEmpty() ? juce::Rectangle<int>() : r.expanded (margin).getSmallestIntegerContainer();
}

/** Mixes one value into a 64-bit FNV-1a hash. */
void overlayMixKey (std::uint64_t& hash, std::int64_t value) noexcept
{
    // All eight bytes are mixed, lowest first, so negative values count too: -1 goes in as eight
    // 0xff bytes.
    for (int i = 0; i < 8; ++i)
    {
        hash ^= (std::uint64_t) ((value >> (i * 8)) & 0xff);
        hash *= 1099511628211ull;
    }
}
} // namespace

//==============================================================================
TutorialOverlay::TutorialOverlay()
    : walk (std::make_unique<LessonWalk> (*this))
{
    setOpaque (false);
    // Neither showing nor clicking the overlay takes keyboard focus, so key presses keep going to
    // the component the user is working in.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setVisible (false);
}

// Defined here, where LessonWalk is a complete type, because the unique_ptr member needs that to
// delete it.
TutorialOverlay::~TutorialOverlay() { stopTimer(); }

double TutorialOverlay::nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

TutorialOverlay::Mode TutorialOverlay::getMode() const noexcept
{
    if (catalogueMode)
        return Mode::lessonList;

    if (welcomeMode)
        return Mode::welcome;

    // The end card also needs a valid currentStep, so advance leaves the index on the last step
    // when a lesson ends.
    if (currentStep >= 0)
        return lessonDone ? Mode::lessonDone : Mode::step;

    return Mode::hidden;
}

const LessonStep* TutorialOverlay::getCurrentStep() const noexcept
{
    // The range check turns -1 into null. The pointer leads into steps, so do not keep it across a
    // call to buildSteps.
    return juce::isPositiveAndBelow (currentStep, (int) steps.size()) ? &steps[(size_t) currentStep] : nullptr;
}

//==============================================================================
void TutorialOverlay::showMode (int timerMs)
{
    // Callers set the mode flags first. Starting a timer that already runs just changes its
    // interval, so switching between a card and a lesson needs no stop.
    setVisible (true);
    toFront (false);
    startTimer (timerMs);
    repaint();
}

void TutorialOverlay::showWelcome (bool returningUserToShow)
{
    buildSteps();
    returningUser = returningUserToShow;
    welcomeMode = true;
    lessonDone = false;
    catalogueMode = false; // the welcome card replaces an open lesson list
    currentLesson = 0;
    // With no current step, getCurrentStep returns null and the timer does not poll for step
    // completion behind the card.
    currentStep = -1;
    transitionEndMs = 0.0;
    stepStartMs = nowMs();
    showMode (overlayCardTimerMs);
}

void TutorialOverlay::startLesson (int lesson)
{
    buildSteps();
    // Cleared before the walk looks for a starting step, so that steps done ahead in an earlier
    // run are not passed over in this one.
    doneSteps.clear();
    currentLesson = lesson;
    lessonDone = welcomeMode = catalogueMode = false;
    currentStep = walk->startingStepOf (lesson);

    if (currentStep < 0)
    {
        // A lesson without steps (a number past the last lesson) shows nothing rather than an empty overlay
        close (false);
        return;
    }

    // Rounds to the nearest C: a view centred on 65 gives 60, one centred on 67 gives 72. Without
    // the hook it is 60.
    demoBasePitch = overlayOctaveC (getViewCentrePitch != nullptr ? getViewCentrePitch() : 60.0);
    stepStartMs = nowMs();
    showMode (overlayLessonTimerMs);
}

void TutorialOverlay::restartLesson()
{
    // Leaves any running lesson without resuming or restarting it; a click on a list row starts
    // one from the beginning.
    buildSteps();
    catalogueMode = true;
    lessonDone = welcomeMode = false;
    currentStep = -1;
    showMode (overlayCardTimerMs);
}

void TutorialOverlay::stop (bool notify)
{
    // The check keeps onClosed from being called when nothing is showing.
    if (isActive())
        close (notify);
}

void TutorialOverlay::close (bool notify)
{
    currentStep = -1;
    lessonDone = welcomeMode = catalogueMode = false;
    hoveredLessonRow = hoveredWaysCard = -1;
    stopTimer();
    setVisible (false);

    // Called last, when all state is already reset, so a hook that opens the overlay again is not
    // undone by the rest of this method.
    if (notify && onClosed != nullptr)
        onClosed();
}

int TutorialOverlay::firstStepOfLesson (int lesson) const { return walk->firstStepOfLesson (lesson); }

void TutorialOverlay::goToStep (int stepIndex)
{
    // The index is taken as given. Callers in this class test the walk's result for -1 first.
    currentStep = stepIndex;
    stepStartMs = nowMs();
    transitionEndMs = stepStartMs + overlayTransitionMs;
    repaint();
}

void TutorialOverlay::advance()
{
    // Once the lesson is done further calls do nothing, so onLessonCompleted is called once per
    // run.
    if (lessonDone || currentStep < 0)
        return;

    if (const int next = walk->nextStep(); next >= 0)
    {
        goToStep (next);
        return;
    }

    // Set before the hook is called, so a hook that leads back into advance returns at the check
    // above.
    lessonDone = true;
    transitionEndMs = nowMs() + overlayTransitionMs;

    if (onLessonCompleted != nullptr)
        onLessonCompleted (currentLesson);

    repaint();
}

void TutorialOverlay::reportAction (const juce::String& actionId)
{
    const int result = walk->reportAction (actionId);

    // 1 means the action belongs to the current step, 2 that a later step was marked as done;
    // other results change nothing on screen.
    if (result == 1)
        advance();
    else if (result == 2)
        repaint (overlayRepaintArea (bubbleBounds, 6.0f)); // the dot of the step done ahead turns accent
}

//==============================================================================
juce::PopupMenu TutorialOverlay::buildLanguageMenu() const { return makeLessonLanguageMenu (getLessonLanguageIndex()); }

void TutorialOverlay::showLanguageMenu()
{
    auto menu = buildLanguageMenu();
    // The order matters: withTargetComponent also sets the target area to the whole component, and
    // withTargetScreenArea then narrows it to the button.
    auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
        localAreaToGlobal (languageButtonBounds.getSmallestIntegerContainer()));

    // The menu returns at once and answers later, when the overlay may already be deleted; the
    // safe pointer is null then.
    juce::Component::SafePointer<TutorialOverlay> self (this);
    menu.showMenuAsync (options,
                        [self] (int result)
                        {
                            if (self != nullptr)
                                self->applyLanguageMenuResult (result);
                        });
}

void TutorialOverlay::applyLanguageMenuResult (int itemId)
{
    // A menu closed without a choice reports 0 and ends here.
    if (itemId < 1 || ! applyLessonLanguageChoice (itemId))
        return;

    // The step texts are in the lesson language, so existing steps are built again. Before any
    // mode has been shown there are none, and the first one shown builds them.
    if (! steps.empty())
        buildSteps();

    repaint();
}

//==============================================================================
bool TutorialOverlay::hitTest (int x, int y)
{
    if (isBlocked != nullptr && isBlocked())
        return false;

    // Uses the rectangle of the last paint. It is empty before the first paint and while the
    // bubble is hidden, and then the overlay takes no clicks at all.
    return bubbleBounds.contains ((float) x, (float) y);
}

void TutorialOverlay::paint (juce::Graphics& g)
{
    // Cleared before the painter runs, which sets it again if it draws the button. mouseDown tests
    // this rectangle before any other, so one left from an earlier card would take clicks meant
    // for the new one.
    languageButtonBounds = {};

    if (isBlocked != nullptr && isBlocked())
        return;

    const auto now = nowMs();
    const auto mouse = getMouseXYRelative().toFloat();

    if (getMode() == Mode::step && isBubbleHidden != nullptr && isBubbleHidden())
    {
        // Emptying the bounds lets clicks pass where the bubble was, while the highlight and
        // demonstration go on.
        bubbleBounds = {};
        LessonDemos::paintStepStage (*this, g, now, mouse);
        return;
    }

    if (catalogueMode)
        LessonCatalogue::paintLessonCatalogue (*this, g);
    else if (welcomeMode)
        LessonDrawing::drawWelcomeCard (*this, g);
    else if (currentStep >= 0)
    {
        // Handles both a running step and the end card, as currentStep is set in both. The stage
        // is painted first so that the bubble lies over it.
        LessonDemos::paintStepStage (*this, g, now, mouse);
        paintStepBubble (g, *this);
    }
}

bool TutorialOverlay::areWelcomeOptionsShown() const noexcept
{
    return ! returningUser && setLightLook != nullptr && setUiScalePercent != nullptr;
}

void TutorialOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (languageButtonBounds.contains (p))
    {
        showLanguageMenu();
        return;
    }

    const auto mode = getMode();

    // The list is handled before the shared close button because leaving it does not call
    // onClosed, while closing any other mode by its cross does.
    if (mode == Mode::lessonList)
    {
        if (closeButtonBounds.contains (p))
        {
            close (false);
            return;
        }

        for (size_t i = 0; i < lessonRowBounds.size(); ++i)
        {
            if (lessonRowBounds[i].contains (p))
            {
                // Rows are in lesson order, so the row index is the lesson number. Return at once,
                // since startLesson has changed the mode.
                startLesson ((int) i);
                return;
            }
        }

        if (secondaryButtonBounds.contains (p))
        {
            // The overlay is hidden before the hook runs, so the Quick Start card does not open
            // beneath it.
            close (false);

            if (openQuickStart != nullptr)
                openQuickStart();
        }

        return;
    }

    if (closeButtonBounds.contains (p))
    {
        if (isActive())
            close (true);

        return;
    }

    if (mode == Mode::welcome)
    {
        if (areWelcomeOptionsShown())
        {
            for (size_t i = 0; i < optionPillBounds.size(); ++i)
            {
                if (! optionPillBounds[i].contains (p))
                    continue;

                // Pills 0 and 1 choose the look and the rest index overlaySizePills from 0, so
                // pill 4 sets 150 percent.
                if (i < 2)
                    setLightLook (i == 1);
                else
                    setUiScalePercent (overlaySizePills[i - 2]);

                repaint();
                return;
            }
        }

        if (primaryButtonBounds.contains (p))
            startLesson (0);
        else if (dismissButtonBounds.contains (p))
            close (true);

        return;
    }

    if (mode == Mode::step)
    {
        for (size_t i = 0; i < waysCardBounds.size(); ++i)
        {
            if (waysCardBounds[i].contains (p))
            {
                // If the lesson has no such step, the click is used up and the current step stays.
                if (const int target = walk->findStepInLesson (overlayWaysTargets[i]); target >= 0)
                    goToStep (target);

                return;
            }
        }

        // The comparison keeps Back inside the current lesson; on its first step the button does
        // nothing.
        if (backButtonBounds.contains (p) && firstStepOfLesson (currentLesson) < currentStep)
        {
            if (const int previous = walk->previousStep(); previous >= 0)
                goToStep (previous);
        }
        else if (nextButtonBounds.contains (p))
        {
            // Next takes the same path as a finished step, whether or not the goal was reached, so
            // on the last step it completes the lesson.
            advance();
        }

        return;
    }

    if (mode == Mode::lessonDone)
    {
        // After the last lesson there are no steps for the next number, and startLesson closes the
        // overlay.
        if (primaryButtonBounds.contains (p))
            startLesson (currentLesson + 1);
        else if (dismissButtonBounds.contains (p) && currentStep >= 0)
            close (true);
    }
}

bool TutorialOverlay::wantsHandCursor (juce::Point<float> p) const
{
    // Follows the hit tests of mouseDown mode by mode. A control added there needs an entry here
    // to show the hand.
    if (closeButtonBounds.contains (p) || languageButtonBounds.contains (p))
        return true;

    switch (getMode())
    {
        case Mode::lessonList:
            for (const auto& row : lessonRowBounds)
                if (row.contains (p))
                    return true;

            return secondaryButtonBounds.contains (p) || hoveredWaysCard >= 0;

        case Mode::welcome:
            if (areWelcomeOptionsShown())
                for (const auto& pill : optionPillBounds)
                    if (pill.contains (p))
                        return true;

            return primaryButtonBounds.contains (p) || dismissButtonBounds.contains (p);

        case Mode::lessonDone:
            return primaryButtonBounds.contains (p) || dismissButtonBounds.contains (p);

        case Mode::step:
            return backButtonBounds.contains (p) || nextButtonBounds.contains (p) || hoveredWaysCard >= 0;

        case Mode::hidden:
            break;
    }

    return false;
}

void TutorialOverlay::updateCursor (juce::Point<float> p)
{
    const bool hand = wantsHandCursor (p);

    // The cursor is set only when it changes, as this runs on each mouse move.
    if (hand == handCursorShown)
        return;

    handCursorShown = hand;
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void TutorialOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    int ways = -1;

    for (size_t i = 0; i < waysCardBounds.size(); ++i)
        if (waysCardBounds[i].contains (p))
            ways = (int) i;

    if (ways != hoveredWaysCard)
    {
        hoveredWaysCard = ways;
        repaint (overlayRepaintArea (bubbleBounds, 0.0f));
    }

    // Must come after hoveredWaysCard is updated, because wantsHandCursor reads it.
    updateCursor (p);

    if (getMode() != Mode::lessonList)
        return;

    int row = -1;

    for (size_t i = 0; i < lessonRowBounds.size(); ++i)
        if (lessonRowBounds[i].contains (p))
            row = (int) i;

    if (row < 0 && secondaryButtonBounds.contains (p))
        row = 99;

    if (row != hoveredLessonRow)
    {
        hoveredLessonRow = row;
        repaint (overlayRepaintArea (bubbleBounds, 0.0f));
    }
}

void TutorialOverlay::mouseExit (const juce::MouseEvent&)
{
    if (hoveredLessonRow != -1)
    {
        hoveredLessonRow = -1;
        repaint();
    }
}

//==============================================================================
std::int64_t TutorialOverlay::computeLayoutKey() const
{
    // Builds a fingerprint of what can move or reword the bubble between ticks. tickLesson
    // repaints when it differs from the last one.
    const auto* step = getCurrentStep();
    // True when the step has alternative texts and no pitch point is selected, so selecting a
    // point changes the key.
    const bool altTexts =
        step != nullptr && step->altTitle.isNotEmpty() && isPointSelected != nullptr && ! isPointSelected();

    std::uint64_t hash = 14695981039346656037ull;
    overlayMixKey (hash, getWidth());
    // Positions count in sixteenths of a pixel, so tiny jitter is ignored: 100.00 and 100.03 both
    // give 1600, while 100.05 gives 1601.
    overlayMixKey (hash, (std::int64_t) std::lround (bubbleBounds.getX() * 16.0f));
    overlayMixKey (hash, (std::int64_t) std::lround (bubbleBounds.getRight() * 16.0f));
    overlayMixKey (hash, currentStep);
    overlayMixKey (hash, lessonDone ? 1 : 0);
    overlayMixKey (hash, isBubbleHidden != nullptr && isBubbleHidden() ? 1 : 0);
    overlayMixKey (hash, altTexts ? 1 : 0);
    // Dropping the top bit keeps the key from being negative, so it never equals the initial
    // layoutKey of -1 and the first lesson tick repaints.
    return (std::int64_t) (hash & 0x7fffffffffffffffull);
}

void TutorialOverlay::tickLesson (bool mouseInside)
{
    const auto now = nowMs();
    const auto* step = getCurrentStep();

    // The place demonstration follows the view until a note exists
    if (step != nullptr && step->id == "place" && ! lessonDone && getViewCentrePitch != nullptr
        && (getFocusNote == nullptr || ! getFocusNote().has_value()))
        demoBasePitch = overlayOctaveC (getViewCentrePitch());

    // Read from the live button state because presses outside the bubble go to other components
    // and never reach this overlay's mouseDown.
    mouseButtonDown = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();

    if (mouseButtonDown)
        lastMouseDownMs = now;

    // Runs after the pitch and button state are updated, and only the area the demonstration
    // reports is repainted.
    if (const auto area = LessonDemos::tickDemo (*this, now, getMouseXYRelative().toFloat()); ! area.isEmpty())
        repaint (area);

    const auto key = computeLayoutKey();

    // mouseInBubble still holds the previous tick's answer, which gives one more repaint after the
    // mouse leaves and removes the hover look. The extra 50 ms span about three ticks, so a frame
    // is drawn after the border flash has ended.
    if (mouseInside || mouseInBubble || now < transitionEndMs + 50.0 || key != layoutKey)
        repaint (overlayRepaintArea (bubbleBounds, 6.0f));

    layoutKey = key;
}

void TutorialOverlay::timerCallback()
{
    const bool blocked = isBlocked != nullptr && isBlocked();

    // paint draws nothing while blocked, so each change needs a full repaint to hide or bring back
    // the overlay.
    if (blocked != wasBlocked)
    {
        wasBlocked = blocked;
        repaint();
    }

    // Polled even while blocked, so a step finished while a dialog is open still counts. advance
    // can change the current step, so the pointer is kept to this statement.
    if (const auto* step = getCurrentStep();
        step != nullptr && ! lessonDone && ! welcomeMode && isStepComplete != nullptr && isStepComplete (*step))
        advance();

    if (auto* parent = getParentComponent())
    {
        // The parent's size is compared on each tick, which is how the overlay follows a resized
        // editor.
        if (getBounds() != parent->getLocalBounds())
            setBounds (parent->getLocalBounds());

        // The last child is the topmost one. The test avoids reordering on each tick and acts only
        // when another component has come above.
        if (parent->getChildComponent (parent->getNumChildComponents() - 1) != this)
            toFront (false);
    }

    const bool mouseInside = bubbleBounds.contains (getMouseXYRelative().toFloat());

    if (welcomeMode || catalogueMode)
    {
        // The cards have no animation of their own here; they are repainted for hover effects,
        // because their painters read the mouse position while drawing.
        if (mouseInside || mouseInBubble)
            repaint (overlayRepaintArea (bubbleBounds, 6.0f));

        mouseInBubble = mouseInside;
        return;
    }

    // Being blocked pauses the demonstration and the bubble repaints; the end card still ticks,
    // since its step index stays set.
    if (currentStep >= 0 && ! blocked)
    {
        tickLesson (mouseInside);
        mouseInBubble = mouseInside;
    }
}

} // namespace velmora::ui
