#include "modules/common/queue.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

using Queue = std::deque<kelv::Malloced<char>>;

std::mutex mutex;
kelv::Immortal<std::map<const char*, Queue>> queues;

template <class Action>
auto withQueue(const char* name, Action action) {
    const std::scoped_lock lock(mutex);
    return action((*queues)[name]);
}

}  // namespace

void msgPush(const char* name, char* text) {
    if (text) withQueue(name, [text](Queue& queue) { queue.emplace_back(text); });
}

char* msgFront(const char* name) {
    return withQueue(name, [](Queue& queue) -> char* {
        if (queue.empty()) return nullptr;
        char* text = queue.front().release();
        queue.pop_front();
        return text;
    });
}

int msgSize(const char* name) {
    return withQueue(name, [](const Queue& queue) { return static_cast<int>(queue.size()); });
}

bool msgEmpty(const char* name) { return msgSize(name) == 0; }
