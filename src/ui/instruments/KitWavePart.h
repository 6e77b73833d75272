#pragma once

#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/KitWaveView.h"

#include <vector>

namespace velmora::ui
{
class KitFileActions;
class KitSlicePage;

/**
    Plugs the kit's waveform view (beside PADS and MIXER) and the SLICE page into the panel: their painting,
    presses, drags, the wheel over the view and a sound dropped on the SLICE page. The slice page and the file
    actions are the pages part's (KitPagesPart), which outlives this part's use of them: both belong to the same
    panel. A drag of a flag, a handle or a cut changes the kit while it moves and tells the owner once, on release.
*/
class KitWavePart : public KitPanelPart
{
public:
    KitWavePart (BuiltInKitPanel& owner, KitSlicePage& slicePage, KitFileActions& fileActions);

    KitWaveView& getWaveView() noexcept { return waveView; }

    /** "NEW SOUND…" / "LOAD SOUND…": asks for a loop or a long sound, then loadSliceSound. */
    void chooseSliceSound();
    /** Slices a new source (asking first over unsaved changes) and shows it on the SLICE page from pad 1. */
    void loadSliceSound (const juce::File& file);

    void paintPage (juce::Graphics& g, KitPanelPage page) override;
    bool pressRegion (const KitHitRegion& region, const juce::MouseEvent& e) override;
    bool drag (const juce::MouseEvent& e, juce::Point<float> p) override;
    void release (const juce::MouseEvent& e, juce::Point<float> p) override;
    bool wheel (const juce::MouseEvent& e, juce::Point<float> p, const juce::MouseWheelDetails& wheel) override;
    bool takeDroppedFiles (const juce::StringArray& files, KitPanelPage page) override;
    bool undoStep (bool redo) override;
    bool hasUndoStep (bool redo) const override;

private:
    /** Lays cuts onto the pads as one undo step (before: the kit as the gesture found it). When the slices would
        replace pads that hold sounds of their own (own, found before the gesture), it asks first; a no gives the
        kit back as before when restoreOnNo is set (a new source already loaded).
    */
    void layCuts (std::vector<int> cuts, std::unique_ptr<juce::XmlElement> before, const std::vector<int>& own,
                  const juce::String& status, bool restoreOnNo);
    void sliceNewSound (const juce::File& file);
    bool pressWave (const KitHitRegion& region, const juce::MouseEvent& e);
    bool pressSlicePage (const KitHitRegion& region, const juce::MouseEvent& e);
    void rememberGestureStart();
    void afterChange();

    BuiltInKitPanel& panel;
    KitSlicePage& slicePage;
    KitFileActions& fileActions;
    KitWaveView waveView;

    // What a drag started from, so that its release tells the owner only when it changed something.
    bool gestureActive = false;
    std::vector<int> gestureCuts;
    std::array<double, 8> gesturePad {};

    JUCE_DECLARE_WEAK_REFERENCEABLE (KitWavePart)
};

/** Adds the kit panel's parts for a kit (it outlives the panel): the pages part, the waveform and SLICE page part,
    which it returns, and the pad detail area.
*/
KitWavePart& addBuiltInKitPanelParts (BuiltInKitPanel& panel, KitPlayer& kit);

} // namespace velmora::ui
