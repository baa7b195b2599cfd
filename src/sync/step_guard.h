#pragma once

namespace tokeiro {

// Runs one step of a handler: a step that fails is skipped so that the next
// one still runs, and nothing escapes the handler.
template <typename Step>
void GuardStep(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace tokeiro
