#pragma once

#include <optional>

#include "script/value.h"

// The script methods of the two roles and of the file transfer. Each reads its other arguments, which can run
// script code, before it looks its handle up.
namespace kelv::osdp {

using script::Args;
using script::Value;
using script::View;

inline constexpr int kRefused = -1;

std::optional<int> osdpCpSetup(const Args& args);
bool osdpCpRefresh(const Args& args);
int osdpCpSendCommand(const Args& args);
bool osdpCpSetEventCallback(View self, const Args& args);
bool osdpCpTeardown(const Args& args);
int osdpCpFlushCommands(const Args& args);
std::optional<Value> osdpCpGetPdId(const Args& args);
std::optional<Value> osdpCpGetCapability(const Args& args);
bool osdpCpModifyFlag(const Args& args);

std::optional<int> osdpPdSetup(const Args& args);
bool osdpPdRefresh(const Args& args);
bool osdpPdSetCommandCallback(View self, const Args& args);
bool osdpPdTeardown(const Args& args);
int osdpPdFlushEvents(const Args& args);
int osdpPdNotifyEvent(const Args& args);
bool osdpPdSetCapabilities(const Args& args);

int osdpFileRegisterOps(const Args& args);
std::optional<Value> osdpGetFileTxStatus(const Args& args);

}  // namespace kelv::osdp
