// The move records and cells keep their texts in the platform's 16-byte text.
#pragma once

#include "platform/sys/short_text.h"

namespace tav {
using plat::ShortText;
}  // namespace tav
