// Any bytes as movetext and as a whole file's text: the tokenizer, the text stage and the cutting
// of variations must end, in linear time, without reading outside their texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/cpgnload.h"
#include "files/cpgnparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int toggle : {1, 2}) {
    tav::cpgnparse p;
    p.LineBuffer = text;
    p.ColorToggle = toggle;
    p.parse_line_buffer();
    p.comments_trim();
    p.comments_consolidate();
  }
  tav::cpgnload::prepared_text prepared;
  if (tav::cpgnload::prepare_text(text, prepared, nullptr) == 0) {
    std::vector<std::string> buffers;
    tav::cpgnload::build_gameline_buffers(prepared.movetext, buffers);
    int32_t color = 0;
    tav::cpgnload::check_fen(prepared, color);
  }
  return 0;
}
