#pragma once

#include "ui/tools/stamps/SavedStamp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollOpenPanels;
class StampLibrary;
struct RollContext;

/**
    The "Save as Stamp" card: the modal card over the roll that "Save as Stamp..." of the note and selection menus
    opens on the selected notes. It shows their preview, a name field, the library's tags as chips to choose, "+ Add"
    for a tag of the user's own, a summary of what was captured, "Cancel" and "Save".

    Save writes the stamp through StampLibrary::addStamp. When the file can't be written nothing is listed and the
    card stays open with the name as typed and says "Couldn't save the stamp" with the reason. While open its component
    (one of the open panels) paints it and takes every press on the roll; its only other child component of the roll
    is the name field, over it. Escape does not close it. The captured notes are those selected when it opened. Message thread only.
*/
class RollSaveStampCard
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    static constexpr float cardWidth = 320.0f, cardHeight = 370.0f;

    /** The rectangles of the card as laid out over a roll of a size (roll coordinates). */
    struct Layout
    {
        juce::Rectangle<float> card, preview, nameRow, cancel, save, add;
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> chips; ///< the library's tags, in order
        float afterChips = 0.0f; ///< y below the last chip row (its top + 26)
    };

    /** ctx: the store and selection; owner: the roll (the name field's parent); panels: where it opens. */
    RollSaveStampCard (const RollContext& ctx, juce::Component& owner, RollOpenPanels& panels, StampLibrary& library);
    ~RollSaveStampCard();

    bool isOpen() const noexcept { return saveCardOpen; }

    /** Captures the selected notes (store order, copied under the store's lock) and opens the card with an empty
        name and no tags; nothing happens without a selected note.
    */
    void openSaveStampCard();

    /** Closes the card and destroys the name field; the capture stays until the next opening. */
    void closeSaveStampCard();

    /** Paints the dimming and the card over roll (the roll's bounds) while it is open. */
    void drawSaveStampDialog (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent);

    /** A press in roll coordinates while the card is open; it is always used up. */
    void press (juce::Point<float> p, juce::Rectangle<float> roll);

    /** Saves the stamp (the "Save" button and the name field's Return key); false when it could not be written. */
    bool save();

    /** The card's layout over roll for the library's tags. */
    Layout layoutCard (juce::Rectangle<float> roll) const;

    juce::TextEditor* getNameField() const noexcept { return stampNameEditor.get(); }

    // The card's state (message thread; none of it is saved)
    bool saveCardOpen = false;
    SavedStamp pendingStamp; ///< the stamp being prepared, captured when the card opened
    juce::String pendingStampName; ///< the name field's text
    juce::StringArray pendingStampTags; ///< the tags chosen on the card, in the order chosen
    juce::String saveError; ///< why the last Save failed; empty when it did not

    /** A stamp was written and listed (its file); the roll chooses it when the Stamp tool is active. */
    std::function<void (const juce::File&)> onStampSaved;

private:
    void makeNameField();
    void addTypedTag();
    void toggleTag (const juce::String& tag);

    const RollContext& context;
    juce::Component& owner;
    RollOpenPanels& openPanels;
    RollPanelView<RollSaveStampCard> panelView { "Save as Stamp" };
    StampLibrary& stampLibrary;
    std::unique_ptr<juce::TextEditor> stampNameEditor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollSaveStampCard)
    JUCE_DECLARE_NON_COPYABLE (RollSaveStampCard)
};

} // namespace velmora::ui
