#pragma once

#include <cstdint>
#include <string_view>

#include "base/bgr_color.h"

namespace tokeiro {

enum class LogKind : std::int32_t {
  kPlain = 0,   // black
  kError = 1,   // red
  kNotice = 2,  // olive
  kHeader = 3,  // black, underlined
};

inline constexpr const char* kCrLf = "\r\n";

// The activity log as the writers see it: whole lines, and styled pieces
// inserted at the end for the correction entry.
class ActivityLog {
 public:
  virtual ~ActivityLog() = default;
  // Appends text + CR LF at the end in the whole style of kind; text may hold CR LF.
  virtual void WriteLog(std::string_view text, LogKind kind) = 0;
  // Caret to the end; the insertion style becomes that of the last character.
  virtual void MoveCaretToEnd() = 0;
  virtual void SetSelColor(BgrColor color) = 0;
  virtual void SetSelBold(bool bold) = 0;
  // Inserts at the caret in the insertion style and leaves the caret after it.
  virtual void InsertText(std::string_view text) = 0;
};

}  // namespace tokeiro
