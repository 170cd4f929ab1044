// fuzz_palette: the palette loader. Input: one control byte, then the file;
// when bit 0 of the control byte is set the target writes the
// "DM256 Palette File " line first, so both the header check and the colour
// data are reached.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::display_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::memfile file;
  static const char magic[] = "DM256 Palette File ";
  if (size < 1) return -1;
  const bool with_magic = data[0] & 1;
  file.set(magic, with_magic ? 19 : 0, data + 1, size - 1);
  const int r = _DMloadpal(file.path());
  if (r != 0 && r != -2) std::abort();  // the file is always there
  const uint8_t* dac = kit_palette();
  for (int i = 0; i < 768; ++i)
    if (dac[i] > 63) std::abort();  // DAC values are 6 bits
  return 0;
}
