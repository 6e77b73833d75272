#pragma once

#include "engine/analysis/spectral/ScanLayerList.h"

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The roll's side of the Scan Audio panel: the scan layers attached to the roll, and the audio file each new
    layer is analysed from. Message thread.
*/
class RollScanAudio
{
public:
    /** The most scan layers a roll holds. */
    static constexpr int maxLayers = 8;

    /** The list the roll's scan layers go into; none (the default) leaves audio drops to later handlers. */
    void attach (velmora::engine::spectral::ScanLayerList* list) noexcept { layers = list; }
    velmora::engine::spectral::ScanLayerList* getLayers() const noexcept { return layers; }

    /** A tempo the file's name gives: a number from 40 to 300 followed by "bpm", else a lone two- or
        three-digit number from 60 to 200; 0 when it gives none.
    */
    static double tempoFromFileName (const juce::File& file);

    enum class AddResult
    {
        added,
        noLayers,
        notAFile,
        full
    };

    /** A new layer for the file at the end of the list, selected, its analysis started at the project tempo
        (120 when not above 0) from beat 0; the audio tempo is the file name's when it gives one.
    */
    AddResult addLayer (const juce::File& audio, double projectTempo);

    /** The file last opened for scanning and the audio tempo its name gave (0 for none). */
    const juce::File& getOpenedFile() const noexcept { return openedFile; }
    double getOpenedFileTempo() const noexcept { return openedFileTempo; }

private:
    velmora::engine::spectral::ScanLayerList* layers = nullptr;
    juce::File openedFile;
    double openedFileTempo = 0.0;
};

} // namespace velmora::ui
