#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The reference pitch (A4) that tuned notes follow is kept in 380..480 Hz. */
double clampReferencePitch (double hz) noexcept;

/**
    The REFERENCE field's menu of the Tuning Snap panel: eight concert pitches and "Type a value...", which puts
    a small text field over the REFERENCE field. Every change goes through the host's setReferencePitch. The roll
    owns one; its callbacks do nothing once the roll is gone. Message thread only.
*/
class ReferencePitchMenu
{
public:
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual double getReferencePitchHz() const = 0;
        /** Clamps to 380..480; a change of less than 1e-9 does nothing, else it stores, warns and repaints. */
        virtual void setReferencePitch (double hz) = 0;
        /** The REFERENCE field of the panel's last paint, in roll coordinates. */
        virtual juce::Rectangle<float> getReferenceFieldBounds() const = 0;
        virtual void repaintRoll() = 0;
    };

    /** The menu's preset rows: ids 1..8. */
    static constexpr int numPresets = 8;
    static constexpr int typeValueId = 100;
    /** The frequency of preset id 1..8; 0 for any other id. */
    static double presetFrequency (int id) noexcept;
    static juce::String presetText (int id);
    /** The menu for the current reference: presets ticked within 1e-6, a separator, "Type a value...". */
    static juce::PopupMenu buildMenu (double currentHz);

    /** roll: the component the menu and the typed entry belong to. */
    ReferencePitchMenu (Host& host, juce::Component& roll);
    ~ReferencePitchMenu();

    /** Opens the menu anchored to the REFERENCE field (the roll's showReferencePitchMenu). */
    void showReferencePitchMenu();
    /** The menu's result: 0 does nothing, 1..99 a preset, 100 and above the typed entry. */
    void handleMenuResult (int id);

    /** The typed entry while it is shown; null otherwise. */
    juce::TextEditor* getReferencePitchEditor() const noexcept { return referencePitchEditor.get(); }

private:
    void startEntry();
    void finishEntry (bool commit, const std::shared_ptr<bool>& finishedFlag);

    Host& host;
    juce::Component& roll;
    std::unique_ptr<juce::TextEditor> referencePitchEditor;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

} // namespace velmora::ui
