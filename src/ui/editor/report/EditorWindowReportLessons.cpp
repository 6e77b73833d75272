// The window report's lines about the lessons: the overlay's mode and step, the roll's [?] button and the Quick
// Start card's lessons link, and while a card shows, the card and every control its last paint laid out, in the
// window's coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Turns the state of the lessons into report lines that each begin with a newline. The writer
// starts from the text of writeLessonAnchorReportLines, adds the help button and Quick Start
// places if the roll is in the given window, then one overlay line whose mode word comes from
// lessonReportModeName. Card and button lines follow only for an overlay showing in that same
// window. The two early returns end the report, so a line wanted in every case has to be added
// before them.
const char* lessonReportModeName (TutorialOverlay::Mode mode) noexcept
{
    switch (mode)
    {
        case TutorialOverlay::Mode::lessonList:
            return "list";
        case TutorialOverlay::Mode::welcome:
            return "welcome";
        case TutorialOverlay::Mode::step:
            return "step";
        case TutorialOverlay::Mode::lessonDone:
            return "done";
        case TutorialOverlay::Mode::hidden:
            break;
    }

    // A mode value that no case lists ends up here too, so a mode added to the enum reads as
    // hidden until it gets its own case.
    return "hidden";
}
} // namespace

juce::String writeLessonReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();
    auto lines = writeLessonAnchorReportLines (editor, window);

    const auto onWindow = [&window] (const juce::Component& from, juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&from, area.toNearestInt())); };

    // The roll's [?] button and, while the Quick Start card shows, its lessons link
    if (roll.isShowing() && roll.getTopLevelComponent() == &window)
    {
        const auto& strip = roll.getPointerRouter().getHeaderStripPresses();
        lines << "\nlesson_help open=" << (strip.helpPanelOpen ? 1 : 0) << " at " << onWindow (roll, strip.areas.help);

        // Both areas are converted from the roll, not from the card, because the card's layout is
        // taken to be in the roll's coordinates.
        if (auto& card = roll.getPanels().getQuickStartCard(); card.isVisible())
            lines << "\nlesson_quickstart_link " << onWindow (roll, card.getLayout().headerButtons[2]) << " close "
                  << onWindow (roll, card.getLayout().close);
    }

    const auto* overlay = roll.getCommands().getLessonOverlay().getTutorialOverlay();

    if (overlay == nullptr)
    {
        // The overlay line is written even without an overlay, with placeholder values, but it
        // then lacks the visible field.
        lines << "\nlesson_overlay mode=none step=- lesson=0 done_ahead=-";
        return lines;
    }

    const auto* step = overlay->getCurrentStep();
    // The lambda is called on the spot, so doneAhead is a string: the ids joined by commas, or "-"
    // when no step is done.
    const auto doneAhead = [overlay]
    {
        juce::StringArray ids;

        for (const auto& id : overlay->doneSteps)
            ids.add (id);

        return ids.isEmpty() ? juce::String ("-") : ids.joinIntoString (",");
    }();

    // A step id is given only while there is a current step and lessonDone is false; otherwise the
    // field reads "-".
    lines << "\nlesson_overlay mode=" << lessonReportModeName (overlay->getMode())
          << " step=" << (step != nullptr && ! overlay->lessonDone ? step->id : juce::String ("-"))
          << " lesson=" << overlay->currentLesson << " done_ahead=" << doneAhead
          << " visible=" << (overlay->isShowing() ? 1 : 0);

    if (! overlay->isShowing() || overlay->getMode() == TutorialOverlay::Mode::hidden
        || overlay->getTopLevelComponent() != &window)
        return lines;

    lines << "\nlesson_card " << onWindow (*overlay, overlay->bubbleBounds);

    const auto button = [&lines, &onWindow, overlay] (const juce::String& name, juce::Rectangle<float> r)
    {
        // An empty area writes no line, so a missing button line means that the control has no
        // place.
        if (! r.isEmpty())
            lines << "\nlesson_button " << name << " " << onWindow (*overlay, r);
    };

    button ("close", overlay->closeButtonBounds);
    button ("back", overlay->backButtonBounds);
    button ("next", overlay->nextButtonBounds);
    button ("primary", overlay->primaryButtonBounds);
    button ("secondary", overlay->secondaryButtonBounds);
    button ("dismiss", overlay->dismissButtonBounds);
    button ("language", overlay->languageButtonBounds);

    // The rows, cards and pills of the mode that shows (the others keep what an earlier card wrote)
    const auto mode = overlay->getMode();

    // The mode test is part of the loop condition, so in other modes the loop never runs. Names
    // keep the index of the area: if the second of three rows is empty, row_0 and row_2 are
    // written.
    for (size_t i = 0; mode == TutorialOverlay::Mode::lessonList && i < overlay->lessonRowBounds.size(); ++i)
        button ("row_" + juce::String ((int) i), overlay->lessonRowBounds[i]);

    for (size_t i = 0; mode == TutorialOverlay::Mode::step && i < overlay->waysCardBounds.size(); ++i)
        button ("ways_" + juce::String ((int) i), overlay->waysCardBounds[i]);

    for (size_t i = 0; mode == TutorialOverlay::Mode::welcome && i < overlay->optionPillBounds.size(); ++i)
        button ("pill_" + juce::String ((int) i), overlay->optionPillBounds[i]);

    return lines;
}

} // namespace velmora::ui
