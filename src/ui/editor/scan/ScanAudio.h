#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;
class HouseModal;
class ScanEntryComp;

/**
    The editor's Scan Audio command: the "Scan Audio" card over the whole window, which starts a scan layer from a
    render of the current track (the audio export's render for a scan), from a file chosen in the
    "SCAN AUDIO (Spectrogram)" chooser or from a file dropped on it; both files go to the roll's scan-audio loader
    (its Scan Audio card with the waveform, tempo and section).

    The card lives in this part's slot from its opening until one of its actions or its own dismissal closes it;
    every action closes it first. The card's callbacks and the chooser's answer reach the editor through a safe
    pointer and do nothing once it is gone. The render's RANGE and ADD AS choices are the audio export's scan
    options, which the card edits in place. Message thread only.
*/
class ScanAudio
{
public:
    explicit ScanAudio (VelmoraAudioProcessorEditor& editor);
    ~ScanAudio();

    /** Opens the card (only the toast "A render is already running" while a render runs), on the Piano Roll page. */
    void showScanAudio();

    /** The open chooser for one audio file, starting in the Music folder; a chosen file (not a folder) goes to the
        roll's scan-audio loader. */
    void launchScanAudioChooser();

    /** Takes the card off the window and deletes it later; nothing when none is open. */
    void closeScanCard();

    /** Fits an open card to the window's area. */
    void layoutScanCard (juce::Rectangle<int> area);

    HouseModal* getScanCard() const noexcept { return scanModal.get(); }
    ScanEntryComp* getScanEntry() const noexcept;

    /** Hands an audio file to the roll's scan-audio loader (its card with the file's waveform). */
    static void loadScanAudioFile (VelmoraAudioProcessorEditor& editor, const juce::File& file);

private:
    VelmoraAudioProcessorEditor& editor;
    std::unique_ptr<HouseModal> scanModal; ///< the open card, a child of the editor

    JUCE_DECLARE_NON_COPYABLE (ScanAudio)
};

} // namespace velmora::ui
