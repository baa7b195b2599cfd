#include <string>

#include "platform/host_resolver.h"

namespace tokeiro {

std::string FormatIpv4(Ipv4Address address) {
  return std::to_string((address >> 24) & 0xFFu) + "." + std::to_string((address >> 16) & 0xFFu) + "." +
         std::to_string((address >> 8) & 0xFFu) + "." + std::to_string(address & 0xFFu);
}

}  // namespace tokeiro
