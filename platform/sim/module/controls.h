#pragma once

#include <initializer_list>

#include "script/method.h"

namespace kelv::sim {

// A static of this type adds functions to platform.so: the handles by which scripts work a stand-in.
struct Controls {
    Controls(std::initializer_list<JSCFunctionListEntry> functions);
};

}  // namespace kelv::sim
