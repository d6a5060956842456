/*
 * Checks that a path exists: 0 if so, otherwise -1.
 */
#include <kelv/common.h>
#include <unistd.h>

#include "platform/sim/core/faults.h"

int kelv_t58_fileops_file_exist(const char* path) {
    return kelv::sim::fails(__func__) || !path ? -1 : access(path, F_OK);
}
