#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A press family of the roll seen by the pointer router: it takes a press the canvas's hit test gave it,
    the drags that follow and the release that ends them, or is cancelled without a release. Message thread
    only.
*/
class RollPointerFamily
{
public:
    virtual ~RollPointerFamily() = default;

    /** The press; true when the family took it (it then owns the drags and the release). */
    virtual bool press (const juce::MouseEvent& e) = 0;

    /** One drag event of the press the family took; false when it has no drag running. */
    virtual bool drag (const juce::MouseEvent& e) = 0;

    /** The release that ends the family's press. */
    virtual void release (const juce::MouseEvent& e) = 0;

    /** Ends the family's press without a release (the pointer was taken away). */
    virtual void cancel() = 0;
};

/**
    Routes the pointer to the one press family that owns the press: the canvas's hit test picks the family
    and hands it the press here; the drags and the release then go to that family alone, and a release or a
    cancel ends its ownership. A press handed to another family cancels the owner's press first; a press
    that no family is handed leaves the owner as it was. Message thread only.
*/
class RollPointerRouter
{
public:
    /** Hands a press to the family the hit test picked; true when it took it and now owns the pointer. */
    bool pressOn (RollPointerFamily& family, const juce::MouseEvent& e);

    /** A drag event to the owning family; false when there is none or its drag does not run. */
    bool drag (const juce::MouseEvent& e);

    /** The release to the owning family, which then no longer owns the pointer. */
    void release (const juce::MouseEvent& e);

    /** Ends the owner's press without a release. */
    void cancel();

    /** The family that owns the pointer, or null. */
    RollPointerFamily* getOwner() const noexcept { return owner; }
    bool isOwnedBy (const RollPointerFamily& family) const noexcept { return owner == &family; }

private:
    RollPointerFamily* owner = nullptr;
};

} // namespace velmora::ui
