/*
 * Connects the framework's file drag calls with the roll's drop targets. Calls from the framework
 * go to the drop targets object, which reaches back to the roll through the small adapter built
 * here. The adapter answers whether the Design modal is open and passes pictures and audio on to
 * the parts that handle them.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<RollDropTargetsCanvas> PianoRollEditor::CanvasSides::makeDropTargetsCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of the drop targets: its Design modal, its playhead picture and its Scan Audio card. */
    class DropTargetsCanvas final : public RollDropTargetsCanvas
    {
    public:
        // Keeps only a reference, so the canvas has to outlive this object.
        explicit DropTargetsCanvas (PianoRollEditor& c) noexcept
            : owner (c)
        {
        }

        bool dropDesignModalOpen() const override
        {
            return owner.getPanels().getDesignModalSwitch().isDesignModalOpen();
        }

        bool dropLoadPlayheadPicture (const juce::File& picture) override
        {
            return owner.paintParts->playheadPicture.take (picture);
        }

        // Opens the confirm card with the file's full path and adds no layer itself, so true means
        // that the card was asked for. Without scan layers nothing opens and the result is false.
        bool dropOpenScanAudio (const juce::File& audio) override
        {
            if (owner.getTools().getScan().getScanLayers() == nullptr)
                return false;

            owner.getPanels().getScanConfirm().openScanConfirm (audio.getFullPathName());
            return true;
        }

    private:
        PianoRollEditor& owner;
    };

    return std::make_unique<DropTargetsCanvas> (canvas);
}

// The framework's file drag slots hand the drag to the drop targets
bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return pressParts->dropTargets->isInterestedInFileDrag (files);
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    pressParts->dropTargets->fileDragEnter (files, x, y);
}

void PianoRollEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    // Only the position is passed on, since the drop targets received the file list when the drag
    // entered.
    pressParts->dropTargets->fileDragMove (x, y);
}

void PianoRollEditor::fileDragExit (const juce::StringArray&) { pressParts->dropTargets->fileDragExit(); }

void PianoRollEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    pressParts->dropTargets->filesDropped (files, x, y);
}

} // namespace velmora::ui
