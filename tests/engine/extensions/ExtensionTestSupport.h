#pragma once

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionHost.h"
#include "engine/settings/AppFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

/** The system's python3, which has python3-mido (setup.sh), ahead of any other on the path. */
inline juce::String pythonProgram()
{
    const juce::File system ("/usr/bin/python3");
    return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
}

/** Sends the app-data and Documents folders into a temporary root for the test's lifetime. */
class ExtensionFolders : public ::testing::Test
{
protected:
    void SetUp() override { setFolderOverrideRoot (temp.folder.getChildFile ("Root")); }
    void TearDown() override { setFolderOverrideRoot ({}); }

    /** Writes a package folder under the Extensions folder (or elsewhere) with the given files. */
    juce::File writePackage (const juce::String& folderName, const juce::StringPairArray& files, juce::File parent = {})
    {
        if (parent == juce::File())
            parent = extensions::getExtensionsFolder();

        const auto folder = parent.getChildFile (folderName);
        folder.createDirectory();

        for (const auto& key : files.getAllKeys())
        {
            const auto file = folder.getChildFile (key);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (files[key]);
        }

        return folder;
    }

    static juce::String manifestFor (const juce::String& id, const juce::String& extra = {})
    {
        return "{\"id\":\"" + id + "\",\"name\":\"" + id + " tool\",\"version\":\"1.0\"" + extra + "}";
    }

    /** A package with one command "go" whose run body is the given script text. */
    juce::File writeCommandPackage (const juce::String& id, const juce::String& runBody,
                                    const juce::String& topLevel = {})
    {
        juce::StringPairArray files;
        files.set ("manifest.json", manifestFor (id));
        files.set ("main.js", topLevel + "\nvlm.command({id:'go', run: function(ctx, extra){ " + runBody + " }});");
        return writePackage (id, files);
    }

    testsupport::TemporaryFolder temp;
};
