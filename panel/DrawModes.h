#pragma once

namespace kvx::panel {

// Whether a setting operation sends its value to the instrument and confirms
// it, or only redraws the fields that show it.
enum class Transmit { Send, RedrawOnly };

// A field drawn as the one under the cursor (Now), or in its normal look once
// the cursor has left it (Before).
enum class Highlight { Before, Now };

}  // namespace kvx::panel
