#pragma once

#include "ui/editor/files/AudioExportState.h"
#include "ui/editor/shell/EditorServices.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The audio export: the notes rendered offline through the current instrument on a worker thread, with a progress
    card over the window, then the result card; and the roll's Export panel bound to its settings and commands.
*/
class AudioExporter
{
public:
    explicit AudioExporter (VelmoraAudioProcessorEditor& editor);

    void exportAudio();
    void computeRenderRange (int mode, double& startBeat, double& endBeat);
    juce::String estimateAudioExport();
    void bindExportPanel(); ///< the roll's Export panel: render settings, estimate and commands
    /** Starts a render: an export, or with forScan a render of the current track into a new scan layer. */
    void startAudioExportRender (bool forScan);
    /** A hosted plug-in is ready or a built-in instrument is chosen: there is something to render. */
    bool isInstrumentReady() const;
    void finishAudioExport (bool ok, const juce::File& file, double expectedSeconds, const juce::String& description,
                            bool savedMidiOutput, bool forScan, double rangeStartBeat, double tempo,
                            const juce::String& layerName);
    AudioExportState& getAudioExport() noexcept { return exportState; }

private:
    using ChooserRequest = EditorServices::ChooserRequest;

    EditorServices& getServices() const noexcept;

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    AudioExportState exportState;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioExporter)
    JUCE_DECLARE_NON_COPYABLE (AudioExporter)
};

} // namespace velmora::ui
