/*
 * Passes Turtle text through a serd reader whose events go straight to a serd writer, offering
 * each statement to a callback that may replace its object. Reading statements is the same pass
 * with a callback that records them and replaces nothing. The reader's callbacks reach the writer
 * through a Rewriter, and both the writer and the name expansion use one environment of base and
 * prefixes. Declarations in the text therefore affect how later statements are expanded.
 */
#include "support/Turtle.h"

// The serd that JUCE builds into its LV2 host (juce_audio_processors), so the test reads the host's text with the
// same code that wrote it and links no second copy of the library.
#include <serd/serd.h>

#include <string>

namespace testsupport
{
namespace
{
// The length comes from the node, and a node without a buffer gives an empty string.
juce::String nodeText (const SerdNode& node)
{
    return node.buf == nullptr ? juce::String() : juce::String::fromUTF8 ((const char*) node.buf, (int) node.n_bytes);
}

/** An IRI in full, a literal's text or a blank node's label. */
juce::String expandedText (const SerdEnv* env, const SerdNode* node)
{
    if (node == nullptr)
        return {};

    if (node->type == SERD_URI || node->type == SERD_CURIE)
    {
        auto expanded = serd_env_expand_node (env, node);

        // Expansion yields no buffer when it fails, for example on an unknown prefix; the text is
        // then returned as written. An expanded node is owned here, so its text is copied before
        // it is freed.
        if (expanded.buf != nullptr)
        {
            const auto text = nodeText (expanded);
            serd_node_free (&expanded);
            return text;
        }
    }

    return nodeText (*node);
}

size_t appendToString (const void* data, size_t size, void* stream)
{
    static_cast<std::string*> (stream)->append (static_cast<const char*> (data), size);
    // serd takes the return value as the number of bytes written, so anything less than size would
    // count as a failed write.
    return size;
}

struct Rewriter
{
    SerdEnv* env;
    SerdWriter* writer;
    const TurtleObjectReplacer& replacer;

    static SerdStatus base (void* handle, const SerdNode* uri)
    {
        // Going through the writer both records the base in the shared environment and puts the
        // declaration into the output.
        return serd_writer_set_base_uri (static_cast<Rewriter*> (handle)->writer, uri);
    }

    static SerdStatus prefix (void* handle, const SerdNode* name, const SerdNode* uri)
    {
        return serd_writer_set_prefix (static_cast<Rewriter*> (handle)->writer, name, uri);
    }

    static SerdStatus statement (void* handle, SerdStatementFlags flags, const SerdNode* graph, const SerdNode* subject,
                                 const SerdNode* predicate, const SerdNode* object, const SerdNode* datatype,
                                 const SerdNode* language)
    {
        auto& self = *static_cast<Rewriter*> (handle);
        TurtleStatement read;
        read.subject = expandedText (self.env, subject);
        read.predicate = expandedText (self.env, predicate);
        read.object = expandedText (self.env, object);
        read.objectIsLiteral = object->type == SERD_LITERAL;

        const auto replacement = self.replacer (read);

        // An untouched statement is written from its original nodes, not the expanded text, so its
        // short names survive.
        if (! replacement.has_value())
            return serd_writer_write_statement (self.writer, flags, graph, subject, predicate, object, datatype,
                                                language);

        const std::string literal = replacement->toStdString();
        // The node only points into literal, which has to live until the write is done. The
        // replacement is written as a literal even where an IRI stood, with the datatype and
        // language of the old object.
        const auto replaced = serd_node_from_string (SERD_LITERAL, (const uint8_t*) literal.c_str());
        return serd_writer_write_statement (self.writer, flags, graph, subject, predicate, &replaced, datatype,
                                            language);
    }

    static SerdStatus end (void* handle, const SerdNode* node)
    {
        // Closes the blank node in the output; without this its nested description would stay
        // open.
        return serd_writer_end_anon (static_cast<Rewriter*> (handle)->writer, node);
    }
};
} // namespace

std::optional<juce::String> rewriteTurtle (const TurtleSource& source, const TurtleObjectReplacer& replacer)
{
    const std::string base = source.baseUri.toStdString();
    const auto baseNode = serd_node_from_string (SERD_URI, (const uint8_t*) base.c_str());
    auto* env = serd_env_new (base.empty() ? nullptr : &baseNode);

    // These prefixes go into the environment directly, not through the writer, so they resolve
    // names without adding declarations to the output.
    for (const auto& name : source.knownPrefixes.getAllKeys())
        serd_env_set_prefix_from_strings (env, (const uint8_t*) name.toRawUTF8(),
                                          (const uint8_t*) source.knownPrefixes[name].toRawUTF8());

    SerdURI writerBase;
    serd_env_get_base_uri (env, &writerBase);

    std::string written;
    auto* writer = serd_writer_new (SERD_TURTLE, (SerdStyle) (SERD_STYLE_ABBREVIATED | SERD_STYLE_CURIED), env,
                                    &writerBase, appendToString, &written);

    Rewriter rewriter { env, writer, replacer };
    auto* reader = serd_reader_new (SERD_TURTLE, &rewriter, nullptr, Rewriter::base, Rewriter::prefix,
                                    Rewriter::statement, Rewriter::end);

    const std::string text = source.text.toStdString();
    const auto status = serd_reader_read_string (reader, (const uint8_t*) text.c_str());
    // Finishing ends the last statement, so written is complete only after this call.
    serd_writer_finish (writer);

    serd_reader_free (reader);
    // The writer uses the environment, so it is freed first.
    serd_writer_free (writer);
    serd_env_free (env);

    // A parse error discards the output written so far, so callers never get part of a document.
    if (status != SERD_SUCCESS)
        return std::nullopt;

    return juce::String::fromUTF8 (written.data(), (int) written.size());
}

std::optional<std::vector<TurtleStatement>> readTurtle (const TurtleSource& source)
{
    std::vector<TurtleStatement> statements;
    const auto collect = [&statements] (const TurtleStatement& statement) -> std::optional<juce::String>
    {
        statements.push_back (statement);
        // No replacement is asked for, and the rewritten text is dropped; only success or failure
        // of the pass matters.
        return std::nullopt;
    };

    if (! rewriteTurtle (source, collect).has_value())
        return std::nullopt;

    return statements;
}

juce::String fileIri (const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    // The last argument turns on escaping, so a space in the path becomes "%20". The node is
    // allocated here and freed once its text is copied.
    auto node = serd_node_new_file_uri ((const uint8_t*) path.c_str(), nullptr, nullptr, true);
    const auto iri = nodeText (node);
    serd_node_free (&node);
    return iri;
}
} // namespace testsupport
