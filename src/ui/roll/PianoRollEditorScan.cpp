/*
 * Forwards the roll's scan and extraction-preview calls to its RollScan, which holds the logic, so
 * callers can keep talking to the canvas. Nothing here checks the scan pointer, so it must be set
 * before any of these calls.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/scan/RollScan.h"

// The roll's scan operations are its RollScan's (scan/RollScan.cpp paints the conversion's preview).

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The list travels as a raw pointer, so no ownership changes hands in this call.
void PianoRollEditor::setScanLayers (velmora::engine::spectral::ScanLayerList* list) { scan->setScanLayers (list); }
void PianoRollEditor::startExtraction (bool remake) { scan->startExtraction (remake); }
void PianoRollEditor::rebuildExtractPreview() { scan->rebuildExtractPreview(); }
void PianoRollEditor::acceptExtractPreview() { scan->acceptExtractPreview(); }
void PianoRollEditor::clearExtractPreview() { scan->clearExtractPreview(); }
void PianoRollEditor::extractSliderChanged (int index) { scan->extractSliderChanged (index); }
void PianoRollEditor::applyExtractPreset (int index) { scan->applyExtractPreset (index); }
void PianoRollEditor::drawExtractPreview (juce::Graphics& g) { scan->drawExtractPreview (g); }

} // namespace velmora::ui
