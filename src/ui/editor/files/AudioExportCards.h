#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The progress card's content: the render's percentage and bar, repainted every 66 ms from the progress value
    the render thread writes. 360 x 62.
*/
class ExportProgressComp
    : public juce::Component
    , private juce::Timer
{
public:
    ExportProgressComp (const std::atomic<float>& progress, bool forScan);
    ~ExportProgressComp() override;

    /** The title line, "Rendering offline - 42%" or "Rendering for Scan - 42%". */
    juce::String getTitleText() const;

    /** The bar's width for the current progress: never narrower than 13, so it starts as a dot. */
    float getBarWidth() const;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { repaint(); }

    const std::atomic<float>& progress;
    bool forScan;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportProgressComp)
};

/** The peak as "-3.2 dBFS", or "SILENT" at or below 0.00001. */
juce::String formatPeakText (float peak);

/** "12.5s", "4.1 MB" and "N MIDI events   peak P": the result card's texts. */
juce::String formatLengthText (double seconds);
juce::String formatSizeText (juce::int64 bytes);
juce::String formatInfoLine (int midiEvents, float peak);

/** The export result card's content: the file's length, size and format, a drag area that hands the file to a DAW
    (through a copy in the Documents "Renders" folder), "SAVE AS..." and "SHOW IN FOLDER". 380 x 190.
*/
class AudioExportResultComp : public juce::Component
{
public:
    AudioExportResultComp (juce::File renderFile, juce::String lengthText, juce::String sizeText,
                           juce::String description, juce::String infoLine);
    ~AudioExportResultComp() override;

    std::function<void()> onSaveAs;

    /** Opens the file's folder in the system's file browser; by default xdg-open with an argument list. */
    std::function<void (const juce::File&)> revealFile;

    /** Starts the external drag of one file; by default the framework's file drag. */
    std::function<void (const juce::File&)> startFileDrag;

    /** The folder the DAW copies go to (the Documents "Renders" folder unless replaced). */
    juce::File dawCopyFolder;

    juce::File getDawCopy() const { return dawCopy; }
    juce::String getHeaderText() const;
    int getHoveredButton() const noexcept { return hoveredButton; }
    bool isDragHovered() const noexcept { return dragHover; }

    juce::Rectangle<float> getDragArea() const;
    juce::Rectangle<float> getSaveAsBounds() const;
    juce::Rectangle<float> getShowInFolderBounds() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void updateHover (juce::Point<float> position);
    void paintCardButton (juce::Graphics&, juce::Rectangle<float>, const juce::String&, bool hovered) const;

    juce::File renderFile, dawCopy;
    juce::String lengthText, sizeText, description, infoLine;
    bool dragHover = false, dragStarted = false;
    int hoveredButton = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioExportResultComp)
};

} // namespace velmora::ui
