#pragma once
// The pictures the visual style sheet refers to (":/polcaro/ui/..."), compiled into the ui
// library. A static library's resources are only registered when asked for: call this before
// the style sheet is applied.

namespace polcaro::ui {

void registerUiResources();

}  // namespace polcaro::ui
