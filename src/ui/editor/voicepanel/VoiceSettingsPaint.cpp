// The voice panel's own drawing: the signal cards, the bus status line, the height grip, the input meter,
// the page card with the captions of the active page, the TRACK page's scope well and the TUNE page's key
// results. Everything here reads the engines and writes nothing back.

#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/settings/ThemeManager.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceTracker.h"
#include "model/tuning/KeySpelling.h"
#include "processor/plugin/EditorSide.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 green = 0xff22c55e, amber = 0xffeab308, red = 0xffef4444, sky = 0xff38bdf8;
constexpr juce::uint32 slateText = 0xff64748b, mutedText = 0xff555568, border = 0xff252530, darkRule = 0xff1c1c26;
constexpr juce::uint32 raisedBorder = 0xff3a3a48, wellBody = 0xff07070c, meterTrack = 0xff05050a;

juce::Colour accent() { return juce::Colour (getThemeManager().getAccentColour()); }

float gainToDb (float gain) { return gain > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (gain)) : -60.0f; }

float meterX (juce::Rectangle<float> bar, float db)
{
    return bar.getX() + juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * bar.getWidth();
}

void drawWell (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto r = area.toFloat().reduced (0.5f);
    g.setColour (juce::Colour (wellBody));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (juce::Colour (border));
    g.drawRoundedRectangle (r, 2.0f, 0.8f);
}

void drawCard (juce::Graphics& g, juce::Rectangle<int> area, bool outlined, juce::Colour outline)
{
    const auto r = area.toFloat().reduced (0.5f);
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff0f0f14), r.getY(), juce::Colour (0xff0a0a10), r.getBottom()));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x10));
    g.fillRect (r.getX() + 2.0f, r.getY(), std::max (0.0f, r.getWidth() - 4.0f), 1.0f);
    g.setColour (outlined ? outline : juce::Colour (border));
    g.drawRoundedRectangle (r, 2.0f, outlined ? 1.5f : 0.8f);
}

/** A caption centred between two dark rules. */
void drawCaptionRule (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, float scale)
{
    const auto font = makeUiFontSemiBold (9.0f);
    const int textWidth = font.getStringWidth (text) + juce::roundToInt (8.0f * scale);
    const int y = area.getCentreY();
    g.setColour (juce::Colour (darkRule));
    g.fillRect (area.getX(), y, std::max (0, (area.getWidth() - textWidth) / 2), 1);
    g.fillRect (area.getCentreX() + textWidth / 2, y, std::max (0, (area.getWidth() - textWidth) / 2), 1);
    g.setColour (juce::Colour (slateText));
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, true);
}

/** A title with its letters spread, followed by a dark rule. */
void drawSectionTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title)
{
    juce::String spread;

    for (int i = 0; i < title.length(); ++i)
        spread << (i > 0 ? " " : "") << juce::String::charToString (title[i]);

    const auto font = makeUiFontSemiBold (9.0f);
    const int width = font.getStringWidth (spread);
    g.setFont (font);
    g.setColour (juce::Colour (mutedText));
    g.drawText (spread, area, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (darkRule));
    g.fillRect (area.getX() + width + 6, area.getCentreY(), std::max (0, area.getWidth() - width - 6), 1);
}
} // namespace

juce::String VoiceSettingsComponent::keyName (const SungKey& key)
{
    // Spelled as the key writes its scale: flats for Eb major, sharps for F# minor
    constexpr std::uint16_t majorMask = 2741, naturalMinorMask = 1453;
    const int root = juce::jlimit (0, 11, key.root);
    const bool flats = spellPitchClass (root, key.minor ? naturalMinorMask : majorMask);
    return spelledNoteName (root, flats) + (key.minor ? " minor" : " major");
}

void VoiceSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff050508));
    const float scale = uiScale;

    // The signal cards; the one the page works on is outlined
    static const char* const cardTitles[] { "Audio", "Vowel", "Pitch" };
    const int selectedCard = currentTab == inputTab                            ? 0
                             : currentTab == routesTab                         ? 1
                             : (currentTab == tuneTab || currentTab == outTab) ? 2
                                                                               : -1;

    for (int i = 0; i < 3; ++i)
    {
        const auto card = geometry.cards[(size_t) i];

        if (card.isEmpty())
            continue;

        drawCard (g, card, i == selectedCard, accent().withAlpha (0.7f));
        g.setFont (makeUiFontSemiBold (9.0f));
        g.setColour (juce::Colour (i == selectedCard ? 0xffcbd5e1 : slateText));
        g.drawText (
            juce::String (cardTitles[i]).toUpperCase(),
            card.withHeight (juce::roundToInt (17.0f * scale)).withTrimmedLeft (juce::roundToInt (6.0f * scale)),
            juce::Justification::centredLeft, true);
        drawWell (g, geometry.cardViews[(size_t) i]);
    }

    if (! geometry.pageCard.isEmpty())
        drawCard (g, geometry.pageCard, true, accent().withAlpha (0.45f));

    for (const auto& caption : geometry.groupCaptions)
        drawCaptionRule (g, caption.area, caption.text, scale);

    for (const auto& title : geometry.sectionTitles)
        drawSectionTitle (g, title.area.withHeight (juce::roundToInt (13.0f * scale)), title.text);

    if (currentTab == trackTab && ! geometry.scopeWell.isEmpty())
        drawWell (g, geometry.scopeWell);

    if (currentTab == inputTab && ! geometry.curvePad.isEmpty())
        drawWell (g, geometry.curvePad);

    if (currentTab == routesTab && ! geometry.routeCurve.isEmpty())
        drawWell (g, geometry.routeCurve);

    if (currentTab == trigTab)
    {
        for (const auto& box : { geometry.soundInputBox, geometry.soundOutputBox })
            if (! box.isEmpty())
                drawWell (g, box);

        if (! geometry.soundsOff.isEmpty())
        {
            g.setFont (makeUiFont (11.0f));
            g.setColour (juce::Colour (slateText));
            g.drawFittedText ("Voice sounds are off. Switch on Sounds active to teach beatbox hits and vocal noises "
                              "that fire MIDI notes.",
                              geometry.soundsOff, juce::Justification::centred, 3);
        }
    }

    if (currentTab == routesTab && ! geometry.routesHint.isEmpty())
    {
        g.setFont (makeUiFont (11.0f));
        g.setColour (juce::Colour (slateText));
        g.drawFittedText ("No routes yet. + ADD ROUTE picks a voice signal and sends it to your synth as a "
                          "controller.",
                          geometry.routesHint, juce::Justification::centred, 3);
    }

    paintBusStatus (g);
    paintHeightGrip (g);
    paintInputMeter (g);
    fileViewPart.paintFileBox (g);

    if (currentTab == tuneTab)
        paintKeyResults (g);
}

void VoiceSettingsComponent::paintBusStatus (juce::Graphics& g)
{
    const auto area = geometry.busStatus;

    if (area.isEmpty())
        return;

    const bool lit = busSenderAlive;
    const auto letter = VoiceBus::busLetter (context.voiceBus().getVoiceBusIndex());
    const auto problem = lit ? juce::String() : context.voiceBus().getVoiceBusProblem();
    const juce::String text = lit ? juce::String ("Receiving from Velmora Audio Send")
                              : problem.isNotEmpty()
                                  ? problem
                                  : "Add Velmora Audio Send to your mic's track and set it to bus " + letter;

    g.setColour (juce::Colour (lit ? green : amber));
    g.fillEllipse ((float) area.getX() + 4.0f - 2.5f, (float) (area.getY() + area.getHeight() / 2) - 2.5f, 5.0f, 5.0f);
    g.setFont (makeUiFontSemiBold (9.0f));
    g.drawText (text, area.withTrimmedLeft (juce::roundToInt (12.0f * uiScale)), juce::Justification::centredLeft,
                true);
}

void VoiceSettingsComponent::paintHeightGrip (juce::Graphics& g)
{
    const auto grip = geometry.heightGrip.toFloat();

    if (grip.isEmpty())
        return;

    g.setColour (juce::Colour (darkRule));
    g.fillRect (grip.getX(), grip.getY() + grip.getHeight() * 0.5f - 0.5f, grip.getWidth(), 1.0f);
    g.setColour (juce::Colour (mutedText));
    const float cx = std::floor (grip.getCentreX()), cy = std::floor (grip.getCentreY());

    for (int k = -1; k <= 1; ++k)
        g.fillRect (cx - 1.5f + 6.0f * (float) k, cy - 1.5f, 3.0f, 3.0f);
}

