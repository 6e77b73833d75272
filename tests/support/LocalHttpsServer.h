#pragma once

#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

namespace testsupport
{
/** tests/scripts/https-test-server.py on 127.0.0.1 for the life of the object: a certificate made for the test
    (caFile, to hand to the client), the files put under filesFolder, and the answers the script lists.
*/
class LocalHttpsServer
{
public:
    LocalHttpsServer()
        : folder (createUniqueTemporaryFolder ("velmora-https"))
    {
        filesFolder.createDirectory();
        const auto script = sourceFolder().getChildFile ("tests/scripts/https-test-server.py");
        const auto portFile = folder.getChildFile ("port");

        if (! server.start (juce::StringArray { "python3", script.getFullPathName(), folder.getFullPathName(),
                                                portFile.getFullPathName() },
                            0))
            return;

        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (! portFile.existsAsFile() && server.isRunning() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (20);

        port = portFile.loadFileAsString().getIntValue();
    }

    ~LocalHttpsServer()
    {
        server.kill();
        folder.deleteRecursively();
    }

    bool isRunning() const { return port > 0; }
    juce::String address (const juce::String& path) const { return "https://127.0.0.1:" + juce::String (port) + path; }

    const juce::File folder;
    const juce::File filesFolder { folder.getChildFile ("files") };
    const juce::File caFile { folder.getChildFile ("cert.pem") };
    int port = 0;

private:
    juce::ChildProcess server;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpsServer)
};
} // namespace testsupport
