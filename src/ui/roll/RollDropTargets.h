#pragma once

#include "ui/roll/RollContext.h"
#include "ui/roll/RollFileDrop.h"
#include "ui/roll/RollImageOverlay.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the drop targets ask of the canvas beyond its context: whether the Design modal is open and its
    playhead picture. The canvas implements it. Message thread only.
*/
class RollDropTargetsCanvas
{
public:
    virtual ~RollDropTargetsCanvas() = default;

    /** Whether the Design modal is open (its picture box takes pictures, ".svg" files count). */
    virtual bool dropDesignModalOpen() const = 0;

    /** Loads the copied picture as the canvas's playhead picture, named "Playhead"; false when it cannot. */
    virtual bool dropLoadPlayheadPicture (const juce::File& picture) = 0;

    /** Opens the Scan Audio card for the audio file; false (nothing opened) while the roll has no scan layers. */
    virtual bool dropOpenScanAudio (const juce::File& audio) = 0;
};

/**
    Files dragged onto the roll and where they go: a MIDI or ".mpe" file previews its notes where they would land
    and adds them in one undo step; Scrivet (".vl") and notes (".vlnotes") files go to the main editor's handlers,
    a picture to the playhead (on the Design modal's picture box) or to the image overlay, audio to the Scan
    Audio card. Message thread only.
*/
class RollDropTargets
{
public:
    RollDropTargets (const RollContext& context, RollDropTargetsCanvas& canvasSide) noexcept;

    /** True when any file is one the roll takes. */
    bool isInterestedInFileDrag (const juce::StringArray& files) const;
    void fileDragEnter (const juce::StringArray& files, int x, int y);
    void fileDragMove (int x, int y);
    void fileDragExit();
    void filesDropped (const juce::StringArray& files, int x, int y);

    /** The drag under way: its preview notes and where they would land. */
    const RollFileDrop& getFileDrop() const noexcept { return fileDrop; }

    /** Where dropped Scrivet and notes files go (the main editor); without one such a drop does nothing. */
    void setScrivetFileHandler (std::function<void (const juce::File&)> handler)
    {
        onScrivetFile = std::move (handler);
    }
    void setNotesFileHandler (std::function<void (const juce::File&)> handler) { onNotesFile = std::move (handler); }

    /** Makes the picture (PNG, JPG, GIF or SVG) the playhead picture: copied into the Playhead folder as "head"
        with its extension and remembered in the settings. False, with the failure flag set, when it cannot be
        read or copied.
    */
    bool loadPlayheadImage (const juce::File& picture);
    bool didPlayheadPictureLoadFail() const noexcept { return playheadPictureLoadFailed; }
    /** The Design modal's PLAYHEAD section sets it after its own picture actions (a shape, a removal). */
    void setPlayheadPictureLoadFailed (bool failed) noexcept { playheadPictureLoadFailed = failed; }

    /** The Design modal's picture box while the modal is open. */
    void setPlayheadPictureDropArea (juce::Rectangle<int> area) noexcept { playheadPictureDropArea = area; }

    /** The picture placed over the canvas. */
    RollImageOverlay& getImageOverlay() noexcept { return imageOverlay; }
    const RollImageOverlay& getImageOverlay() const noexcept { return imageOverlay; }

private:
    RollFileDrop::Placement placementAt (int x, int y, int lowestPitch) const;

    RollContext ctx;
    RollDropTargetsCanvas& canvas;
    RollFileDrop fileDrop;
    RollImageOverlay imageOverlay;
    std::function<void (const juce::File&)> onScrivetFile, onNotesFile;
    bool playheadPictureLoadFailed = false;
    juce::Rectangle<int> playheadPictureDropArea;
};

} // namespace velmora::ui
