/* Preloaded into jalv by tests/scripts/jalv-open-close.sh: jack_set_property does nothing, so the client's ports
   carry no metadata. jackd 1.9.21 deadlocks when a client whose ports carry metadata closes with more than about
   32 ports (it notifies the closing client of each property it deletes, on a socket that client no longer reads),
   and jalv gives every port a pretty name and an order; without the metadata the test sees how the plug-in
   itself closes. */
#include <jack/metadata.h>

int jack_set_property (jack_client_t* client, jack_uuid_t subject, const char* key, const char* value,
                       const char* type)
{
    (void) client;
    (void) subject;
    (void) key;
    (void) value;
    (void) type;
    return 0;
}
