#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The content of the "Scan Audio" card: where the audio of a new scan layer comes from. "RENDER CURRENT TRACK"
    renders the current instrument for a scan, "LOAD AUDIO FILE..." asks for a file, and an audio file dropped on
    the card's drop zone loads that file. Under them the render's RANGE ("Loop" or "Whole track") and whether it
    is ADDED AS a new layer or replaces the active one: both choices are the editor's own values, written in place
    through the pointers the card is given, so they stay chosen for the next scan.

    A choice its permission forbids never stands: the constructor puts the range back to "Whole track" without a
    bounded song and the add-as back to "New layer" without a scan layer. 520 x 252. Message thread only.
*/
class ScanEntryComp
    : public juce::Component
    , public juce::FileDragAndDropTarget
{
public:
    /** range: 0 whole track, 1 the song's length ("Loop"); addAs: 0 a new layer, 1 replace the active one. */
    ScanEntryComp (bool canRender, bool loopAvailable, bool hasLayers, int* range, int* addAs);
    ~ScanEntryComp() override;

    std::function<void()> onRender; ///< "RENDER CURRENT TRACK"
    std::function<void()> onLoadFile; ///< "LOAD AUDIO FILE..."
    std::function<void (const juce::File&)> onFileDropped; ///< the first audio file of a drop

    /** True for a path whose extension (in any case) is .wav, .mp3, .ogg, .flac, .aiff or .aif. */
    static bool isScanAudioPath (const juce::String& path);

    /** The line under the render button: what a render does, or that an instrument is needed first. */
    juce::String getRenderHint() const;
    bool isDragOver() const noexcept { return dragOver; }

    /** Sets every choice button's on state from the choices and repaints. */
    void refreshToggles();

    juce::TextButton renderButton { "RENDER CURRENT TRACK" }, loadButton { "LOAD AUDIO FILE..." };
    juce::TextButton loopButton { "Loop" }, wholeTrackButton { "Whole track" };
    juce::TextButton newLayerButton { "New layer" }, replaceButton { "Replace active" };

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void styleButton (juce::TextButton& button);

    const bool canRender, loopAvailable, hasLayers;
    int* range;
    int* addAs;
    bool dragOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScanEntryComp)
};

} // namespace velmora::ui
