#pragma once

#include <optional>
#include <string>

struct kelv_symbol {
    std::optional<std::string> data;
    int type;
    int quality;
    int timestamp;
};

namespace kelv::sim {

// Reports the symbol from another thread as if it had been scanned, and waits. Gives what the symbol callback
// returned, or none when no decoder is open.
std::optional<int> reportSymbol(const kelv_symbol& symbol);

}  // namespace kelv::sim
