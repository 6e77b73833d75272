// The recipe file: what the reader refuses (each message, at the limits and one past them), what it cuts and trims,
// the writer's keys and their order, the entries' "text" lines, and a write then read that gives the recipe back.

#include "engine/recipes/Recipe.h"
#include "engine/recipes/RecipeDescriptions.h"
#include "engine/recipes/RecipeModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace recipefiletest
{
using namespace velmora::engine::recipes;
using namespace recipemodeltest;

// These refusals name the sort of entry that is wrong. Refusals for too many entries carry their
// limit and are written out in the cases.
const char* const notARecipe = "not a recipe this Velmora reads";
const char* const needsNames = "a recipe needs a synth and a name";
const char* const badRow = "a row isn't a mod-matrix row";
const char* const badSetting = "a setting isn't one a recipe can set";
const char* const badCarry = "a modulator in it isn't one a recipe can bring";

juce::var paramJson (const juce::String& module, const juce::String& param, const juce::MemoryBlock& block)
{
    // toBase64Encoding is JUCE's own form: the size in bytes as a decimal number, a dot, then the
    // data. The cases with hand-written blocks below rely on that form.
    return jsonObject ({ { "module", module }, { "param", param }, { "cbor", block.toBase64Encoding() } });
}

// Family and index are vars, not a string and an int, so that a case can pass a missing index or
// one that no int can hold.
juce::var carryJson (const juce::var& family, const juce::var& index, const juce::MemoryBlock& block)
{
    return jsonObject ({ { "family", family }, { "index", index }, { "cbor", block.toBase64Encoding() } });
}

juce::var hostJson (const juce::var& id, const juce::var& name, const juce::var& value)
{
    auto json = jsonObject ({ { "id", id }, { "name", name } });

    // A void value leaves the key out altogether, which is how a case asks for a host setting
    // without a value.
    if (! value.isVoid())
        json.getDynamicObject()->setProperty ("value", value);

    return json;
}

juce::var oneElement (const juce::var& element) { return jsonList (1, element); }

/** A carried map of exactly the given size: plainParams and a byte string that pads it out. */
juce::MemoryBlock carryMapOfSize (size_t size)
{
    // 0xA2, "plainParams" (12 bytes), an empty map (1), "pad" (4), a byte string head of 3 bytes.
    return cborBlock (map ({ { "plainParams", map ({}) }, { "pad", zeroBytes (size - 21) } }));
}

/** A valid row of exactly the given size: the 157-byte row with a seventh pair that pads it out. */
juce::MemoryBlock paddedRowOfSize (size_t size)
{
    // The text "pad" takes 4 bytes and the byte string's head 3, so 4096 bytes need 4096 - 157 - 4
    // - 3 = 3932 of padding. The head has 3 bytes for a padding of 256 to 65535, so the size asked
    // for must be at least 420. A seventh pair still fits the map's one-byte head.
    auto row = modRow (34, 0);
    row.children.push_back (text ("pad"));
    row.children.push_back (zeroBytes (size - 157 - 4 - 3));
    return cborBlock (row);
}

// Takes the block by value, so the caller's row stays intact for the other cases. The added zero
// byte is a complete CBOR item in itself, so a reader that stops after the first item wouldn't
// notice it.
juce::MemoryBlock withExtraByte (juce::MemoryBlock block)
{
    block.append ("\x00", 1);
    return block;
}

// One input for the reader with the answer expected. The JSON comes from a function, so it is
// built when its case runs.
struct ReadCase
{
    const char* what;
    std::function<juce::var()> json;
    const char* message; // nullptr: the file reads
};

TEST (RecipeFile, readerGivesEachMessageAtItsLimit)
{
    const auto row = modRowBlock();
    // A text of 62 characters has a head of 2 bytes, which makes 64, the most a setting may have.
    // One character more makes 65.
    const auto text62 = cborBlock (text (juce::String::repeatedString ("x", 62)));
    const auto text63 = cborBlock (text (juce::String::repeatedString ("x", 63)));
    const auto host = hostJson ("52567", "MPE Enabled", 1.0);
    // The limit cases mean something only if the helpers hit their sizes exactly, so these are
    // checked before the reader is tried.
    ASSERT_EQ (row.getSize(), 157u);
    ASSERT_EQ (text62.getSize(), 64u);
    ASSERT_EQ (paddedRowOfSize (4096).getSize(), 4096u);
    ASSERT_EQ (carryMapOfSize (16384).getSize(), 16384u);

    const ReadCase cases[] = {
        { "no JSON at all", [] { return juce::var(); }, notARecipe },
        { "a JSON array",
          [] {
              return juce::var (juce::Array<juce::var> { 1, 2 });
          },
          notARecipe },
        { "format 2",
          [&] {
              return recipeJson ({ { "format", 2 }, { "rows", oneElement (rowJson (row)) } });
          },
          notARecipe },
        { "no format",
          [&]
          {
              auto json = recipeJson ({ { "rows", oneElement (rowJson (row)) } });
              // recipeJson fills in a format by itself, so a file without one has to be made by
              // taking it out again.
              json.getDynamicObject()->removeProperty ("format");
              return json;
          },
          notARecipe },
        { "format far past int",
          [&] {
              // 4294967297 is 2 to the power of 32, plus 1. Cut down to 32 bits it would become 1,
              // the valid format, so the number must be checked before it is narrowed.
              return recipeJson ({ { "format", (juce::int64) 4294967297LL } });
          },
          notARecipe },
        { "a name of spaces",
          [&] {
              // The name is trimmed before it is tested, so spaces count as no name.
              return recipeJson ({ { "name", "   " }, { "rows", oneElement (rowJson (row)) } });
          },
          needsNames },
        { "no synth",
          [&] {
              return recipeJson ({ { "synth", "" }, { "rows", oneElement (rowJson (row)) } });
          },
          needsNames },
        { "64 rows",
          [&] {
              return recipeJson ({ { "rows", jsonList (64, rowJson (row)) } });
          },
          nullptr },
        { "65 rows",
          [&] {
              return recipeJson ({ { "rows", jsonList (65, rowJson (row)) } });
          },
          "too many rows (64 at most)" },
        { "65 rows that are not even rows",
          [&] {
              // The message is about the count and not about a bad row, so the list's length is
              // checked before its elements are.
              return recipeJson ({ { "rows", jsonList (65, 7) } });
          },
          "too many rows (64 at most)" },
        { "a row block of 4097 bytes",
          [&] {
              return recipeJson ({ { "rows", oneElement (rowJson (paddedRowOfSize (4097))) } });
          },
          badRow },
        { "a row block of 4096 bytes",
          [&] {
              return recipeJson ({ { "rows", oneElement (rowJson (paddedRowOfSize (4096))) } });
          },
          nullptr },
        { "a row with a byte over",
          [&] {
              return recipeJson ({ { "rows", oneElement (rowJson (withExtraByte (row))) } });
          },
          badRow },
        { "a row from source 4097",
          [&] {
              // Here 4097 is the aux number, the second of the pair. The limit on source numbers
              // holds for both.
              return recipeJson ({ { "rows", oneElement (rowJson (modRowBlock (34, 4097))) } });
          },
          badRow },
        { "a row that declares a negative size",
          [&] {
              return recipeJson ({ { "rows", oneElement (jsonObject ({ { "cbor", "-5.AAAA" } })) } });
          },
          badRow },
        { "a row that declares a size past every integer",
          [&] {
              // The declared size has 20 digits and is past even an unsigned 64-bit integer, so a
              // plain conversion would overflow or wrap.
              return recipeJson ({ { "rows", oneElement (jsonObject ({ { "cbor", "99999999999999999999.A" } })) } });
          },
          badRow },
        { "a row that declares 64 MiB in 30 bytes",
          [&]
          {
              // 67108864 is 64 x 1024 x 1024. With the dot that makes 9 characters, and 21 more
              // make 30, far too few to hold what is declared.
              const auto text = "67108864." + juce::String::repeatedString ("A", 21);
              return recipeJson ({ { "rows", oneElement (jsonObject ({ { "cbor", text } })) } });
          },
          badRow },
        { "a row nested 4,000 deep",
          [&]
          {
              juce::MemoryBlock nested;
              nested.setSize (4000);
              // Each 0x81 opens a list of one element, so every byte is one level deeper and the
              // innermost list never gets its element. At 4000 bytes the block is under the limit
              // of 4096, so the size check doesn't catch it and the decoder itself has to cope
              // with the depth.
              nested.fillWith (0x81);
              return recipeJson ({ { "rows", oneElement (rowJson (nested)) } });
          },
          badRow },
        { "a row without a dot",
          [&] {
              return recipeJson ({ { "rows", oneElement (jsonObject ({ { "cbor", "157" } })) } });
          },
          badRow },
        { "a row that is a number",
          [&] {
              // The bytes are sound CBOR, so this one is refused for what it is and not for how it
              // is encoded.
              return recipeJson ({ { "rows", oneElement (rowJson (cborBlock (integer (3)))) } });
          },
          badRow },
        { "256 settings",
          [&] {
              return recipeJson ({ { "params", jsonList (256, paramJson ("Global0", "kParamX", text62)) } });
          },
          nullptr },
        { "257 settings",
          [&] {
              return recipeJson ({ { "params", jsonList (257, paramJson ("Global0", "kParamX", text62)) } });
          },
          "too many settings (256 at most)" },
        { "a module name of 65 characters",
          [&]
          {
              return recipeJson (
                  { { "params", oneElement (paramJson (juce::String::repeatedString ("m", 65), "kParamX", text62)) } });
          },
          badSetting },
        { "a module name of 64 characters",
          [&]
          {
              // The limit of 64 is allowed, and it counts the characters of the name, apart from
              // the 64 bytes allowed for the value.
              return recipeJson (
                  { { "params", oneElement (paramJson (juce::String::repeatedString ("m", 64), "kParamX", text62)) } });
          },
          nullptr },
        { "an empty param name",
          [&] {
              return recipeJson ({ { "params", oneElement (paramJson ("Global0", "", text62)) } });
          },
          badSetting },
        { "a setting that is an array",
          [&]
          {
              return recipeJson (
                  { { "params", oneElement (paramJson ("Global0", "kParamX", cborBlock (array ({ integer (1) })))) } });
          },
          badSetting },
        { "a setting of 65 bytes",
          [&] {
              return recipeJson ({ { "params", oneElement (paramJson ("Global0", "kParamX", text63)) } });
          },
          badSetting },
        { "16 modulators",
          [&] {
              // All sixteen have index 0, so carries that share an index are not refused by the
              // reader. The apply step gives each its own place.
              return recipeJson ({ { "carries", jsonList (16, carryJson ("LFO", 0, lfoBlock())) } });
          },
          nullptr },
        { "17 modulators",
          [&] {
              return recipeJson ({ { "carries", jsonList (17, carryJson ("LFO", 0, lfoBlock())) } });
          },
          "too many modulators (16 at most)" },
        { "a family in lower case",
          [&] {
              return recipeJson ({ { "carries", oneElement (carryJson ("lfo", 0, lfoBlock())) } });
          },
          badCarry },
        { "index 10",
          [&] {
              // Indexes run from 0 to 9, one for each of ten LFOs, so 10 is the first that is too
              // high.
              return recipeJson ({ { "carries", oneElement (carryJson ("LFO", 10, lfoBlock())) } });
          },
          badCarry },
        { "index 9",
          [&] {
              return recipeJson ({ { "carries", oneElement (carryJson ("LFO", 9, lfoBlock())) } });
          },
          nullptr },
        { "no index",
          [&] {
              return recipeJson ({ { "carries", oneElement (carryJson ("LFO", {}, lfoBlock())) } });
          },
          badCarry },
        { "an index far past int",
          [&] {
              // Converting 1.0e30 to an int has no defined result in C++, so the range must be
              // tested on the number as it came.
              return recipeJson ({ { "carries", oneElement (carryJson ("LFO", 1.0e30, lfoBlock())) } });
          },
          badCarry },
        { "a carry without plainParams",
          [&]
          {
              // The shape alone doesn't make a modulator: the map must have "plainParams".
              return recipeJson ({ { "carries", oneElement (carryJson (
                                                    "LFO", 0, cborBlock (map ({ { "curveData", map ({}) } })))) } });
          },
          badCarry },
        { "a carry map of 16384 bytes",
          [&] {
              return recipeJson ({ { "carries", oneElement (carryJson ("LFO", 0, carryMapOfSize (16384))) } });
          },
          nullptr },
        { "a carry map of 16385 bytes",
          [&] {
              return recipeJson ({ { "carries", oneElement (carryJson ("LFO", 0, carryMapOfSize (16385))) } });
          },
          badCarry },
        { "512 host parameters",
          [&] {
              return recipeJson ({ { "hostParams", jsonList (512, host) } });
          },
          nullptr },
        { "513 host parameters",
          [&] {
              // The words are those for too many settings, but the number tells the two lists
              // apart: 512 for host settings, 256 for the synth's own.
              return recipeJson ({ { "hostParams", jsonList (513, host) } });
          },
          "too many settings (512 at most)" },
        { "value 1.0001",
          [&] {
              return recipeJson ({ { "hostParams", oneElement (hostJson ("1", "A", 1.0001)) } });
          },
          badSetting },
        { "no value",
          [&] {
              return recipeJson ({ { "hostParams", oneElement (hostJson ("1", "A", {})) } });
          },
          badSetting },
        { "a NaN value",
          [&]
          {
              // A NaN makes each comparison with 0 or 1 false, so a test for "below 0 or above 1"
              // would let it through.
              return recipeJson (
                  { { "hostParams", oneElement (hostJson ("1", "A", std::numeric_limits<double>::quiet_NaN())) } });
          },
          badSetting },
        { "no id and no name",
          [&] {
              return recipeJson ({ { "hostParams", oneElement (hostJson ("", "", 0.5)) } });
          },
          badSetting },
        { "value 0 by name only",
          [&] {
              // Either a name or an id is enough. This case and the next also cover both ends of
              // the range, 0 and 1, given as whole numbers.
              return recipeJson ({ { "hostParams", oneElement (hostJson ("", "A", 0)) } });
          },
          nullptr },
        { "value 1 by id only",
          [&] {
              return recipeJson ({ { "hostParams", oneElement (hostJson ("1", "", 1)) } });
          },
          nullptr },
        { "only an empty list of rows",
          [&] {
              return recipeJson ({ { "rows", juce::Array<juce::var>() } });
          },
          "the recipe is empty" },
        { "rows that are not a list",
          [&] {
              // Rows of the wrong type are read as no rows at all, not as an error. The host
              // setting is there so that the recipe isn't refused as empty.
              return recipeJson ({ { "rows", jsonObject ({}) }, { "hostParams", oneElement (host) } });
          },
          nullptr },
        { "a bad row before too many settings",
          [&]
          {
              // Both lists are wrong, and the message is the row's: rows are read before settings,
              // and the first problem found ends the reading.
              return recipeJson ({ { "rows", oneElement (rowJson (withExtraByte (row))) },
                                   { "params", jsonList (257, paramJson ("Global0", "kParamX", text62)) } });
          },
          badRow },
    };

    for (const auto& c : cases)
    {
        Recipe recipe;
        // The text shows that a successful read leaves the message alone, so a caller must go by
        // the returned value and not by whether the message is empty.
        juce::String message = "untouched";
        const bool read = readRecipeJson (c.json(), recipe, message);

        if (c.message == nullptr)
        {
            EXPECT_TRUE (read) << c.what << ": " << message;
            EXPECT_EQ (message, "untouched") << c.what;
        }
        else
        {
            EXPECT_FALSE (read) << c.what;
            EXPECT_EQ (message, c.message) << c.what;
        }
    }
}

TEST (RecipeFile, readerCutsAndTrimsItsTexts)
{
    // Each of the 100 letters takes two bytes in UTF-8. A cut at 80 bytes would leave 40 letters,
    // a cut at 80 characters leaves 80.
    const auto accented = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 100);
    // Texts that are too long are cut and don't make the read fail. A "kind" that isn't text and a
    // key the reader doesn't know are passed over.
    const auto json =
        recipeJson ({ { "synth", juce::String::repeatedString ("s", 70) },
                      { "name", accented },
                      { "description", juce::String::repeatedString ("d", 500) },
                      { "author", juce::String::repeatedString ("a", 90) },
                      { "kind", 42 },
                      { "unknown", "ignored" },
                      { "hostParams", oneElement (jsonObject ({ { "id", juce::String::repeatedString ("i", 200) },
                                                                { "name", juce::String::repeatedString ("n", 200) },
                                                                { "value", 0.25 },
                                                                { "valueText", juce::String::repeatedString ("v", 80) },
                                                                { "followBendRange", true } })) } });
    Recipe recipe;
    juce::String message;
    ASSERT_TRUE (readRecipeJson (json, recipe, message)) << message;

    EXPECT_EQ (recipe.synth.length(), 60);
    EXPECT_EQ (recipe.name, accented.substring (0, 80)) << "cut by code points";
    EXPECT_EQ (recipe.name.length(), 80);
    EXPECT_EQ (recipe.description.length(), 400);
    EXPECT_EQ (recipe.author.length(), 80);
    ASSERT_EQ (recipe.hostParams.size(), 1u);
    EXPECT_EQ (recipe.hostParams[0].id.length(), 128);
    EXPECT_EQ (recipe.hostParams[0].name.length(), 128);
    EXPECT_EQ (recipe.hostParams[0].valueText.length(), 64);
    EXPECT_FLOAT_EQ (recipe.hostParams[0].value, 0.25f);
    EXPECT_TRUE (recipe.hostParams[0].followBendRange);

    // The host setting has no part in the check itself. Without an entry the recipe would be
    // refused as empty.
    ASSERT_TRUE (
        readRecipeJson (recipeJson ({ { "name", " Pad " }, { "hostParams", oneElement (hostJson ("1", "A", 0.5)) } }),
                        recipe, message));
    EXPECT_EQ (recipe.name, "Pad");
    ASSERT_TRUE (readRecipeJson (
        recipeJson ({ { "synth", " Vital " }, { "hostParams", oneElement (hostJson ("1", "A", 0.5)) } }), recipe,
        message));
    EXPECT_EQ (recipe.synth, " Vital ") << "only the name is trimmed";
}

