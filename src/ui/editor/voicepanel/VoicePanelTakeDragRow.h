#pragma once

#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One slim row for the most recent audio take: its name and a small overview of its audio. The user drags the
    file out of the plug-in (onto a host's timeline, a folder, another program), opens it with a double click in
    the desktop's default application, or moves it to the trash with the source strip's Trash button. The row
    finds the take by itself, afresh at every use, and follows it within half a second. Message thread only.
*/
class VoiceSettingsComponent::TakeDragRow
    : public juce::Component
    , private juce::Timer
{
public:
    static constexpr int numPeaks = 90;

    TakeDragRow();
    ~TakeDragRow() override;

    /** The editor whose take the row stands for; null until the panel sets it (the row then shows no take). */
    VelmoraAudioProcessorEditor* owner = nullptr;

    /** The take: the editor's latest take file when it is a file, else the active audio scan layer's file, else
        none (an empty File).
    */
    juce::File getTakeFile() const;
    /** The name the row shows: the take's file name (a backslash is part of a name here, never a separator). */
    juce::String getTakeName() const { return getTakeFile().getFileName(); }
    /** The overview of a file: one absolute peak per slice of 90; empty when it cannot be read or is empty. */
    void loadPeaks (const juce::File& file);
    const std::vector<float>& getPeaks() const noexcept { return peaks; }
    /** Follows the take: a changed path loads its overview and repaints (the half-second timer's work). */
    void refresh();

    /** Moves the take to the trash, tells the user how that went, and forgets it when it was the latest take. */
    void trashTake();

    /** What opens a take in the desktop's default application (xdg-open with an argument list); tests
        replace it.
    */
    std::function<bool (const juce::File&)> openTake;
    /** Told whether there is a take whenever the row follows another one (the Trash button's enabling). */
    std::function<void (bool hasTake)> onTakeChanged;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override { dragStarted = false; }
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { refresh(); }
    void paintOverview (juce::Graphics&, juce::Rectangle<float> box, float scale);

    juce::String shownPath;
    std::vector<float> peaks;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TakeDragRow)
};

} // namespace velmora::ui
