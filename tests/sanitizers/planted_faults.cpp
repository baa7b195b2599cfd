// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Commits the fault its argument names and exits 0, so that an exit of 0
// means the sanitizers let the fault pass. "none" commits none.
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Volatile, so that the optimiser keeps every planted access.
int* volatile block = nullptr;
volatile int zero = 0;
volatile int observed = 0;

void HeapBufferOverflow() {
  block = new int[4];
  observed = block[4 + zero];
  delete[] block;
}

void UseAfterFree() {
  block = new int[4];
  delete[] block;
  observed = block[zero];
}

void Leak() {
  block = new int[16];
  block[zero] = 1;
  block = nullptr;
}

void SignedOverflow() {
  int value = INT_MAX - zero;
  value += 1 + zero;
  observed = value;
}

void ShiftPastWidth() {
  const int width = 32 + zero;
  observed = 1 << width;
}

struct Fault {
  const char* name;
  void (*commit)();
};

constexpr Fault kFaults[] = {
    {"none", [] {}}, {"heap-buffer-overflow", HeapBufferOverflow}, {"use-after-free", UseAfterFree},
    {"leak", Leak},  {"signed-overflow", SignedOverflow},          {"shift-past-width", ShiftPastWidth},
};

}  // namespace

int main(int argc, char** argv) {
  for (const Fault& fault : kFaults) {
    if (argc == 2 && std::strcmp(argv[1], fault.name) == 0) {
      fault.commit();
      return 0;
    }
  }
  std::fputs(
      "usage: tokeiro_planted_faults FAULT (none, heap-buffer-overflow, use-after-free, leak, "
      "signed-overflow, shift-past-width)\n",
      stderr);
  return 2;
}