TEST (RecipeFile, writerWritesItsKeysInOrder)
{
    Recipe plain;
    plain.synth = "Serum 2";
    plain.name = "Plain";
    plain.rows.push_back (modRowBlock());

    // Joins the keys in the order they are stored, which for a JUCE object is the order in which
    // they were set, so a changed order fails the comparison as a missing key does.
    const auto keysOf = [] (const juce::var& json)
    {
        juce::StringArray keys;

        for (const auto& property : json.getDynamicObject()->getProperties())
            keys.add (property.name.toString());

        return keys.joinIntoString (",");
    };

    // The plain recipe has one row, yet "carries" and "params" are written as empty lists.
    // Description, author and "hostParams" are left out when there is nothing in them.
    EXPECT_EQ (keysOf (writeRecipeJson (plain)), "format,kind,synth,name,carries,rows,params");

    auto full = fullRecipe();
    // These three tell where a recipe was found and are not part of its content, so the expected
    // keys below don't include them.
    full.builtIn = true;
    full.file = "/somewhere/Wide pads.vlmrecipe";
    full.folder = "Pads";
    const auto json = writeRecipeJson (full);
    EXPECT_EQ (keysOf (json), "format,kind,synth,name,description,author,carries,rows,params,hostParams");
    // The type is checked as well as the value, because converting to int would also accept a 1
    // written as text or as a boolean.
    EXPECT_TRUE (json["format"].isInt());
    EXPECT_EQ ((int) json["format"], 1);
    EXPECT_EQ (json["kind"].toString(), "velmora-recipe");

    EXPECT_EQ (keysOf (json["rows"][0]), "text,cbor");
    EXPECT_EQ (keysOf (json["params"][0]), "text,module,param,cbor");
    EXPECT_EQ (keysOf (json["carries"][0]), "text,family,index,cbor");
    EXPECT_EQ (keysOf (json["hostParams"][0]), "text,id,name,value,valueText,followBendRange");
    EXPECT_TRUE (json["hostParams"][0]["followBendRange"].isBool());

    plain.hostParams.push_back (recipeHostParam ("1", "A", 0.5f));
    EXPECT_EQ (keysOf (writeRecipeJson (plain)["hostParams"][0]), "text,id,name,value")
        << "no valueText when empty, no followBendRange when not set";

    EXPECT_TRUE (json["rows"][0]["cbor"].toString().startsWith ("157.")) << "a 157-byte row's text form";
}

