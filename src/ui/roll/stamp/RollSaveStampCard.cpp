/*
 * Opening the card copies the selected notes into a pending stamp, resets the name, tags and
 * error, and puts the panel component among the open panels; its paint and press handlers lead
 * back here. Painting and hit testing both call layoutCard, so the boxes drawn and the boxes
 * pressed come from the same arithmetic. The name and tags gather in the pending fields until
 * save() fills in a copy of the stamp and hands it to the library. A successful save closes the
 * card and then reports the file, whereas a failed one leaves it open with the reason. Callbacks
 * that may run later hold weak references.
 */
#include "ui/roll/stamp/RollSaveStampCard.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/tools/stamps/StampLibrary.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t saveCardDimText = 0xff94a3b8;
constexpr std::uint32_t saveCardChipFill = 0xff0f0f14;
constexpr std::uint32_t saveCardBorder = 0xff252530;

// Moves each channel towards 255 by dividing its distance from white by 1.3 and leaves alpha
// alone. A channel of 125 is 130 away from white, so it becomes 255 - 100 = 155; 0 becomes 59 and
// 255 stays.
juce::Colour saveCardBrightened (juce::Colour c)
{
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) / 1.3f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

// Measured in the regular font whether or not the tag is chosen, so toggling a tag does not reflow
// the chips after it.
float saveCardChipWidth (const juce::String& text) { return makeUiFont (9.0f).getStringWidthFloat (text) + 12.0f; }
} // namespace

RollSaveStampCard::RollSaveStampCard (const RollContext& ctx, juce::Component& ownerComponent, RollOpenPanels& panels,
                                      StampLibrary& library)
    : context (ctx)
    , owner (ownerComponent)
    , openPanels (panels)
    , stampLibrary (library)
{
    // The handlers are moved into panelView, which is a member, so the captured this lasts as long
    // as they do. The accent is read at each paint, which lets a change of theme show at the next
    // repaint.
    RollPanelComponent::Handlers handlers;
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float>)
    { drawSaveStampDialog (g, roll, juce::Colour (getThemeManager().getAccentColour())); };
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position, panelView.getLocalBounds().toFloat()); };
    // The card has nothing to scroll, so the wheel handler drops the movement.
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

RollSaveStampCard::~RollSaveStampCard()
{
    // The field is owned here but is a child of owner, so it is detached before the unique_ptr
    // destroys it.
    if (stampNameEditor != nullptr)
        owner.removeChildComponent (stampNameEditor.get());
}

//==============================================================================
void RollSaveStampCard::openSaveStampCard()
{
    // Without a store there is nothing to capture, and the card stays as it was.
    auto* store = context.document.getStore();

    if (store == nullptr)
        return;

    // The notes are walked instead of the ids, so chosen follows the store's order and an id
    // without a note is passed over.
    const auto& ids = context.selection.getNoteIds();
    std::vector<NoteData> chosen;

    for (const auto& note : store->copyNotes())
        if (ids.count (note.id) != 0)
            chosen.push_back (note);

    if (chosen.empty())
        return;

    // From here on the card works on this capture, so notes selected or deselected while it is
    // open make no difference to what is saved.
    pendingStamp = SavedStamp::fromNotes (chosen);
    // Closing leaves the name, tags and error of the last use in place; these resets keep them out
    // of the new card.
    pendingStampName = {};
    pendingStampTags.clear();
    saveError = {};
    // The flag goes up before the panel opens, because drawing and pressing both return at once
    // while it is false.
    saveCardOpen = true;
    openPanels.open (panelView);
    // Made after the panel is opened, since a newly added child goes in front of its siblings and
    // the field has to lie over the card.
    makeNameField();
    context.services.repaintCanvas();
}

