#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Listens to the canvas and all its nested children and repeats the Fold to Scale check when a mouse button is
    released, since the fold never changes while a button is held. It registers itself when made and leaves when
    destroyed.
*/
class PianoRollEditor::FoldReleaseWatcher final : public juce::MouseListener
{
public:
    explicit FoldReleaseWatcher (PianoRollEditor& owner);
    ~FoldReleaseWatcher() override;

    void mouseUp (const juce::MouseEvent& e) override;

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (FoldReleaseWatcher)
};

} // namespace velmora::ui
