/*
 * Finds fonts inside collection files through fontconfig and turns one into a JUCE typeface.
 * getCollectionFonts makes the list once; the name, style and lookup functions read it, and
 * getCollectionTypeface takes the chosen font out of its file by index. typefaceFamilyHasCharacter
 * asks fontconfig on its own, so it covers fonts outside collections too. Results stay in
 * function-local statics whose maps are filled without a lock, so calls belong on one thread, and
 * fonts installed after the list is made do not join it.
 */
#include "ui/lessons/LessonTypefaces.h"

#include "model/platform/FontCollection.h"

#include <map>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
    #include <fontconfig/fontconfig.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** One font of a collection file as fontconfig lists it. */
struct CollectionFont
{
    // A font can carry several family names, for example in different languages; a lookup may use
    // any of them.
    juce::StringArray families;
    juce::String style;
    juce::File file;
    int index = 0;
};

const std::vector<CollectionFont>& getCollectionFonts()
{
    static const std::vector<CollectionFont> fonts = []
    {
        std::vector<CollectionFont> found;
#if JUCE_LINUX || JUCE_BSD
        FcConfig* config = FcInitLoadConfigAndFonts();

        if (config == nullptr)
            return found;

        FcPattern* pattern = FcPatternCreate();
        // The empty pattern matches every font; the object set limits what comes back to the
        // properties read below.
        FcObjectSet* objects = FcObjectSetBuild (FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, (char*) nullptr);
        FcFontSet* set = pattern != nullptr && objects != nullptr ? FcFontList (config, pattern, objects) : nullptr;

        for (int i = 0; set != nullptr && i < set->nfont; ++i)
        {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;

            if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
                continue;

            const juce::File path (juce::String::fromUTF8 ((const char*) file));

            if (! path.hasFileExtension ("ttc;otc"))
                continue;

            CollectionFont entry;
            entry.file = path;
            int index = 0;

            // For example 0x10002 is masked to 2, the font's place in the file.
            if (FcPatternGetInteger (font, FC_INDEX, 0, &index) == FcResultMatch)
                entry.index = index & 0xffff; // the upper bits name an instance of a variable font

            // The strings belong to the font's pattern, so they are copied into juce::String
            // before the set is destroyed.
            FcChar8* text = nullptr;

            if (FcPatternGetString (font, FC_STYLE, 0, &text) == FcResultMatch && text != nullptr)
                entry.style = juce::String::fromUTF8 ((const char*) text);

            for (int n = 0; FcPatternGetString (font, FC_FAMILY, n, &text) == FcResultMatch && text != nullptr; ++n)
                entry.families.addIfNotAlreadyThere (juce::String::fromUTF8 ((const char*) text));

            // A font without a family name could not be looked up, so it is left out.
            if (! entry.families.isEmpty())
                found.push_back (std::move (entry));
        }

        if (set != nullptr)
            FcFontSetDestroy (set);

        if (objects != nullptr)
            FcObjectSetDestroy (objects);

        if (pattern != nullptr)
            FcPatternDestroy (pattern);

        FcConfigDestroy (config);
#endif
        return found;
    }();

    return fonts;
}

// An empty style takes the family's first font in list order. The returned pointer stays valid
// because the list does not change once it is made.
const CollectionFont* findCollectionFont (const juce::String& family, const juce::String& style)
{
    for (const auto& font : getCollectionFonts())
        if (font.families.contains (family, true) && (style.isEmpty() || font.style.equalsIgnoreCase (style)))
            return &font;

    return nullptr;
}
} // namespace

const juce::StringArray& getCollectionTypefaceNames()
{
    // A family that has several fonts is named once, in the spelling met first.
    static const juce::StringArray names = []
    {
        juce::StringArray all;

        for (const auto& font : getCollectionFonts())
            for (const auto& family : font.families)
                all.addIfNotAlreadyThere (family, true);

        return all;
    }();

    return names;
}

juce::StringArray getCollectionTypefaceStyles (const juce::String& family)
{
    juce::StringArray styles;

    for (const auto& font : getCollectionFonts())
        if (font.families.contains (family, true))
            styles.addIfNotAlreadyThere (font.style, true);

    return styles;
}

bool typefaceFamilyHasCharacter (const juce::String& family, juce::juce_wchar character)
{
#if JUCE_LINUX || JUCE_BSD
    // The union of the character sets of the family's fonts, made once per family and kept for the process
    static std::map<juce::String, FcCharSet*> sets;
    auto found = sets.find (family);

    if (found == sets.end())
    {
        // Stays null when no configuration loads or no font matches. That result is stored too, so
        // the search is not repeated for the family.
        FcCharSet* all = nullptr;

        if (FcConfig* config = FcInitLoadConfigAndFonts())
        {
            FcPattern* pattern = FcPatternCreate();
            FcObjectSet* objects = FcObjectSetBuild (FC_CHARSET, (char*) nullptr);

            if (pattern != nullptr && objects != nullptr)
            {
                FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) family.toRawUTF8());

                if (FcFontSet* set = FcFontList (config, pattern, objects))
                {
                    for (int i = 0; i < set->nfont; ++i)
                    {
                        FcCharSet* chars = nullptr;

                        if (FcPatternGetCharSet (set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch)
                            continue;

                        if (all == nullptr)
                        {
                            // The font's pattern owns chars and is destroyed with the set, so the
                            // first one is copied. Each later union is a new set that replaces the
                            // old one; if a union fails, the characters gathered so far are kept.
                            all = FcCharSetCopy (chars);
                        }
                        else if (FcCharSet* joined = FcCharSetUnion (all, chars))
                        {
                            FcCharSetDestroy (all);
                            all = joined;
                        }
                    }

                    FcFontSetDestroy (set);
                }
            }

            if (objects != nullptr)
                FcObjectSetDestroy (objects);

            if (pattern != nullptr)
                FcPatternDestroy (pattern);

            FcConfigDestroy (config);
        }

        found = sets.emplace (family, all).first;
    }

    return found->second == nullptr || FcCharSetHasChar (found->second, (FcChar32) character) != FcFalse;
#else
    juce::ignoreUnused (family, character);
    return true;
#endif
}

juce::Typeface::Ptr getCollectionTypeface (const juce::String& family, const juce::String& style)
{
    static std::map<juce::String, juce::Typeface::Ptr> loaded;
    // Lower-cased because findCollectionFont ignores case: "Noto Sans CJK JP" with "Bold" gives
    // "noto sans cjk jp|bold" in whatever case the caller writes them.
    const auto key = family.toLowerCase() + "|" + style.toLowerCase();

    if (const auto found = loaded.find (key); found != loaded.end())
        return found->second;

    juce::Typeface::Ptr typeface;

    if (const auto* font = findCollectionFont (family, style))
    {
        juce::MemoryBlock file;

        // The size is checked first so that a file over the limit is not read into memory.
        if (font->file.getSize() <= (juce::int64) maxFontCollectionBytes && font->file.loadFileAsData (file))
        {
            const auto single = extractFontFromCollection (file.getData(), file.getSize(), font->index);

            if (! single.isEmpty())
                typeface = juce::Typeface::createSystemTypefaceFor (single.getData(), single.getSize());
        }
    }

    // A failed load is stored as null as well, so the file is not read again at each request.
    loaded.emplace (key, typeface);
    return typeface;
}

} // namespace velmora::ui
