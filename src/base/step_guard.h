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

// The same for an action that may be empty (a std::function): an empty one is
// no step.
template <typename Action>
void GuardOptionalStep(const Action& action) noexcept {
  GuardStep([&] {
    if (action) action();
  });
}

}  // namespace tokeiro
