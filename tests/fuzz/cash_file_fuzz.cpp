#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controller/cash_file.hpp"

// Any input must give a clean result; a readable one must say nothing about why not, and an
// unreadable one must say why.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cw::CashFileRead read = cw::DecodeCashFile(std::span<const std::uint8_t>(data, size));
  if (read.ok == read.reason.empty()) return 0;
  std::abort();
}
