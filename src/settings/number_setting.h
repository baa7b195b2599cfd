// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <optional>
#include <string>

namespace tokeiro {

// A setting that holds a number: the decimal text the file or the dialog gave,
// written back unchanged, beside the number it holds, parsed once whenever the
// text is set (the rule of ParseNumber). The text may hold no number at all.
class NumberSetting {
 public:
  NumberSetting() = default;
  // Implicit: a setting is given its text, as the record's plain texts are.
  NumberSetting(std::string text);
  NumberSetting(const char* text) : NumberSetting(std::string(text)) {}

  const std::string& text() const { return text_; }
  // nullopt when the text holds no number.
  const std::optional<double>& number() const { return number_; }

  bool operator==(const NumberSetting& other) const { return text_ == other.text_; }
  friend bool operator==(const NumberSetting& setting, const std::string& text) {
    return setting.text_ == text;
  }
  friend bool operator==(const NumberSetting& setting, const char* text) { return setting.text_ == text; }

 private:
  std::string text_;
  std::optional<double> number_;
};

}  // namespace tokeiro