void RollSaveStampCard::makeNameField()
{
    // Opening again while a field exists replaces it: the old one leaves owner before the
    // assignment below destroys it.
    if (stampNameEditor != nullptr)
        owner.removeChildComponent (stampNameEditor.get());

    stampNameEditor = std::make_unique<juce::TextEditor> ("stampName");
    auto& field = *stampNameEditor;
    field.setComponentID ("roll.stamp_name");
    const juce::Colour accent (getThemeManager().getAccentColour());
    field.setMultiLine (false);
    field.setFont (makeUiFont (12.0f));
    field.setIndents (6, 0);
    field.setTextToShowWhenEmpty ("Enter stamp name...", juce::Colour (0xff64748b));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3d4a62));
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    field.setColour (juce::CaretComponent::caretColourId, accent);

    // The Return key's save is queued as a message, and the card may be destroyed before that
    // message runs. The weak reference then reads as null.
    const auto safe = juce::WeakReference<RollSaveStampCard> (this);
    // Keeps pendingStampName in step with the typing; drawSaveStampDialog reads it to decide
    // whether the field may still take the focus.
    field.onTextChange = [safe]
    {
        if (safe != nullptr && safe->stampNameEditor != nullptr)
            safe->pendingStampName = safe->stampNameEditor->getText();
    };
    field.onReturnKey = [safe]
    {
        // The card may close under the field: the save runs on the next message
        juce::MessageManager::callAsync (
            [safe]
            {
                // Checked when the message runs: a Cancel may have come first, or a second Return
                // may have been queued behind a save that already closed the card. The result can
                // be ignored because save() puts a failure on the card itself.
                if (safe != nullptr && safe->saveCardOpen)
                    safe->save();
            });
    };
    // Escape leaves the card open (only a press outside it, Cancel or Save close it)
    field.onEscapeKey = [] {};

    owner.addAndMakeVisible (field);
}

void RollSaveStampCard::closeSaveStampCard()
{
    saveCardOpen = false;
    openPanels.close (panelView);

    if (stampNameEditor != nullptr)
    {
        // This destroys the editor, which is why its Return key defers save(): closing straight
        // from that callback would delete the editor while its own key handling is still running.
        owner.removeChildComponent (stampNameEditor.get());
        stampNameEditor.reset();
    }

    context.services.repaintCanvas();
}

//==============================================================================
RollSaveStampCard::Layout RollSaveStampCard::layoutCard (juce::Rectangle<float> roll) const
{
    Layout l;
    // The 160 and 185 are half of cardWidth and cardHeight, and the 280 used below is the width
    // less 20 on either side, so these numbers have to change together. Over a roll of 1000 by 600
    // at the origin the card starts at (340, 115) and its content at x 360.
    const float cardX = roll.getX() + roll.getWidth() / 2.0f - 160.0f;
    const float cardY = roll.getY() + roll.getHeight() / 2.0f - 185.0f;
    const float x = cardX + 20.0f;
    l.card = { cardX, cardY, cardWidth, cardHeight };
    l.preview = { x, cardY + 44.0f, 280.0f, 60.0f };
    l.nameRow = { x, cardY + 128.0f, 280.0f, 24.0f };
    // The two buttons share the column: 136 + a gap of 8 + 136 = 280.
    l.cancel = { x, cardY + 324.0f, 136.0f, 30.0f };
    l.save = { x + 144.0f, cardY + 324.0f, 136.0f, 30.0f };

    float cx = x, cy = cardY + 176.0f;
    // Chips flow from left to right and wrap at 280. With widths 100, 90 and 90 they start at 0
    // and 104; the third would run from 198 to 288, so it goes to the start of a row 20 lower. The
    // test cx > x keeps a chip wider than the column on its row instead of leaving an empty row
    // above it.
    const auto place = [&] (const juce::String& text)
    {
        const float w = saveCardChipWidth (text);

        if (cx > x && cx + w > x + 280.0f)
        {
            cx = x;
            cy += 20.0f;
        }

        const juce::Rectangle<float> box (cx, cy, w, 18.0f);
        cx += w + 4.0f;
        return box;
    };

    // Only the library's tags become chips. A typed tag that the library does not list shows up in
    // the "Selected:" line alone.
    for (const auto& tag : stampLibrary.tags())
        l.chips.emplace_back (tag, place (tag));

    // Placed last so that it flows like one more chip, and it is the first one when the library
    // has no tags.
    l.add = place ("+ Add");
    // At this point cy is the top of the last row; its height of 18 and a gap of 8 make the 26.
    l.afterChips = cy + 26.0f;
    return l;
}

