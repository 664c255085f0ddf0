// Port choice: the preferred port, else one the system assigns.
#include "port_choice.hpp"

namespace vostrelane {

std::uint16_t choose_port(std::uint16_t preferred) {
    if (bind_loopback_once(preferred)) return preferred;
    if (auto assigned = bind_loopback_once(0)) return *assigned;
    return preferred;
}

}  // namespace vostrelane
