/*
 * Gives the sound page two modulation routes and a sound font that fails to load, then writes the
 * window report and checks its lines. Lines with changing values are found by their start, the
 * route lines by their full text.
 */
#include "ui/editor/report/EditorWindowReport.h"

#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include <gtest/gtest.h>

using PanelReportWindow = editortest::EditorFixture;

TEST_F (PanelReportWindow, TheReportGivesTheSynthRoutesAndTheSoundFontErrorBeforeTheStatusLine)
{
    auto& page = editor->getSoundPage();
    auto* synth = page.builtInSynthPanel.getEngine();
    ASSERT_NE (synth, nullptr);
    synth->modulation().addModRoute (5, 0, -0.5, true);
    synth->modulation().addModRoute (0, 6, 0.25, false);
    // Routes are counted from 0, so this is the second one. Switched off, it still counts in
    // routes=2 and shows enabled=0.
    synth->modulation().setModRouteEnabled (1, false);

    const auto text = temp.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not a font");
    page.builtInSoundFontPanel.loadSoundFontFile (text);

    const auto lines = juce::StringArray::fromLines (writeWindowReport (*editor));
    const auto indexOf = [&lines] (const juce::String& start)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith (start))
                return i;

        return -1;
    };

    // Asserted first, because the next line uses the index to read the line.
    ASSERT_GE (indexOf ("builtin_synth shown="), 0) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[indexOf ("builtin_synth shown=")].endsWith (" routes=2"));
    EXPECT_GE (lines.indexOf ("builtin_synth_route 0 source=5 target=0 depth=-0.5000 bipolar=1 enabled=1"), 0);
    EXPECT_GE (lines.indexOf ("builtin_synth_route 1 source=0 target=6 depth=0.2500 bipolar=0 enabled=0"), 0);
    ASSERT_GE (indexOf ("builtin_soundfont_error "), 0);
    EXPECT_TRUE (lines[indexOf ("builtin_soundfont_error ")].startsWith ("builtin_soundfont_error Could not load: "));
    EXPECT_GE (indexOf ("builtin_soundfont shown=0 loaded=0 presets=0"), 0);
    EXPECT_GE (indexOf ("builtin_sampler shown=0 loaded=0 root=60"), 0);
    // A missing error line would give -1 and pass here, which the assert above rules out; a
    // missing status line gives -1 and fails.
    EXPECT_LT (indexOf ("builtin_soundfont_error "), indexOf ("status_line "));
}
