/*
 * Runs one text field over a pattern row or a clip and turns its text into a single undoable
 * rename; two free functions build and apply the channel submenu. beginPattern and beginClip both
 * close an open field, look the item up, store its id and call open, which wires the field's keys
 * and focus loss back to end. end sets both ids back to -1, so at most one of them is set while a
 * field is open. The submenu functions share channelMenuBase, which ties an item id to its
 * channel.
 */
#include "ui/playlist/PlaylistRenameEditor.h"

#include "model/arrangement/ArrangementClipOperations.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int channelMenuBase = 3000;

/** The name a clip shows: its own, else its pattern's (empty when both are missing). */
juce::String shownClipName (const Arrangement& arrangement, int clipId)
{
    const auto* clip = clipops::findClip (arrangement, clipId);

    if (clip == nullptr)
        return {};

    // An unnamed clip whose pattern can't be found falls through to its own, empty name.
    if (clip->name.isEmpty())
        if (const auto* pattern = arrangement.findPattern (clip->patternId))
            return pattern->name;

    return clip->name;
}
} // namespace

PlaylistRenameEditor::PlaylistRenameEditor (juce::Component& ownerToUse)
    : owner (ownerToUse)
{
}

PlaylistRenameEditor::~PlaylistRenameEditor()
{
    // end detaches an open field from owner and repaints owner, so owner must still exist here.
    // The field is then only parked in closedEditor, and the reset deletes it.
    end (false);
    closedEditor.reset();
}

void PlaylistRenameEditor::beginPattern (int id, juce::Rectangle<float> rowArea, juce::Colour accent)
{
    if (arrangement == nullptr)
        return;

    // This has to come before patternId is set, because closing an open field resets both ids to
    // -1.
    end (false);
    const auto* pattern = arrangement->findPattern (id);

    if (pattern == nullptr || rowArea.isEmpty())
        return;

    // The field starts 6 pixels into the row and leaves 22 free at its right end: a row 168 wide
    // gives 162, then 140. The inner and outer max keep a narrow row from giving a negative width.
    const float width = std::max (std::max (rowArea.getWidth() - 6.0f, 0.0f) - 22.0f, 0.0f);
    patternId = id;
    open (pattern->name,
          { rowArea.getX() + 6.0f, rowArea.getY() + 2.0f, width, std::max (rowArea.getHeight() - 4.0f, 0.0f) }, accent);
}

void PlaylistRenameEditor::beginClip (int id, juce::Rectangle<float> clipArea, juce::Colour accent)
{
    if (arrangement == nullptr)
        return;

    end (false);
    const auto* clip = clipops::findClip (*arrangement, id);

    if (clip == nullptr || clipArea.isEmpty())
        return;

    clipId = id;
    // The field is at most 20 pixels high: a clip area 40 high gives 20, one 16 high gives 12.
    open (shownClipName (*arrangement, id),
          { clipArea.getX() + 3.0f, clipArea.getY() + 2.0f, std::max (clipArea.getWidth() - 6.0f, 0.0f),
            std::max (std::min (20.0f, clipArea.getHeight() - 4.0f), 0.0f) },
          accent);
}

void PlaylistRenameEditor::open (const juce::String& text, juce::Rectangle<float> bounds, juce::Colour accent)
{
    // A field closed earlier is kept until now, since it may have been closed from inside its own
    // callback.
    closedEditor.reset();
    editor = std::make_unique<juce::TextEditor> ("playlistRename");
    auto& e = *editor;
    e.setMultiLine (false);
    e.setInputRestrictions (maxLength);
    e.setFont (makeUiFontSemiBold (11.5f));
    e.setIndents (4, 2);
    e.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
    e.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff1f5f9));
    e.setColour (juce::TextEditor::outlineColourId, accent);
    e.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    e.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3b82f6));
    e.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    e.setText (text, false);
    e.selectAll();
    e.onReturnKey = [this] { end (true); };
    e.onFocusLost = [this] { end (true); };
    e.onEscapeKey = [this] { end (false); };
    // The field joins its parent before it asks for the keyboard, because a component that isn't
    // showing can't take the focus.
    owner.addAndMakeVisible (e);
    e.setBounds (bounds.toNearestInt());
    e.grabKeyboardFocus();
}

void PlaylistRenameEditor::end (bool commit)
{
    if (editor == nullptr)
        return;

    // The editor may be ending from inside one of its own callbacks: it is taken out of the view now, with
    // its callbacks cleared so that losing the focus doesn't end it twice, and deleted by the next open or
    // with this object.
    closedEditor = std::move (editor);
    auto* closing = closedEditor.get();
    closing->onReturnKey = nullptr;
    closing->onFocusLost = nullptr;
    closing->onEscapeKey = nullptr;
    owner.removeChildComponent (closing);
    const auto text = closing->getText().trim();
    // Both ids are reset before a rename callback runs, so getPatternId and getClipId already
    // return -1 inside it.
    const int renamedPattern = std::exchange (patternId, -1);
    const int renamedClip = std::exchange (clipId, -1);

    if (commit && arrangement != nullptr && text.isNotEmpty())
    {
        ArrangementEditStep step;
        step.begin (*arrangement);

        // A clip is renamed only when the text differs from the name it shows. An unnamed clip
        // that shows its pattern's "Bass" and is confirmed unchanged therefore stays unnamed and
        // goes on following the pattern.
        if (renamedPattern >= 0)
        {
            if (clipops::renamePattern (*arrangement, renamedPattern, text) && onStructureChanged)
                onStructureChanged();
        }
        else if (text != shownClipName (*arrangement, renamedClip)
                 && clipops::renameClip (*arrangement, renamedClip, text) && onChanged)
        {
            onChanged();
        }

        step.commit (*arrangement);
    }

    owner.repaint();
}

//==============================================================================
void addPatternChannelMenu (juce::PopupMenu& menu, const Arrangement* arrangement, int patternId)
{
    const auto* pattern = arrangement != nullptr ? arrangement->findPattern (patternId) : nullptr;

    if (pattern == nullptr)
        return;

    juce::PopupMenu channels;
    channels.addItem (channelMenuBase, "Auto (no pattern channel)", true, pattern->channel == 0);
    channels.addSeparator();

    for (int n = 1; n <= 15; ++n)
    {
        juce::PopupMenu::Item item ("Channel " + juce::String (n));
        item.itemID = channelMenuBase + n;
        item.isTicked = pattern->channel == n;
        // Steps of 7 modulo 15 give the 15 channels 15 different hues with neighbours far apart:
        // channels 1, 2, 3 and 4 get 0, 7/15, 14/15 and 6/15.
        item.colour = juce::Colour::fromHSV ((float) ((7 * n - 7) % 15) / 15.0f, 0.7f, 1.0f, 1.0f);
        channels.addItem (std::move (item));
    }

    const auto title =
        pattern->channel <= 0 ? juce::String ("Channel") : "Channel  (" + juce::String (pattern->channel) + ")";
    menu.addSubMenu (title, channels, true);
}

bool applyPatternChannelResult (Arrangement& arrangement, int patternId, int result)
{
    // A dismissed juce menu returns 0, which is rejected here with the ids of other items. 3000 to
    // 3015 pass, and 3007 becomes channel 7.
    if (result < channelMenuBase || result > channelMenuBase + 15)
        return false;

    ArrangementEditStep step;
    step.begin (arrangement);
    clipops::setPatternChannel (arrangement, patternId, result - channelMenuBase);
    return step.commit (arrangement);
}

} // namespace velmora::ui
