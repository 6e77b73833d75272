#include "ui/editor/files/Templates.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/EditorTestSupport.h"

using namespace velmora::ui;

using namespace editortest;

using TemplateFiles = EditorFixture;

namespace
{
void templatesAddNotes (VelmoraAudioProcessor& processor, int count)
{
    for (int i = 0; i < count; ++i)
        NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 48 + i, i * 0.5, 0.5);
}

int templatesMainNotes (VelmoraAudioProcessor& processor)
{
    return NoteEdits::noteCount (processor.getDocument().getMainSequence());
}

std::unique_ptr<juce::XmlElement> templatesStateRoot (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    juce::String error;
    return ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

/** A template file written as text with the given root tag and bend range. */
juce::File templatesWriteText (const juce::File& file, const juce::String& tag, int bendRange)
{
    juce::XmlElement root (tag);
    root.setAttribute ("mpePitchBendRange", bendRange);
    file.replaceWithText (root.toString());
    return file;
}
} // namespace

// Saving from a document with notes writes song.vlt (the chosen song.txt renamed) without the music; applying it
// back keeps the 12 notes and brings the saved settings back.
TEST_F (TemplateFiles, SaveThenApplyKeepsTheNotesAndRestoresTheSettings)
{
    templatesAddNotes (processor, 12);
    processor.getSettings().mpePitchBendRange = 24;
    processor.getScrivetState().setScrivetFile (documents.getChildFile ("Work.vl"));

    nextChoice = getTemplatesFolder().getChildFile ("song.txt");
    editor->getTemplates().saveTemplateAs();

    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0], getChooserRequest (ChooserKind::saveTemplate));
    EXPECT_EQ (choosers[0].title, "Save Template");
    EXPECT_EQ (choosers[0].pattern, "*.vlt");
    EXPECT_TRUE (choosers[0].saveMode && choosers[0].warnAboutOverwriting);
    EXPECT_EQ (choosers[0].startFolder, getTemplatesFolder());

    const auto file = getTemplatesFolder().getChildFile ("song.vlt");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (nextChoice.exists());
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (toasts, juce::StringArray ("Template saved: song|Load it any time from File > Open Template."));

    // The file: the framework's text format with CR LF, the settings, no music and no path
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 80);
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto saved = juce::parseXML (text);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "Velmora");
    EXPECT_EQ (saved->getStringAttribute ("isTemplate"), "1");
    EXPECT_EQ (saved->getIntAttribute ("mpePitchBendRange"), 24);

    for (auto* gone : { "Notes", "TriggerCues", "CCLanes", "Arrangement", "States", "ExtScrivetData" })
        EXPECT_EQ (saved->getChildByName (gone), nullptr) << gone;

    for (auto* gone : { "boundPattern", "liveState", "patternCount", "noteCount", "scrivetPath" })
        EXPECT_FALSE (saved->hasAttribute (gone)) << gone;

    // Other settings, then the template: the notes stay, the bend range comes back, the document keeps its file
    processor.getSettings().mpePitchBendRange = 48;
    const auto idBefore = processor.getScrivetState().getIdentity().scrivetId;
    toasts.clear();
    nextChoice = file;
    editor->getTemplates().openTemplate();

    ASSERT_EQ (choosers.size(), 2u);
    EXPECT_EQ (choosers[1], getChooserRequest (ChooserKind::openTemplate));
    EXPECT_FALSE (choosers[1].saveMode);
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (templatesMainNotes (processor), 12);
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 24);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), documents.getChildFile ("Work.vl"));
    EXPECT_EQ (processor.getScrivetState().getIdentity().scrivetId, idBefore);
    EXPECT_EQ (toasts, juce::StringArray ("Template applied: song|12 existing note(s) kept - only settings changed"));

    // Saved again, the document does not call itself a template
    EXPECT_FALSE (templatesStateRoot (processor)->hasAttribute ("isTemplate"));
}

TEST_F (TemplateFiles, AnEmptyDocumentIsToldSettingsLoaded)
{
    const auto file = templatesWriteText (getTemplatesFolder().getChildFile ("Wide.vlt"), "Velmora", 96);
    nextChoice = file;
    editor->getTemplates().openTemplate();

    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 96);
    EXPECT_EQ (templatesMainNotes (processor), 0);
    EXPECT_EQ (toasts, juce::StringArray ("Template applied: Wide|Settings loaded"));
}

// A saved Scrivet's XML serves as a template: its settings apply and its own notes never replace the document's.
TEST_F (TemplateFiles, ASavedStateServesAsATemplateAndItsNotesStayOut)
{
    VelmoraAudioProcessor other;
    templatesAddNotes (other, 3);
    other.getSettings().mpePitchBendRange = 12;
    auto otherRoot = templatesStateRoot (other);
    ASSERT_NE (otherRoot, nullptr);
    ASSERT_FALSE (otherRoot->hasAttribute ("isTemplate"));
    otherRoot->setTagName ("velmora");
    const auto file = documents.getChildFile ("Other.vlt");
    ASSERT_TRUE (file.replaceWithText (otherRoot->toString()));

    templatesAddNotes (processor, 5);
    ASSERT_TRUE (editor->getTemplates().loadTemplate (file, false));

    EXPECT_EQ (templatesMainNotes (processor), 5);
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 12);
    EXPECT_EQ (toasts, juce::StringArray ("Template applied: Other|5 existing note(s) kept - only settings changed"));
}

