#pragma once

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace velmora::ui;

/** A list of texts that may mix literals and UTF-8 texts. */
inline juce::StringArray textList (std::initializer_list<juce::String> texts)
{
    juce::StringArray list;

    for (const auto& text : texts)
        list.add (text);

    return list;
}

/** Writes one extension folder (manifest and main.js) under the Extensions folder, approves whatever the scan
    holds for review, and loads the roll's extensions again.
*/
inline void installApprovedExtension (PianoRollEditor& roll, const juce::String& folderName,
                                      const juce::String& manifest, const juce::String& script)
{
    const auto folder = velmora::ui::extensions::getExtensionsFolder().getChildFile (folderName);
    folder.createDirectory();
    folder.getChildFile ("manifest.json").replaceWithText (manifest);
    folder.getChildFile ("main.js").replaceWithText (script);

    ExtensionLibrary library;
    library.scan ({});

    for (const auto& item : std::vector<PendingExtension> (library.pending))
        ASSERT_TRUE (library.approve (item));

    roll.getInstalledExtensions().loadExtensions (true);
}

/** Waits for the scripts the roll started on its extensions' workers, serving what they ask of the message thread
    meanwhile, and lets their answers land.
*/
inline void finishScripts (PianoRollEditor& roll)
{
    ASSERT_TRUE (waitForScriptRuns (roll.getInstalledExtensions().getExtensionCanvas()));
}

/** Adds a note to the roll's store and brings the roll's working copy up to date; the note's id. */
inline int addRollNote (PianoRollEditor& roll, NoteSequence& store, int pitch, double start, int velocity = 100,
                        double length = 1.0)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.velocity = velocity;
    const int id = store.addNote (note);
    roll.getWorkingCopy().syncNotesFromStore();
    return id;
}

/** The fixture's roll played through a processor stand-in of the given kind for the whole test. */
template <typename Host>
class RollWithHostFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    Host host;
};
