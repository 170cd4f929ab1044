// fuzz_net: the network message reader. A refusal gives its reason; a
// message read writes back to the very same bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NetMessage m;
  std::string error;
  if (!net_decode(data, size, &m, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = net_encode(m);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