// What is not a template is refused with the alert and changes nothing; a silent load says nothing at all.
TEST_F (TemplateFiles, AFileThatIsNotATemplateChangesNothing)
{
    templatesAddNotes (processor, 4);
    processor.getSettings().mpePitchBendRange = 24;
    const auto folder = getTemplatesFolder();

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> write;
    };

    const Case cases[] {
        { "legacy.vlt", [] (const juce::File& f) { templatesWriteText (f, "Corvane", 96); } },
        { "module.vlt", [] (const juce::File& f) { templatesWriteText (f, "VelmoraModule", 96); } },
        { "song.vlt", [] (const juce::File& f) { f.replaceWithText ("MThd this is no XML"); } },
        { "empty.vlt", [] (const juce::File& f) { f.create(); } },
        { "binary.vlt",
          [] (const juce::File& f)
          {
              const unsigned char bytes[] { 0x56, 0x43, 0x32, 0x21, 0xff, 0xfe, 0x00, 0x3c };
              f.replaceWithData (bytes, sizeof (bytes));
          } },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        c.write (file);
        alerts.clear();
        toasts.clear();
        const int reads = editor->getSide().getStateReadCount();

        nextChoice = file;
        editor->getTemplates().openTemplate();

        EXPECT_EQ (alerts, juce::StringArray ("Open Template|That file is not a Velmora template.")) << c.name;
        EXPECT_TRUE (toasts.isEmpty()) << c.name;
        EXPECT_EQ (editor->getSide().getStateReadCount(), reads) << c.name;
        EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 24) << c.name;
        EXPECT_EQ (templatesMainNotes (processor), 4) << c.name;

        EXPECT_FALSE (editor->getTemplates().loadTemplate (file, true)) << c.name;
        EXPECT_EQ (alerts.size(), 1) << c.name;
    }

    // Dismissed, a folder or a file that is gone: nothing at all
    for (const auto& choice : { juce::File(), folder, folder.getChildFile ("gone.vlt") })
    {
        alerts.clear();
        nextChoice = choice;
        editor->getTemplates().openTemplate();
        EXPECT_TRUE (alerts.isEmpty()) << choice.getFullPathName();
    }
}

TEST_F (TemplateFiles, SaveFailuresAreAlertedWithThePath)
{
    // A file where the folder would be: nothing can be written under it
    const auto blocker = documents.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto target = blocker.getChildFile ("Mine.vlt");
    EXPECT_FALSE (editor->getTemplates().saveTemplate (target));
    EXPECT_EQ (alerts, juce::StringArray ("Save Template|Failed to write:\n" + target.getFullPathName()));
    EXPECT_TRUE (toasts.isEmpty());

    // No state to read
    alerts.clear();
    services.fetchState = [] (juce::MemoryBlock& block) { block.reset(); };
    EXPECT_FALSE (editor->getTemplates().saveTemplate (documents.getChildFile ("Mine.vlt")));
    EXPECT_EQ (alerts, juce::StringArray ("Save Template|Could not read the current state."));
    EXPECT_FALSE (documents.getChildFile ("Mine.vlt").exists());

    // A dismissed chooser writes nothing
    alerts.clear();
    nextChoice = juce::File();
    editor->getTemplates().saveTemplateAs();
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_TRUE (toasts.isEmpty());
}

// Without a readable current state the template goes in as it is.
TEST_F (TemplateFiles, AnUnreadableCurrentStateAppliesTheTemplateUnchanged)
{
    templatesAddNotes (processor, 2);
    const auto file = templatesWriteText (documents.getChildFile ("Plain.vlt"), "Velmora", 96);
    services.fetchState = [] (juce::MemoryBlock& block) { block.reset(); };

    ASSERT_TRUE (editor->getTemplates().loadTemplate (file, false));
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 96);
    EXPECT_EQ (toasts, juce::StringArray ("Template applied: Plain|Settings loaded"));
}

// "Default.vlt" goes silently into the first window of a new instance with no restored state and no notes only.
TEST_F (TemplateFiles, TheDefaultTemplateAppliesOnlyToANewInstancesFirstWindow)
{
    templatesWriteText (getTemplatesFolder().getChildFile ("Default.vlt"), "Velmora", 96);

    // This processor's first window came before the file: a second one leaves it alone
    editor.reset();
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    EXPECT_NE (processor.getSettings().mpePitchBendRange.load(), 96);

    {
        VelmoraAudioProcessor fresh;
        VelmoraAudioProcessorEditor first (fresh);
        EXPECT_EQ (fresh.getSettings().mpePitchBendRange.load(), 96);
    }

    {
        VelmoraAudioProcessor restored;
        juce::MemoryBlock block;
        VelmoraAudioProcessor source;
        source.getSettings().mpePitchBendRange = 12;
        source.getStateInformation (block);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        VelmoraAudioProcessorEditor first (restored);
        EXPECT_EQ (restored.getSettings().mpePitchBendRange.load(), 12);
    }

    {
        VelmoraAudioProcessor withNotes;
        templatesAddNotes (withNotes, 1);
        VelmoraAudioProcessorEditor first (withNotes);
        EXPECT_NE (withNotes.getSettings().mpePitchBendRange.load(), 96);
    }
}
