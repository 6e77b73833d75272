// The window report's lines about what the lesson overlay asks of the window: the area of each target outside the
// roll, in the window's coordinates, whether its step is already done, and whether the overlay steps aside.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/links/LessonAnchors.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeLessonAnchorReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    static const char* const keys[] = { "sound",    "back",      "mpe",       "placeclip", "placeclip.to",
                                        "playlist", "closelist", "bendrange", "instrument" };
    juce::String lines;

    // An empty area stays empty (the overlay's "nothing to point at")
    const auto onWindow = [&editor, &window] (juce::Rectangle<int> area)
    { return area.isEmpty() ? area : window.getLocalArea (&editor, area); };

    for (const auto* key : keys)
    {
        lines << "\nlesson_anchor " << key << " "
              << platform::formatRectangleText (onWindow (editor.getLessonAnchors().lessonAnchorArea (key)))
              << " done=" << (editor.getLessonAnchors().isLessonConditionMet (key) ? 1 : 0);
    }

    lines << "\nlesson_editor stand_aside=" << (editor.getLessonAnchors().shouldLessonStandAside() ? 1 : 0)
          << " bendrange_needed=" << (editor.getLessonAnchors().isBendRangeDialogNeeded ("bendrange") ? 1 : 0)
          << " hosted_editor=" << (editor.getLessonAnchors().isHostedEditorShowing() ? 1 : 0) << " bendrange_dialog="
          << platform::formatRectangleText (onWindow (editor.getLessonAnchors().bendRangeDialogArea()));
    return lines;
}

} // namespace velmora::ui
