// The window report's lines about the trigger window's MOD MATRIX: whether it is open, its "+ ADD ROUTE" button and
// each route with its values and the places of its controls.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/midi/MidiTriggerDialog.h"
#include "ui/midi/TriggerModMatrix.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeTriggerRouteReportLines (MidiTriggerDialog& dialog,
                                           const std::function<juce::String (juce::Rectangle<float>)>& place)
{
    auto& matrix = dialog.getModMatrix();
    juce::String lines;
    lines << "\ntrigger_matrix open=" << (dialog.isModMatrixOpen() ? 1 : 0) << " routes=" << matrix.getRouteCount()
          << " learn=" << matrix.getRouteLearnIndex() << " addroute " << place (matrix.getAddRouteArea());

    const auto& areas = matrix.getRouteAreas();

    for (int k = 0; k < matrix.getRouteCount(); ++k)
    {
        const auto* route = matrix.getRoute (k);
        lines << "\ntrigger_route " << k << " src=" << route->source << " cc=" << route->cc << " tgt=" << route->target
              << " tgtcc=" << route->targetCc << " ovr=" << (route->override ? 1 : 0)
              << " anchor=" << juce::String (route->anchor, 2) << " bind=" << route->binding
              << " min=" << juce::String (route->outMin, 1) << " max=" << juce::String (route->outMax, 1);

        if (k < (int) areas.size())
        {
            const auto& a = areas[(size_t) k];
            lines << " source " << place (a.source) << " target " << place (a.target) << " curve " << place (a.curve)
                  << " mode " << place (a.mode) << " anchorcell " << place (a.anchor) << " remove " << place (a.remove);
        }
    }

    return lines;
}

} // namespace velmora::ui
