#pragma once

namespace tokeiro {

// Runs one step of an event handler; a step that fails is skipped so that the
// next one still runs, and nothing escapes the handler.
template <typename Step>
void ContinuePast(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace tokeiro
