/*
 * Routes files dragged over or dropped on the roll. A drag starts an active record at once, while
 * its notes are read on another thread and come back through takePreview, which checks them
 * against previewSerial. A drop ends the drag, keeps the placement the preview had, and tries the
 * file kinds in a fixed order in which the first kind that takes a file ends the drop. Dropped
 * notes reach the store through addDroppedNotes, either directly or later through the reader
 * callback.
 */
#include "ui/roll/drags/RollDropTargets.h"

#include "engine/io/MidiImport.h"
#include "engine/io/NotesFile.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/platform/SafeFileCopy.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/PlayheadPicture.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollDropTargets::RollDropTargets (const RollContext& context, RollPlayheadPicture& picture,
                                  const RollScan& scan) noexcept
    : ctx (context)
    , playheadPicture (picture)
    , scanLayers (scan)
{
}

// False leaves the drop to the file kinds tried after audio, so a ".wav" and a ".mid" dropped
// together without scan layers still bring in the notes. With layers the drop counts as taken even
// when no handler is set.
bool RollDropTargets::openScanAudio (const juce::File& audio)
{
    if (scanLayers.getScanLayers() == nullptr)
        return false;

    if (onScanAudio)
        onScanAudio (audio);

    return true;
}

// The x gives the snapped and clamped beat; the y gives the note number from which the octave
// shift is worked out against the lowest pitch of the notes.
RollFileDrop::Placement RollDropTargets::placementAt (int x, int y, int lowestPitch) const
{
    const double beat = ctx.snapBeatClamped (ctx.viewport.xToBeat ((float) x), false);
    return { beat, RollFileDrop::octaveShiftFor (ctx.viewport.yToNoteNumber ((float) y), lowestPitch) };
}

bool RollDropTargets::isInterestedInFileDrag (const juce::StringArray& files) const
{
    return RollFileDrop::acceptsAny (files, designModalOpen());
}

void RollDropTargets::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    // Started without notes so that the drag is active and has a position before the read returns;
    // takePreview refuses notes while no drag is active.
    fileDrop.begin ({}, x, y);
    fileDrop.moveTo (x, y);
    ctx.services.repaintCanvas();

    // The preview's notes are read beside the message thread: a big file never holds the drag
    const int serial = ++previewSerial;

    // The serial has already gone up here, so a drag without a MIDI file also outdates a read left
    // over from the previous one.
    if (std::none_of (files.begin(), files.end(),
                      [] (const juce::String& f) {
                          return RollFileDrop::hasExtension (f, { ".mid", ".midi", ".mpe" });
                      }))
        return;

    // The thread gets its own copy of the file list and a weak reference. That reference is
    // resolved in the message-thread callback, so drop targets deleted during the read simply
    // discard the notes.
    juce::Thread::launch (
        [targets = juce::WeakReference<RollDropTargets> (this), files, serial]
        {
            auto notes = RollFileDrop::readDraggedNotes (files);

            juce::MessageManager::callAsync (
                [targets, serial, notes = std::move (notes)]() mutable
                {
                    if (auto* live = targets.get())
                        live->takePreview (serial, std::move (notes));
                });
        });
}

// If one drag enters with serial 1 and leaves (2), and another enters (3), the first drag's late
// answer still carries 1 and is ignored.
void RollDropTargets::takePreview (int serial, std::vector<NoteData> notes)
{
    // Only the drag still over the roll takes its preview
    if (serial != previewSerial || ! fileDrop.isActive() || notes.empty())
        return;

    // The pointer may have moved during the read, so the latest position is taken rather than the
    // one at entry. The record is restarted with the notes before the placement is computed,
    // because the placement needs their lowest pitch.
    const int x = fileDrop.getDragX(), y = fileDrop.getDragY();
    fileDrop.begin (std::move (notes), x, y);
    fileDrop.setPlacement (placementAt (x, y, fileDrop.getPreviewLowestPitch()));
    ctx.services.repaintCanvas();
}

void RollDropTargets::fileDragMove (int x, int y)
{
    if (fileDrop.moveTo (x, y))
        fileDrop.setPlacement (placementAt (x, y, fileDrop.getPreviewLowestPitch()));

    ctx.services.repaintCanvas();
}

void RollDropTargets::fileDragExit()
{
    // Outdates a read still running, so its notes cannot turn up in a later drag.
    ++previewSerial;
    fileDrop.end();
    ctx.services.repaintCanvas();
}