TEST (RecipeFile, eachEntryTextIsItsDescriptionLine)
{
    auto recipe = fullRecipe();
    // A second carry makes the row lines start at 2, so an offset that is off by the number of
    // carries shows up. It also puts numbers in the carries' names, which the writer can get right
    // only by describing the recipe as a whole.
    recipe.carries.push_back (recipeCarry (5));
    const auto lines = describeRecipe (recipe);
    ASSERT_EQ (lines.size(), 6);

    const auto json = writeRecipeJson (recipe);
    EXPECT_EQ (json["carries"][0]["text"].toString(), lines[0]);
    EXPECT_EQ (json["carries"][1]["text"].toString(), lines[1]);
    EXPECT_EQ (json["rows"][0]["text"].toString(), lines[2]) << "the first row's line is number (carries)";
    EXPECT_EQ (json["rows"][1]["text"].toString(), lines[3]);
    EXPECT_EQ (json["params"][0]["text"].toString(), lines[4]);
    EXPECT_EQ (json["hostParams"][0]["text"].toString(), lines[5]);
}

TEST (RecipeFile, writeThenReadGivesTheRecipeBack)
{
    const auto original = fullRecipe();
    // The copy differs from the original in the three fields that aren't saved, so the read must
    // give them back at their defaults.
    auto marked = original;
    marked.builtIn = true;
    marked.file = "/x/y.vlmrecipe";
    marked.folder = "y";

    // Through the file's text, as saving and loading go.
    const auto text = juce::JSON::toString (writeRecipeJson (marked));
    Recipe back;
    juce::String message;
    // Parsing the text instead of handing over the var means that the values also survive JSON's
    // own number and text forms.
    ASSERT_TRUE (readRecipeJson (juce::JSON::parse (text), back, message)) << message;

    EXPECT_EQ (back.synth, original.synth);
    EXPECT_EQ (back.name, original.name);
    EXPECT_EQ (back.description, original.description);
    EXPECT_EQ (back.author, original.author);
    EXPECT_FALSE (back.builtIn);
    EXPECT_TRUE (back.file.isEmpty());
    EXPECT_TRUE (back.folder.isEmpty());

    ASSERT_EQ (back.rows.size(), original.rows.size());
    for (size_t i = 0; i < back.rows.size(); ++i)
        EXPECT_EQ (back.rows[i], original.rows[i]);

    ASSERT_EQ (back.params.size(), 1u);
    EXPECT_EQ (back.params[0].module, "Global0");
    EXPECT_EQ (back.params[0].param, "kParamPolyphony");
    EXPECT_EQ (back.params[0].cbor, original.params[0].cbor);

    ASSERT_EQ (back.carries.size(), 1u);
    EXPECT_EQ (back.carries[0].family, "LFO");
    EXPECT_EQ (back.carries[0].index, 2);
    EXPECT_EQ (back.carries[0].cbor, original.carries[0].cbor);

    ASSERT_EQ (back.hostParams.size(), 1u);
    EXPECT_EQ (back.hostParams[0].id, "51602");
    EXPECT_EQ (back.hostParams[0].name, "Pitch Bend Range");
    EXPECT_EQ (back.hostParams[0].value, 1.0f);
    EXPECT_EQ (back.hostParams[0].valueText, "48 semitones");
    EXPECT_TRUE (back.hostParams[0].followBendRange);

    // Writing the recipe that was read gives the same text as writing the original, which also
    // covers the "text" lines that the comparisons above leave out.
    EXPECT_EQ (juce::JSON::toString (writeRecipeJson (back)), juce::JSON::toString (writeRecipeJson (original)));
}

TEST (RecipeFile, aFailedReadStartsFromANewRecipe)
{
    // The recipe starts out full, so whatever a failed read left standing would show. Unlike the
    // apply step, which keeps its output on failure, the reader clears it, so a caller that wants
    // to keep the old recipe must read into another one.
    auto recipe = fullRecipe();
    juce::String message;
    // With no overrides the file has a valid format, synth and name but no entries, so the read
    // gets as far as the check for an empty recipe.
    EXPECT_FALSE (readRecipeJson (recipeJson ({}), recipe, message));
    EXPECT_EQ (message, "the recipe is empty");
    EXPECT_TRUE (recipe.rows.empty());
    EXPECT_TRUE (recipe.hostParams.empty());
    EXPECT_TRUE (recipe.description.isEmpty());
}
} // namespace recipefiletest
