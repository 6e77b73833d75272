#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollFileDrop.h"
#include "ui/roll/paint/RollImageOverlay.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPlayheadPicture;
class RollScan;

/**
    Files dragged onto the roll and where they go: a MIDI or ".mpe" file previews its notes where they would land
    and adds them in one undo step; Scrivet (".vl") and notes (".vlnotes") files go to the main editor's handlers,
    a picture to the playhead (on the Design modal's picture box) or to the image overlay, audio to the Scan
    Audio card. A drag's preview notes are read on a thread of their own and shown once read. Message thread
    only.
*/
class RollDropTargets
{
public:
    using DroppedNotes = RollFileDrop::DroppedNotes;
    using DropSpot = RollFileDrop::DropSpot;

    /** A dropped picture becomes picture's; audio goes to the Scan Audio card only while scan has its layers. Both
        must outlive the drop targets.
    */
    RollDropTargets (const RollContext& context, RollPlayheadPicture& picture, const RollScan& scan) noexcept;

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

    /** Where a dropped MIDI or ".mpe" file is read (the main editor reads it beside the message thread and then
        calls addDroppedNotes); without one the drop reads it here.
    */
    void setDroppedNotesReader (std::function<void (const juce::File&, const DropSpot&)> reader)
    {
        readDroppedNotesFile = std::move (reader);
    }

    /** Adds a dropped file's notes to the pattern the roll shows at the spot, in one undo step; says how many
        came with MPE expression. Nothing without notes.
    */
    void addDroppedNotes (const DroppedNotes& read, const DropSpot& spot);

    /** Whether the Design modal is open (its picture box takes pictures, ".svg" files count); without it, never. */
    void setDesignModalQuery (std::function<bool()> query) { isDesignModalOpen = std::move (query); }

    /** Where dropped audio goes while the roll has its scan layers (the Scan Audio card). */
    void setScanAudioHandler (std::function<void (const juce::File&)> handler) { onScanAudio = std::move (handler); }

    /** Makes the picture (PNG, JPG, GIF or SVG) the playhead picture: copied into the Playhead folder as "head"
        with its extension and remembered in the settings. False, with the failure flag set, when it cannot be
        read or copied.
    */
    bool loadPlayheadImage (const juce::File& picture);
    bool didPlayheadPictureLoadFail() const noexcept { return playheadPictureError; }
    /** The Design modal's PLAYHEAD section sets it after its own picture actions (a shape, a removal). */
    void setPlayheadPictureLoadFailed (bool failed) noexcept { playheadPictureError = failed; }

    /** The Design modal's picture box while the modal is open. */
    void setPlayheadPictureDropArea (juce::Rectangle<int> area) noexcept { playheadPictureDropArea = area; }
    juce::Rectangle<int> getPlayheadPictureDropArea() const noexcept { return playheadPictureDropArea; }

    /** The picture placed over the canvas. */
    RollImageOverlay& getImageOverlay() noexcept { return imageOverlay; }
    const RollImageOverlay& getImageOverlay() const noexcept { return imageOverlay; }

private:
    RollFileDrop::Placement placementAt (int x, int y, int lowestPitch) const;

    bool designModalOpen() const { return isDesignModalOpen != nullptr && isDesignModalOpen(); }
    void takePreview (int serial, std::vector<NoteData> notes);
    bool openScanAudio (const juce::File& audio);

    RollContext ctx;
    RollPlayheadPicture& playheadPicture;
    const RollScan& scanLayers;
    RollFileDrop fileDrop;
    RollImageOverlay imageOverlay;
    std::function<void (const juce::File&)> onScrivetFile, onNotesFile, onScanAudio;
    std::function<void (const juce::File&, const DropSpot&)> readDroppedNotesFile;
    std::function<bool()> isDesignModalOpen;
    bool playheadPictureError = false;
    juce::Rectangle<int> playheadPictureDropArea;
    int previewSerial = 0; ///< the drag whose preview read may answer

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollDropTargets)
};

} // namespace velmora::ui
