/*
 * Moves templates between disk and the processor, with an XML tree as the common form. Saving
 * reads the processor's state into a tree, strips it and writes it as text; loading parses the
 * text, merges the current music into it and returns the result as a binary state block. The menu
 * entries launch a chooser whose callback continues in saveTemplate or loadTemplate. The default
 * template takes the same load path, silently and for one window's turn.
 */
#include "ui/editor/files/Templates.h"

#include "ui/choosers/ChooserTable.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/platform/RegularFile.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/TemplateState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr const char* templatesDefaultName = "Default.vlt";
} // namespace

Templates::Templates (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
{
}

//==============================================================================
void Templates::saveTemplateAs()
{
    // The chooser can answer after this object is gone, so the callback holds a weak reference
    // that then reads as null.
    juce::WeakReference<Templates> safeThis (this);

    editor.getServices().launchChooser (getChooserRequest (ChooserKind::saveTemplate),
                                        [safeThis] (const juce::File& file)
                                        {
                                            // An empty File is taken as a cancelled chooser:
                                            // nothing is written and no alert appears.
                                            if (safeThis != nullptr && file != juce::File())
                                                safeThis->saveTemplate (file);
                                        });
}

void Templates::openTemplate()
{
    juce::WeakReference<Templates> safeThis (this);

    editor.getServices().launchChooser (getChooserRequest (ChooserKind::openTemplate),
                                        [safeThis] (const juce::File& file)
                                        {
                                            // A cancelled chooser or a file that no longer exists
                                            // ends quietly; the alert below is for a file that is
                                            // there but was not taken in.
                                            if (safeThis == nullptr || file == juce::File() || ! file.existsAsFile())
                                                return;

                                            if (! safeThis->loadTemplate (file, false))
                                                safeThis->editor.getServices().showAlert (
                                                    "Open Template", "That file is not a Velmora template.");
                                        });
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Templates::readCurrentState() const
{
    juce::MemoryBlock block;
    editor.getServices().fetchState (block);
    juce::String error;
    // The parser's error text stays here: callers see just null, for an empty block as for one
    // that does not parse.
    return block.isEmpty() ? nullptr : ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

bool Templates::saveTemplate (const juce::File& chosen)
{
    // "warm" and "warm.txt" both become "warm.vlt", while a name that already has the extension is
    // kept as chosen.
    const auto file = chosen.hasFileExtension (templatestate::fileExtension)
                          ? chosen
                          : chosen.withFileExtension (templatestate::fileExtension);
    auto root = readCurrentState();

    if (root == nullptr)
    {
        editor.getServices().showAlert ("Save Template", "Could not read the current state.");
        return false;
    }

    // The tree was parsed from a fetched copy of the state, so stripping it leaves the open
    // document's music alone.
    templatestate::stripToTemplate (*root);

    if (! replaceFileWithTextSafely (file, templatestate::toTemplateText (*root)))
    {
        editor.getServices().showAlert ("Save Template", "Failed to write:\n" + file.getFullPathName());
        return false;
    }

    editor.getServices().showToast ("Template saved: " + file.getFileNameWithoutExtension(),
                                    "Load it any time from File > Open Template.", 0.0f);
    return true;
}

bool Templates::loadTemplate (const juce::File& file, bool silent)
{
    // Outside input: a regular file of a sane size, parsed by the capped reader, with the product's root
    if (! platform::isRegularFile (file))
        return false;

    auto root = templatestate::parseTemplateText (loadTextFileStrictly (file, templatestate::maxFileBytes));

    if (root == nullptr)
        return false;

    // Without a readable current state the template goes in as it is
    const auto current = readCurrentState();
    // The music goes into the template's tree, not the settings into the document, because the
    // restore below replaces a whole state. It must happen before the tree is packed into the
    // block. The count is used just for the toast.
    const int keptNotes = templatestate::mergeCurrentMusic (*root, current.get());

    // The whole state goes through the processor's checked restore; a refused one leaves the document as it was
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*root, block);
    auto& side = editor.getSide();
    // setStateInformation returns nothing, so the read counter tells whether the state was
    // accepted: 7 before and 8 after means it was read, 7 and 7 means it was refused. The counter
    // has to be taken before the call.
    const int readsBefore = side.getStateReadCount();
    side.getAudioProcessor().setStateInformation (block.getData(), (int) block.getSize());

    if (side.getStateReadCount() == readsBefore)
        return false;

    editor.getPages().roll->pianoRoll.repaint();
    editor.repaint();

    if (! silent)
        editor.getServices().showToast ("Template applied: " + file.getFileNameWithoutExtension(),
                                        keptNotes == 0 ? juce::String ("Settings loaded")
                                                       : juce::String (keptNotes)
                                                             + " existing note(s) kept - only settings changed",
                                        0.0f);

    return true;
}

// The turn has to stay the first operand of the test: || stops at the first true one, so with the
// other checks ahead of it a window on a restored state would leave the turn unused for a later
// window.
void Templates::applyDefaultTemplate()
{
    auto& side = editor.getSide();

    // The turn is the first window's whether or not it applies anything: a reopened window never does
    if (! side.getDocument().takeDefaultTemplateTurn() || side.getSettings().stateRestored.load()
        || NoteEdits::noteCount (side.getDocument().getMainSequence()) > 0)
        return;

    const auto file = getTemplatesFolder().getChildFile (templatesDefaultName);

    // Having no default file is a normal case. The result is ignored, so a default that cannot be
    // applied leaves the instance's settings as they are, without an alert.
    if (file.existsAsFile())
        loadTemplate (file, true);
}

} // namespace velmora::ui
