#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class EyedropperOverlay;

/**
    Opens and closes the Design modal over the canvas (RollDesignModal.h) and switches its screen colour picker,
    the eyedropper, on and off: while it is on, an overlay over the whole window samples the screen under the
    pointer; a pick sets the colour edited in the modal, a pick or a cancel turns it off.

    Owned by the canvas for its whole life; it keeps a reference to the canvas and owns the overlay while the
    eyedropper is on. Message thread only.
*/
class PianoRollEditor::DesignModalSwitch
{
public:
    explicit DesignModalSwitch (PianoRollEditor& owner) noexcept;
    ~DesignModalSwitch();

    /** Whether the Design modal is open (Escape closes it; ".svg" files drop on it); false before it is made. */
    bool isDesignModalOpen() const noexcept;
    void setDesignModalOpen (bool open);
    /** The screen colour picker of the Design modal's colour editor over the whole window: on or off. */
    void showEyedropper (bool on);
    bool isEyedropperActive() const noexcept;
    EyedropperOverlay* getEyedropperOverlay() const noexcept;

private:
    PianoRollEditor& canvas;

    // The eyedropper: the overlay while it is on
    std::unique_ptr<EyedropperOverlay> eyedropperOverlay;
    bool eyedropperActive = false;

    JUCE_DECLARE_NON_COPYABLE (DesignModalSwitch)
};

} // namespace velmora::ui
