#pragma once

#include "ui/roll/document/RollSelection.h"
#include "ui/roll/tools/RollSetPitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <functional>
#include <memory>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollOpenPanels;
struct RollContext;

/**
    "Set Pitch": the roll's modal panel that sets chosen pitch points, or chosen notes, to one typed pitch, a note
    name with cents ("D#4 +25") or a frequency ("440.0", or "440hz" in the note field) against its own A4
    reference. The pitch point menu's and the note menu's "Set Pitch..." open it (the selection menu's asks with a text prompt instead); RollSetPitch applies and closes.

    It is open while its component is a child of the roll (and the state's setPitchOpen); its component paints it
    and takes every press, move and wheel, and the roll's own places answer a move first (setRollHoverFirst). Its
    keys are the roll's (Escape closes it there). The three fields are child text
    editors of the roll that exist only while the panel is open; each paint places them and stores the rectangles
    the next press acts on. Lengths are logical (the editor's transform applies the UI scale). Message thread only.
*/
class RollSetPitchPanel
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    /** Where the last paint put the panel and its buttons (empty while closed). */
    struct HitAreas
    {
        juce::Rectangle<float> panel, closeBox, noteMode, frequencyMode, cancel, apply, field, referenceField;
        juce::String currentText, referenceLabel; ///< the current pitch and the reference's label as painted
    };

    /** The roll's A4 reference (Hz) and how a changed one is applied (the roll re-tunes). */
    struct Reference
    {
        std::function<double()> get;
        std::function<void (double)> set;
    };

    RollSetPitchPanel (const RollContext& context, RollOpenPanels& openPanels, juce::Component& fieldOwner,
                       Reference rollReference);
    ~RollSetPitchPanel();

    bool isOpen() const noexcept;

    /** How the roll's own places answer a move over the panel first: true when one took it. */
    void setRollHoverFirst (std::function<bool (const juce::MouseEvent&)> hover);

    /** Fills the state from the targets (points first; notes when there are no points), makes the three fields
        and shows the panel; the field of the mode takes the focus 50 ms later while the panel is still open.
    */
    void openSetPitchPanel (const RollSelection::PointSet& points, const std::set<int>& notes);

    /** Apply: the typed pitch goes to the targets (one undo step; none when nothing changes) and the panel
        closes, also when the text gives no pitch. A changed reference becomes the roll's. True when a pitch was
        read.
    */
    bool applySetPitch();

    /** Closes without applying: the fields go, the targets empty, the canvas repaints. */
    void closeSetPitchPanel();

    /** Paints the panel centred in the roll (logical lengths) and places the fields; only while open. */
    void drawSetPitchModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                            juce::Point<float> pointer);

    /** A press while open (it takes every press): the cross or Cancel closes, Apply applies, the mode buttons
        switch the visible field, a press outside the panel closes, a press elsewhere inside does nothing.
    */
    void press (juce::Point<float> p);

    /** True over the cross and the four buttons (the pointing hand). */
    bool isOverControl (juce::Point<float> p) const noexcept;

    const SetPitchState& getState() const noexcept { return state; }
    double getCurrentPitch() const noexcept { return setPitchCurrent; }
    const HitAreas& getHitAreas() const noexcept { return areas; }
    juce::TextEditor* getNoteField() const noexcept { return setPitchNoteField.get(); }
    juce::TextEditor* getFrequencyField() const noexcept { return setPitchFrequencyField.get(); }
    juce::TextEditor* getReferenceField() const noexcept { return setPitchReferenceField.get(); }

    /** The hint under the field for a mode and the roll's grid ("e.g. G#5, C4 +40, Eb3 -20" on 12 notes). */
    juce::String hintText() const;

private:
    const RollContext& ctx;
    RollOpenPanels& panels;
    RollPanelView<RollSetPitchPanel> panelView { "Set Pitch" };
    juce::Component& owner;
    Reference reference;
    std::function<bool (const juce::MouseEvent&)> rollHoverFirst;

    SetPitchState state;
    double setPitchCurrent = 60.0; ///< the current pitch shown, a MIDI pitch with fraction
    std::unique_ptr<juce::TextEditor> setPitchNoteField, setPitchFrequencyField, setPitchReferenceField;
    HitAreas areas;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    /** Creates one field with text, the panel's look, as a visible child of the roll. */
    std::unique_ptr<juce::TextEditor> makeSetPitchField (const juce::String& text);
    void setMode (int mode);
    void removeFields();
};

} // namespace velmora::ui
