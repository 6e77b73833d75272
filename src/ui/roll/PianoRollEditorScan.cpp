#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/scan/RollScan.h"

// The roll's scan operations are its RollScan's; the preview of a conversion is painted here, over the notes.

void PianoRollEditor::setScanLayers (velmora::spectral::ScanLayerList* list) { scan->setScanLayers (list); }
void PianoRollEditor::startExtraction (bool remake) { scan->startExtraction (remake); }
void PianoRollEditor::rebuildExtractPreview() { scan->rebuildExtractPreview(); }
void PianoRollEditor::acceptExtractPreview() { scan->acceptExtractPreview(); }
void PianoRollEditor::clearExtractPreview() { scan->clearExtractPreview(); }
void PianoRollEditor::extractSliderChanged (int index) { scan->extractSliderChanged (index); }
void PianoRollEditor::applyExtractPreset (int index) { scan->applyExtractPreset (index); }
void PianoRollEditor::drawExtractPreview (juce::Graphics& g) { scan->drawExtractPreview (g); }

void RollScan::drawExtractPreview (juce::Graphics& g)
{
    // A preview shaped for another bend range is shaped again
    if (extractResult != nullptr && hostBendRange() != extractBendRange)
        rebuildExtractPreview();

    if (extractPreviewNotes.empty())
        return;

    const auto& view = roll.getViewport();
    const auto area = view.getNoteArea();
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const float rowHeight = view.getRowHeight();

    for (const auto& note : extractPreviewNotes)
    {
        const float x = view.beatToX (note.start), xEnd = view.beatToX (note.start + note.length);

        if (xEnd < area.getX() || x > area.getRight() || ! std::isfinite (x) || ! std::isfinite (xEnd))
            continue;

        const float y = view.pitchToY (note.pitch + note.micro) + 1.0f;
        const float width = std::max (xEnd - x, 2.0f);
        const juce::Rectangle<float> box (x, y, width, std::max (1.0f, rowHeight - 2.0f));
        g.setColour (accent.withAlpha ((juce::uint8) 71));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 217));
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.2f);

        const auto& curve = note.pitchPoints;
        const bool bent =
            curve.size() > 2
            || std::any_of (curve.begin(), curve.end(), [] (const CurvePoint& p) { return p.value != 0.0; });

        if (! bent)
            continue;

        const float centre = y - 1.0f + rowHeight * 0.5f;
        juce::Path path;

        for (size_t i = 0; i < curve.size(); ++i)
        {
            const juce::Point<float> p { x + (float) curve[i].t * width, centre - (float) curve[i].value * rowHeight };

            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
        g.strokePath (path, juce::PathStrokeType (1.5f));
    }
}