void RollSaveStampCard::drawSaveStampDialog (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent)
{
    if (! saveCardOpen)
        return;

    const auto l = layoutCard (roll);
    const auto card = l.card;
    const float x = card.getX() + 20.0f;

    g.setColour (juce::Colour (0x99000000));
    g.fillRect (roll);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060a12), card.getX(), card.getY(),
                                             juce::Colour (0xff0e1220), card.getX(), card.getBottom(), false));
    g.fillRoundedRectangle (card, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (card.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (card.getX() + 3.0f, card.getY(), card.getWidth() - 6.0f, 1.0f);

    // This running y must agree with the offsets in layoutCard. From the card's top it goes 16 for
    // the title, 44 for the preview, 112 for the "Name" label with its row at 128, and 160 for the
    // "Tags" label with the chips at 176.
    float y = card.getY() + 16.0f;
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (16.0f));
    g.drawText ("Save as Stamp", juce::Rectangle<float> (x, y, 280.0f, 18.0f), juce::Justification::centredLeft, false);
    y += 28.0f;

    // Rendered at the first paint that needs it, in the same 280 by 60 as the box it is drawn
    // into.
    if (pendingStamp.previewDirty)
        pendingStamp.renderPreview (280, 60);

    if (pendingStamp.preview.isValid())
    {
        const juce::Rectangle<float> box (x, y, 280.0f, 60.0f);
        g.setColour (juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (box, 3.0f);
        g.drawImage (pendingStamp.preview, box, juce::RectanglePlacement::stretchToFit);
        g.setColour (juce::Colour (saveCardBorder));
        g.drawRoundedRectangle (box, 3.0f, 0.5f);
    }

    y += 68.0f;
    g.setColour (juce::Colour (saveCardDimText));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Name", juce::Rectangle<float> (x, y, 280.0f, 14.0f), juce::Justification::centredLeft, false);
    y += 16.0f;

    if (stampNameEditor != nullptr)
    {
        // Placed at each paint, so the field follows the card when the roll changes size.
        stampNameEditor->setBounds (l.nameRow.getSmallestIntegerContainer());

        // A prompt opened from the card ("+ Add") stays above the field and keeps the keys
        const int children = owner.getNumChildComponents();
        // Children are ordered from back to front, so only the last one is tested. The count
        // guards against asking for index -1.
        const bool promptOver =
            children > 0 && dynamic_cast<ConfirmDialog*> (owner.getChildComponent (children - 1)) != nullptr;

        if (! promptOver)
        {
            // Raised without taking the focus, which is decided separately below.
            stampNameEditor->toFront (false);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();

            // The focus is taken only when nothing or the roll itself holds it and no name has
            // been typed, so a repaint does not pull the keys away from another control. JUCE
            // expects a component to be showing before it grabs the focus.
            if ((focused == nullptr || focused == &owner) && pendingStampName.isEmpty() && stampNameEditor->isShowing())
                stampNameEditor->grabKeyboardFocus();
        }
    }
    else
    {
        // Without an editor the empty row is painted in its place, so the card keeps its look.
        g.setColour (juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (l.nameRow, 4.0f);
        g.setColour (juce::Colour (saveCardBorder));
        g.drawRoundedRectangle (l.nameRow, 4.0f, 0.5f);
    }

    y += 32.0f;
    g.setColour (juce::Colour (saveCardDimText));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Tags", juce::Rectangle<float> (x, y, 280.0f, 14.0f), juce::Justification::centredLeft, false);

    for (const auto& [tag, box] : l.chips)
    {
        // Case is ignored here as in toggleTag, so the chip lit is the one a press would remove.
        const bool chosen = pendingStampTags.contains (tag, true);
        g.setColour (chosen ? accent.withAlpha (0.25f) : juce::Colour (saveCardChipFill));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (chosen ? accent : juce::Colour (saveCardBorder));
        g.drawRoundedRectangle (box, 3.0f, chosen ? 1.0f : 0.5f);
        g.setColour (chosen ? accent : juce::Colour (saveCardDimText));
        g.setFont (chosen ? makeUiFontSemiBold (9.0f) : makeUiFont (9.0f));
        g.drawText (tag, box, juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (saveCardChipFill));
    g.fillRoundedRectangle (l.add, 3.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (l.add, 3.0f, 0.5f);
    g.setColour (accent.withAlpha (0.7f));
    g.setFont (makeUiFont (9.0f));
    g.drawText ("+ Add", l.add, juce::Justification::centred, false);

    // The summary moves down with the chip rows: 202 below the card's top for one row, 222 for
    // two. The error text and the buttons keep fixed offsets.
    y = l.afterChips;

    if (! pendingStampTags.isEmpty())
    {
        g.setColour (accent.withAlpha (0.6f));
        g.setFont (makeUiFont (9.0f));
        g.drawText ("Selected: " + pendingStampTags.joinIntoString (", "), juce::Rectangle<float> (x, y, 280.0f, 12.0f),
                    juce::Justification::centredLeft, true);
        y += 16.0f;
    }

    g.setColour (juce::Colour (saveCardDimText).withAlpha (0.6f));
    g.setFont (makeUiFont (9.5f));
    // A single note of 2.5 beats with no pitch span reads "1 note | 2.5 beats | 0st span".
    g.drawText (juce::String (pendingStamp.noteCount) + (pendingStamp.noteCount == 1 ? " note | " : " notes | ")
                    + juce::String (pendingStamp.totalBeats, 1) + " beats | " + juce::String (pendingStamp.pitchSpan)
                    + "st span",
                juce::Rectangle<float> (x, y, 280.0f, 14.0f), juce::Justification::centredLeft, true);
    y += 18.0f;

    g.setFont (makeUiFont (8.5f));
    g.setColour (accent.withAlpha (0.45f));
    g.drawText ("> Pitch curves, MPE (Pressure/Slide/Pan) & velocity saved",
                juce::Rectangle<float> (x, y, 280.0f, 11.0f), juce::Justification::centredLeft, true);
    y += 12.0f;
    g.setColour (juce::Colour (saveCardDimText).withAlpha (0.4f));
    g.drawText ("Tip: Bake LFOs | Chops | Ramps before saving to preserve them",
                juce::Rectangle<float> (x, y, 280.0f, 11.0f), juce::Justification::centredLeft, true);

    // A failed save: what went wrong, just above the buttons
    if (saveError.isNotEmpty())
    {
        // The two lines sit at 284 and 300; the second ends at 314, which leaves 10 above the
        // buttons at 324.
        g.setColour (juce::Colour (0xfff87171));
        g.setFont (makeUiFontSemiBold (10.0f));
        g.drawText ("Couldn't save the stamp", juce::Rectangle<float> (x, card.getY() + 284.0f, 280.0f, 14.0f),
                    juce::Justification::centredLeft, true);
        g.setFont (makeUiFont (9.0f));
        g.drawText (saveError, juce::Rectangle<float> (x, card.getY() + 300.0f, 280.0f, 14.0f),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (saveCardChipFill));
    g.fillRoundedRectangle (l.cancel, 3.0f);
    g.setColour (juce::Colour (saveCardBorder));
    g.drawRoundedRectangle (l.cancel, 3.0f, 0.5f);
    g.setColour (juce::Colour (saveCardDimText));
    g.setFont (makeUiFont (12.0f));
    g.drawText ("Cancel", l.cancel, juce::Justification::centred, false);

    g.setColour (accent.withAlpha (0.25f));
    g.fillRoundedRectangle (l.save, 3.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (l.save, 3.0f, 1.5f);
    g.setColour (saveCardBrightened (accent));
    g.setFont (makeUiFontSemiBold (12.0f));
    g.drawText ("Save", l.save, juce::Justification::centred, false);
}

//==============================================================================
void RollSaveStampCard::press (juce::Point<float> p, juce::Rectangle<float> roll)
{
    if (! saveCardOpen)
        return;

    // Laid out again from the library's present tags, not kept from the last paint.
    const auto l = layoutCard (roll);

    // A press outside the card counts as Cancel: nothing is written. Inside the card, a press that
    // hits no box does nothing.
    if (! l.card.contains (p))
    {
        closeSaveStampCard();
        return;
    }

    if (l.nameRow.contains (p))
    {
        if (stampNameEditor != nullptr && stampNameEditor->isShowing())
            stampNameEditor->grabKeyboardFocus();

        return;
    }

    // The tag refers to this local layout, not to the library, so it stays valid while toggleTag
    // changes the pending list.
    for (const auto& [tag, box] : l.chips)
    {
        if (box.contains (p))
        {
            toggleTag (tag);
            return;
        }
    }

    if (l.add.contains (p))
        addTypedTag();
    else if (l.cancel.contains (p))
        closeSaveStampCard();
    else if (l.save.contains (p))
        save();
}

void RollSaveStampCard::toggleTag (const juce::String& tag)
{
    // Case is ignored, so "Bass" and "bass" are one tag. A tag that is removed and chosen again
    // goes to the end: with A and B chosen, pressing A twice leaves B, A.
    const int at = pendingStampTags.indexOf (tag, true);

    if (at >= 0)
        pendingStampTags.remove (at);
    else
        pendingStampTags.add (tag);

    context.services.repaintCanvas();
}

void RollSaveStampCard::addTypedTag()
{
    // The answer arrives through the callback, after this method has returned. If the card has
    // only been closed by then, the added tag is cleared by the next opening.
    context.services.showConfirmDialog (
        "Add Tag", "A word to find this stamp by in the browser.", "Add", {}, "Tag",
        [safe = juce::WeakReference<RollSaveStampCard> (this)] (const juce::String& text)
        {
            // Trimmed before the test for emptiness, so an answer of spaces adds no tag.
            const auto tag = text.trim();

            if (safe != nullptr && tag.isNotEmpty())
            {
                safe->pendingStampTags.add (tag);
                safe->context.services.repaintCanvas();
            }
        });
}

bool RollSaveStampCard::save()
{
    // The field's present text takes precedence over the mirrored copy; without a field the
    // pending name is used as it stands.
    if (stampNameEditor != nullptr)
        pendingStampName = stampNameEditor->getText();

    // The name and tags go into a copy, so a failed write leaves pendingStamp untouched, and a
    // default name does not appear as though the user had typed it.
    auto stamp = pendingStamp;
    stamp.name = pendingStampName.isEmpty() ? stampLibrary.makeDefaultName() : pendingStampName;
    stamp.tags = pendingStampTags;

    if (const auto written = stampLibrary.addStamp (stamp); written.failed())
    {
        // Nothing was listed: the card stays open with the name as typed and says why
        saveError = written.getErrorMessage();
        context.services.repaintCanvas();
        return false;
    }

    pendingStamp = stamp;
    saveError = {};
    const auto file = stamp.file;
    // Closed before the callback, so that a listener finds isOpen() false and the name field gone.
    closeSaveStampCard();

    // The callback is optional, and calling an empty std::function would throw.
    if (onStampSaved)
        onStampSaved (file);

    return true;
}

} // namespace velmora::ui