void RollDropTargets::filesDropped (const juce::StringArray& files, int x, int y)
{
    // A read that finishes after the drop must not bring the preview back. The placement that
    // end() returns is kept so the notes can land where the preview showed them.
    ++previewSerial;
    const auto previewPlacement = fileDrop.end();

    // Scrivet and notes files go to the main editor; without its handler the drop does nothing
    for (auto& f : files)
    {
        // The first file of either kind takes the whole drop, and the other files in it are
        // ignored.
        if (RollFileDrop::hasExtension (f, { ".vl", ".vlnotes" }))
        {
            const auto& handOn = RollFileDrop::hasExtension (f, { ".vl" }) ? onScrivetFile : onNotesFile;

            if (handOn)
                handOn (juce::File (f));

            ctx.services.repaintCanvas();
            return;
        }
    }

    // A picture dropped on the open Design modal's picture box becomes the playhead picture
    if (designModalOpen() && playheadPictureDropArea.contains (x, y))
    {
        // The first matching picture ends the drop even if loading fails, in which case the
        // failure flag reports it. A ".bmp" is not in this list and falls through to the image
        // overlay below.
        for (auto& f : files)
        {
            if (RollFileDrop::hasExtension (f, { ".svg", ".png", ".jpg", ".jpeg", ".gif" }))
            {
                loadPlayheadImage (juce::File (f));
                return;
            }
        }
    }

    // A picture the overlay refuses does not end the drop; the next file is tried.
    for (auto& f : files)
        if (RollFileDrop::hasExtension (f, { ".png", ".jpg", ".jpeg", ".bmp", ".gif" })
            && placeOverlayPicture (imageOverlay, ctx, juce::File (f)))
            return;

    // Audio opens the Scan Audio card when the roll has its scan layers
    for (auto& f : files)
        if (RollFileDrop::hasExtension (f, { ".wav", ".mp3", ".ogg", ".flac", ".aiff", ".aif" })
            && openScanAudio (juce::File (f)))
            return;

    const auto notesFile = std::find_if (files.begin(), files.end(),
                                         [] (const juce::String& f) {
                                             return RollFileDrop::hasExtension (f, { ".mid", ".midi", ".mpe" });
                                         });

    if (notesFile == files.end())
        return;

    // The spot fixes the beat and pitch at the moment of the drop, because a reader may deliver
    // the notes later, when the view may have scrolled.
    DropSpot spot;
    spot.preview = previewPlacement;
    spot.beat = ctx.snapBeatClamped (ctx.viewport.xToBeat ((float) x), false);
    spot.pitchUnderPointer = ctx.viewport.yToNoteNumber ((float) y);

    if (readDroppedNotesFile)
        readDroppedNotesFile (juce::File (*notesFile), spot);
    else
        addDroppedNotes (RollFileDrop::readDroppedNotes (juce::File (*notesFile)), spot);

    ctx.services.repaintCanvas();
}

void RollDropTargets::addDroppedNotes (const DroppedNotes& read, const DropSpot& spot)
{
    auto* store = ctx.document.getStore();

    if (read.notes.empty() || store == nullptr)
    {
        ctx.services.repaintCanvas();
        return;
    }

    // The placement shown during the drag wins. Without one, the octave shift is worked out from
    // the pitch under the pointer and the lowest note read.
    const auto placement = spot.preview.value_or (RollFileDrop::Placement {
        spot.beat, RollFileDrop::octaveShiftFor (spot.pitchUnderPointer, RollFileDrop::lowestPitchOf (read.notes)) });
    const auto placed = RollFileDrop::placeNotes (read.notes, placement);

    // The undo state is taken before the first note is added, and not at all when no note could be
    // placed. The batch closes with this block, before the working copy is refreshed from the
    // store.
    if (! placed.empty())
    {
        store->pushUndoState();
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : placed)
            store->addNote (note);
    }

    ctx.document.syncNotesFromStore();

    if (read.fromMidi && read.bentNoteCount > 0)
        ctx.services.showToast (juce::String ((int) placed.size()) + (placed.size() == 1 ? " note" : " notes")
                                    + " imported, " + juce::String (read.bentNoteCount) + " with MPE expression",
                                "Pitch bend read at +/-" + juce::String (juce::roundToInt (read.bendRange)) + " st");

    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollDropTargets::loadPlayheadImage (const juce::File& picture)
{
    const auto failed = [this]
    {
        playheadPictureError = true;
        ctx.services.repaintCanvas();
        return false;
    };

    // The picture is loaded into a throwaway object before the folder or the settings are touched,
    // so an unreadable file leaves the current picture in place. The size test comes first and
    // spares loading an oversized file.
    PlayheadPicture trial;

    if (! picture.existsAsFile() || picture.getSize() > PlayheadPicture::maxFileBytes || ! trial.load (picture))
        return failed();

    auto& settings = getAppSettings();
    const auto folder = settings.paths().getPlayheadFolder();
    const auto target = folder.getChildFile ("head" + picture.getFileExtension());

    // Choosing the file that is already in the folder under its final name skips copying it onto
    // itself.
    if (picture != target)
    {
        const auto old = settings.paths().getPlayheadImageFile();

        if (! folder.createDirectory() || ! copyFileSafely (picture, target))
            return failed();

        // Going from "head.png" to "head.svg" leaves a stale file to delete. With the same
        // extension both paths are equal, and deleting would remove the copy just made.
        if (old != target)
            RollPlayheadPicture::deletePictureFile (folder, settings.getString ("playheadImageFile"));
    }

    playheadPictureError = false;

    if (! playheadPicture.take (target))
        return failed();

    settings.paths().setPlayheadImageFile (target.getFileName());
    // The anchor goes back to its starting position so that one set for the previous picture does
    // not carry over. Tinting starts switched on for SVG pictures only.
    settings.setDouble ("playheadImageAnchorX", 0.5, false);
    settings.setDouble ("playheadImageAnchorY", 0.0, false);
    settings.setBool ("playheadImageTint", picture.hasFileExtension ("svg"));
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
