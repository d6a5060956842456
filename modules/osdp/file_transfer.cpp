// LibOSDP's file transfer, over one fixed file in each direction.

#include <fcntl.h>
#include <kelv/export.h>
#include <kelv/owners.h>
#include <sys/stat.h>

#include <climits>

#include "modules/osdp/fields.h"
#include "modules/osdp/link.h"
#include "modules/osdp/methods.h"

struct FileTransfer {
    bool is_sender;
    int file_id;
    int fd;  // 0 when no file is open

    const char* role() const { return is_sender ? "sender" : "receiver"; }
};

KELV_EXPORT FileTransfer file_arg;

namespace kelv::osdp {
namespace {

constexpr char kSentFile[] = "/app/DEBUG.zip";
constexpr char kReceivedFile[] = "/app/DEBUG1.zip";
constexpr int kFileId = 1;
constexpr mode_t kReceivedMode = 0600;

Descriptor openSentFile(int& size) {
    Descriptor file(open(kSentFile, O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0 || status.st_size > INT_MAX) return Descriptor();
    size = static_cast<int>(status.st_size);
    std::printf("file size: %d\n", size);
    return file;
}

Descriptor openReceivedFile() {
    Descriptor file(open(kReceivedFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kReceivedMode));
    if (file) fchmod(file.get(), kReceivedMode);  // it may have been there before
    return file;
}

int openFile(void* argument, int fileId, int* size) {
    FileTransfer& transfer = *static_cast<FileTransfer*>(argument);
    if (fileId != kFileId || transfer.fd != 0) {
        std::printf("%s_open: fd:%d send_fd:%d\n", transfer.role(), fileId, transfer.fd);
        return kRefused;
    }
    transfer.file_id = fileId;
    Descriptor file = transfer.is_sender ? openSentFile(*size) : openReceivedFile();
    if (file.get() == 0) file = Descriptor(fcntl(0, F_DUPFD_CLOEXEC, 1));  // in a process without stdin
    if (!file) {
        std::printf("    -- %s_open: source re-open failed\n", transfer.role());
        return kRefused;
    }
    transfer.fd = file.release();
    return 0;
}

template <class Action>
int withOpenFile(void* argument, const char* operation, Action action) {
    FileTransfer& transfer = *static_cast<FileTransfer*>(argument);
    if (transfer.fd != 0) return static_cast<int>(action(transfer.fd));
    std::printf("    -- %s_%s: fd:%d\n", transfer.role(), operation, transfer.fd);
    return kRefused;
}

int readFile(void* argument, void* buffer, int size, int offset) {
    return withOpenFile(argument, "read", [=](int fd) { return pread(fd, buffer, size, offset); });
}

int writeFile(void* argument, const void* bytes, int size, int offset) {
    return withOpenFile(argument, "write", [=](int fd) { return pwrite(fd, bytes, size, offset); });
}

int closeFile(void* argument) {
    return withOpenFile(argument, "close", [](int& fd) {
        close(std::exchange(fd, 0));
        return 0;
    });
}

constexpr osdp_file_ops kOperations{&file_arg, openFile, readFile, writeFile, closeFile};

}  // namespace

int osdpFileRegisterOps(const Args& args) {
    const int pd = args.int32(1);
    const bool isSender = args.int32(2) != 0;
    const auto link = findInEitherRole(args.int32(0));
    if (!link) return kRefused;
    file_arg.is_sender = isSender;
    return osdp_file_register_ops(link.get(), pd, &kOperations);
}

std::optional<Value> osdpGetFileTxStatus(const Args& args) {
    const int pd = args.int32(1);
    const auto link = findInEitherRole(args.int32(0));
    int size = 0;
    int offset = 0;
    if (!link || osdp_get_file_tx_status(link.get(), pd, &size, &offset) != 0) return std::nullopt;
    return toObject(args.context(), {{"size", size}, {"offset", offset}});
}

}  // namespace kelv::osdp
