// Byte channels over real ttys and ptys.

#include "platform/sim/channel/tty.h"

#include <fcntl.h>
#include <kelv/channel.h>
#include <kelv/owners.h>
#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/sim/core/faults.h"

namespace kelv::sim {
namespace {

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
// Waits are in ticks of 0.1 ms, so that an idle line does not hold up a script that also draws the screen.
constexpr int kTicksPerSecond = 10'000;
constexpr int kSendWait = 1000;

struct Tty {
    Descriptor line;
    Descriptor farEnd;  // of a pty, which would otherwise hang up whenever nobody has it open
};

std::mutex mutex;
Immortal<std::map<void*, std::shared_ptr<Tty>>> ttys;
int lastChannel = 0;

int add(Tty tty) {
    const std::scoped_lock lock(mutex);
    ttys->emplace(channelHandle(++lastChannel), std::make_shared<Tty>(std::move(tty)));
    return lastChannel;
}

std::shared_ptr<Tty> find(void* channel) {
    const std::scoped_lock lock(mutex);
    const auto found = ttys->find(channel);
    return found == ttys->end() ? nullptr : found->second;
}

Descriptor openRaw(const char* path) {
    Descriptor line(open(path, kOpenFlags));
    termios settings{};
    if (!line || tcgetattr(line.get(), &settings) != 0) return Descriptor();
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(line.get(), TCSANOW, &settings) == 0 ? std::move(line) : Descriptor();
}

// Runs `io` once the line is ready for it; 0 when it is not within the wait.
template <class Io>
int transfer(void* channel, short readiness, int wait, Io io) {
    const auto tty = find(channel);
    if (!tty) return -1;
    pollfd request{tty->line.get(), readiness, 0};
    const timespec timeout{wait / kTicksPerSecond,
                           wait % kTicksPerSecond * (1'000'000'000 / kTicksPerSecond)};
    ppoll(&request, 1, &timeout, nullptr);
    const ssize_t count = io(request.fd);
    return count < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : static_cast<int>(count);
}

}  // namespace

std::optional<int> openTty(const char* path) {
    Descriptor line = openRaw(path);
    if (!line) return std::nullopt;
    return add({std::move(line), Descriptor()});
}

std::optional<Pty> openPty() {
    Descriptor line(posix_openpt(kOpenFlags));
    char path[64];
    if (!line || unlockpt(line.get()) != 0 || ptsname_r(line.get(), path, sizeof path) != 0)
        return std::nullopt;
    Descriptor farEnd = openRaw(path);
    if (!farEnd) return std::nullopt;
    return Pty{add({std::move(line), std::move(farEnd)}), path};
}

bool closeTty(int channel) {
    const std::scoped_lock lock(mutex);
    return ttys->erase(channelHandle(channel)) != 0;
}

}  // namespace kelv::sim

using namespace kelv::sim;

int kelv_channel_send(void* channel, const uint8_t* bytes, int length) {
    if (fails(__func__) || length < 0) return -1;
    return transfer(channel, POLLOUT, kSendWait, [=](int fd) { return write(fd, bytes, length); });
}

int kelv_channel_recv(void* channel, uint8_t* buffer, int capacity, int wait) {
    if (fails(__func__) || capacity < 0) return -1;
    return transfer(channel, POLLIN, wait, [=](int fd) { return read(fd, buffer, capacity); });
}

void kelv_channel_flush(void* channel, int) {
    if (const auto tty = find(channel); tty && !fails(__func__)) tcflush(tty->line.get(), TCIFLUSH);
}
