// The window report's lines about the visualiser windows over the roll: how many are open and whether the scope
// tap runs, then each window's place, view, state and the controls its last paint laid out, in the window's
// coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/media/scope/CymaticsPlate.h"
#include "ui/media/scope/Oscilloscope.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollVisualisers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Writes one summary line, an optional header scope line, then two lines per open visualiser. Both
// lines of a pair carry the same index, which is how a reader joins a window's state to its
// controls. Nothing here tests whether the roll shows, so the summary is written even with no
// visualiser open, as a count of 0.
juce::String writeVisualiserReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& mutableEditor = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& visualisers = mutableEditor.getPianoRoll().getTools().getVisualisers();
    juce::String lines;
    // The tap flag is an atomic, read once here, so the line gives its value at this moment only.
    lines << "\nvisualiser_count " << visualisers.getNumOpen()
          << " tap=" << (mutableEditor.getSide().getScopeCapture().scopeTap.load() ? 1 : 0);

    // The header scope, whose click and menu open a window too
    if (const auto& headerScope = mutableEditor.getHeader().headerScope; headerScope.isShowing())
        lines << "\nvisualiser_header_scope "
              << platform::formatRectangleText (window.getLocalArea (&headerScope, headerScope.getLocalBounds()));

    // The index is the window's position in the open list, not a lasting identity.
    for (int i = 0; i < visualisers.getNumOpen(); ++i)
    {
        const auto& scope = *visualisers.getWindow (i);
        // Takes rectangles in this scope's own coordinates, rounds them to whole pixels and
        // converts them to the window's; the lambda is made anew in the loop because it captures
        // the current scope.
        const auto place = [&window, &scope] (juce::Rectangle<float> area)
        { return platform::formatRectangleText (window.getLocalArea (&scope, area.toNearestInt())); };
        const auto& hits = scope.hits;
        const auto& analysis = scope.getAnalysis();

        // A window that is open but not visible still gets its line, with showing=0. The custom
        // colour is six hex digits without alpha, so opaque red reads FF0000, and a dash stands
        // for no custom colour. The locked frequency keeps one decimal: 261.63 is written as
        // 261.6.
        lines << "\nvisualiser " << i << " " << place (scope.getLocalBounds().toFloat())
              << " mode=" << Oscilloscope::modeName (scope.mode) << " locked=" << (scope.locked ? 1 : 0)
              << " hidden=" << (scope.controlsHidden ? 1 : 0) << " picker=" << (scope.colourPickerOpen ? 1 : 0)
              << " custom=" << (scope.hasCustomColour ? scope.customColour.toDisplayString (false) : juce::String ("-"))
              << " source=" << scope.pitchSource << " learned=" << scope.learnedNoteId
              << " locked_hz=" << juce::String (scope.lockedFrequency, 1) << " showing=" << (scope.isShowing() ? 1 : 0)
              << " wave_gen=" << analysis.getWaveGeneration() << " dots=" << (int) analysis.getGrooveDots().size()
              << " chord=" << (int) analysis.getChordNotes().size()
              << " ratios=" << (int) scope.cymaticsPlate->getRatios().size();
        // All seven places are written without testing for empty rectangles, so the line keeps the
        // same fields in the same order whatever the scope has laid out.
        lines << "\nvisualiser_hits " << i << " mode_button " << place (hits.modeButtonBounds) << " close "
              << place (hits.closeButtonBounds) << " controls " << place (hits.controlsButtonBounds) << " swatch "
              << place (hits.swatchBounds) << " view " << place (hits.viewBounds) << " grip "
              << place (hits.resizeGripBounds) << " move " << place (hits.moveHandleBounds);
    }

    return lines;
}

} // namespace velmora::ui
