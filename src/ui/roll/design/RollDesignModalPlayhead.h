#pragma once

#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/widgets/PlayheadPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollDropTargets;

/**
    The PLAYHEAD section of the Design modal's MORE tab and the operations behind it: the playhead's opacity and
    size, a picture for its head (chosen, removed, sized and anchored) or one of eight built-in shapes, and the
    tint. The picture lives in the settings folder's "Playhead" folder ("playheadImageFile"); a shape is written
    there as "head.svg", and a picture it replaces is deleted only once the new one is in place, so a failed write
    leaves the previous picture. Message thread only.
*/
class RollDesignModalPlayhead : public RollDesignModalSection
{
public:
    /** Edits the roll's playhead picture and its look; a chosen picture goes through the drop targets' loader
        (copied into the Playhead folder first), which also keep whether the last picture failed and where a
        dropped picture lands; rollComponent repaints. All must outlive it.
    */
    RollDesignModalPlayhead (DesignModalState& modalState, RollPlayheadPicture& picture, RollDropTargets& drops,
                             juce::Component& rollComponent);
    ~RollDesignModalPlayhead() override;

    void paint (juce::Graphics& g, juce::Rectangle<float> body, float scale) override;
    float getContentHeight() const override { return contentHeight; }
    bool press (juce::Point<float> local, const juce::ModifierKeys& mods) override;
    void drag (juce::Point<float> local) override;
    void release() override;
    bool isOverControl (juce::Point<float> local) const override;
    void endEditing() override;

    /** The playhead's opacity, size and colour the roll draws with (the document's values, handed in and back by
        the editor).
    */
    RollPlayheadPicture::Look getPlayheadLook() const;
    void setPlayheadLook (const RollPlayheadPicture::Look& look);

    //==============================================================================
    // The section's operations
    /** Opens "Choose a playhead picture" (asynchronous); a chosen file that is not a folder goes to the loader. */
    void choosePlayheadPicture();

    /** Deletes the picture file from the Playhead folder, forgets it (saved) and clears the roll's picture. */
    void removePlayheadImage();

    /** Makes built-in shape 0..7 the playhead picture (others are ignored): its SVG is written to the Playhead
        folder's "head.svg" (up to five attempts 100 ms apart); only then is a different old picture file
        deleted and the anchor (0.5, 0), the tint and the file name saved. A failed write sets the failure
        flag and leaves the previous picture and settings.
    */
    void usePlayheadShape (int shape);

    /** The picture's height on the roll from an x on the picture's Size slider (8..128 px); saves when asked. */
    void setPlayheadImageSizeAt (float x, bool save);

    /** Where the playhead line meets the picture from a point on the section's picture (each fraction snapped to
        0, 0.5 or 1 within 0.07); saves when asked. Nothing while no picture is shown.
    */
    void setPlayheadImageAnchorAt (float x, float y, bool save);

    //==============================================================================
    /** The built-in shapes' names ("Heart" ... "Bolt") and SVG documents (view box 0 0 24 24). */
    static constexpr int numShapes = 8;
    static juce::String shapeName (int shape);
    static juce::String shapeSvg (int shape);

    /** The text under the picture buttons: the red failure text, or the hint with or without a picture. */
    static juce::String pictureHintText (bool failed, bool hasPicture);

    /** What a stored control does. */
    enum class Control
    {
        opacity,
        size,
        choosePicture,
        removePicture,
        tint,
        pictureSize,
        shape,
        pictureBox
    };

    struct Hit
    {
        Control control;
        int arg = 0;
        juce::Rectangle<float> area; ///< body-local
    };

    const std::vector<Hit>& getHits() const noexcept { return hits; }

    /** The picture's rectangle in the box of the last paint (body-local; empty without a picture). */
    juce::Rectangle<float> getPictureArea() const noexcept { return pictureArea; }

private:
    void writePosition (const Hit& hit, juce::Point<float> local, bool save);
    void setLoadFailed (bool failed);
    void ensureShapePictures();

    DesignModalState& state;
    RollPlayheadPicture& rollPicture;
    RollDropTargets& dropTargets;
    juce::Component& roll;

    std::array<PlayheadPicture, numShapes> shapePictures;
    bool shapePicturesLoaded = false;

    std::vector<Hit> hits;
    juce::Rectangle<float> pictureArea, pictureSizeTrack;
    float contentHeight = 0.0f;

    bool dragging = false;
    Hit dragged { Control::opacity, 0, {} };

    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (RollDesignModalPlayhead)
};

} // namespace velmora::ui