void VoiceSettingsComponent::paintInputMeter (juce::Graphics& g)
{
    const auto outer = geometry.inputMeter;

    if (outer.isEmpty())
        return;

    drawWell (g, outer);
    const int readoutWidth = juce::roundToInt (52.0f * uiScale);
    const auto bar = outer.withTrimmedRight (readoutWidth).toFloat().reduced (2.0f, 2.5f);
    g.setColour (juce::Colour (meterTrack));
    g.fillRoundedRectangle (bar, 1.5f);

    struct Zone
    {
        float from, to;
        juce::uint32 colour;
    };

    static constexpr Zone zones[] { { -60.0f, -40.0f, 0xff475569 },
                                    { -40.0f, -18.0f, 0xff0e7490 },
                                    { -18.0f, -6.0f, green },
                                    { -6.0f, -3.0f, amber },
                                    { -3.0f, 0.0f, red } };
    const float level = gainToDb (context.recorder().getInputLevel());

    for (const auto& z : zones)
    {
        const float x0 = meterX (bar, z.from), x1 = meterX (bar, z.to);
        g.setColour (juce::Colour (z.colour).withAlpha (0.16f));
        g.fillRect (x0, bar.getY(), x1 - x0, bar.getHeight());

        if (z.from < std::min (z.to, level))
        {
            g.setColour (juce::Colour (z.colour));
            g.fillRect (x0, bar.getY(), meterX (bar, std::min (z.to, level)) - x0, bar.getHeight());
        }
    }

    for (const float tick : { -40.0f, -24.0f, -18.0f, -12.0f, -6.0f })
    {
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.fillRect (meterX (bar, tick), bar.getY(), 1.0f, bar.getHeight());
    }

    // Where a note starts and where it ends
    auto& tracker = context.tracker();

    for (const auto& [gain, colour] :
         { std::pair { tracker.gateOff.load(), juce::Colour (amber) }, std::pair { tracker.gateOn.load(), accent() } })
    {
        if (gain > 0.0f && gainToDb (gain) > -59.5f)
        {
            g.setColour (colour.withAlpha (0.95f));
            g.fillRect (meterX (bar, gainToDb (gain)) - 0.5f, bar.getY(), 1.0f, bar.getHeight());
        }
    }

    const auto readout = outer.withTrimmedLeft (outer.getWidth() - readoutWidth).reduced (3, 0);
    const float peak = context.recorder().getInputLevel();
    const juce::uint32 colour = level >= -3.0f    ? red
                                : level >= -6.0f  ? amber
                                : level >= -18.0f ? green
                                : level > -40.0f  ? sky
                                                  : 0xff94a3b8;
    g.setFont (makeUiFontSemiBold (9.0f));
    g.setColour (juce::Colour (colour));
    g.drawText (peak <= 0.00001f ? juce::String ("--") : juce::String (level, 1), readout,
                juce::Justification::centredRight, false);
}

void VoiceSettingsComponent::paintKeyResults (juce::Graphics& g)
{
    if (geometry.keyResults.isEmpty())
        return;

    g.setFont (makeUiFontSemiBold (9.0f));
    g.setColour (juce::Colour (slateText));
    g.drawText ("KEYS", geometry.keyResultsCaption, juce::Justification::centredLeft, true);

    const auto& results = keyDetectPart.getResults();

    for (size_t i = 0; i < geometry.keyCandidates.size(); ++i)
    {
        const auto area = geometry.keyCandidates[i].toFloat().reduced (0.5f);

        if (area.isEmpty())
            continue;

        g.setColour (juce::Colour (i < results.size() ? raisedBorder : border));
        g.drawRoundedRectangle (area, 3.0f, 1.0f);

        if (i >= results.size())
            continue;

        g.setColour (juce::Colour (i == 0 ? 0xffcbd5e1 : 0xffa0aec0));
        g.drawText (keyName (results[i]), area, juce::Justification::centred, true);
    }
}

void VoiceSettingsComponent::mouseDown (const juce::MouseEvent& e)
{
    // The empty file box opens the file chooser
    if (sourcePart.isFileInput() && context.recorder().fileLength.load() < 1
        && geometry.fileWaveBounds.contains (e.getPosition()))
    {
        fileInputPart.chooseAudioFile();
        return;
    }

    // A key result, clicked, is the key
    if (currentTab != tuneTab)
        return;

    const auto& results = keyDetectPart.getResults();

    for (size_t i = 0; i < std::min (results.size(), geometry.keyCandidates.size()); ++i)
        if (geometry.keyCandidates[i].contains (e.getPosition()))
            keyDetectPart.applyDetectedKey ((int) i);
}

} // namespace velmora::ui
