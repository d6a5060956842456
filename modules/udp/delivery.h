#pragma once

#include "modules/common/callback.h"

// Gets each datagram to the script's function, on the script's own thread.
namespace kelv::udp {

// For the channel library, on any thread.
int callbackFunc(const char* text, int, void*);

// From now on datagrams go to this record, on the calling thread.
void listen(std::shared_ptr<glue::CallbackRecord> record);

// While a channel is open, the listener's event loop waits for datagrams, and so its script does not end.
void countChannels(int change);

// Hands over what has arrived, if this thread listens and is not inside its function already.
void serve();

}  // namespace kelv::udp
