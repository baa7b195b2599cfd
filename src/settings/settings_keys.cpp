// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "settings/settings_keys.h"

#include <limits>
#include <optional>

#include "base/number_text.h"

namespace tokeiro {
namespace {

// Converts between the fields of ClientSettings and their stored text. Each key holds a member
// pointer in a variant, and std::visit picks the lambda for its type, so callers can loop over the
// keys whatever the field types. Visitor joins the lambdas into one overload set.
template <typename... Fields>
struct Visitor : Fields... {
  using Fields::operator()...;
};
template <typename... Fields>
Visitor(Fields...) -> Visitor<Fields...>;

}  // namespace

std::string StoredText(const ClientSettings& settings, const ClientKey& key) {
  // std::visit needs one return type from all three lambdas; here each returns a std::string by
  // value.
  return std::visit(
      Visitor{[&](std::string ClientSettings::*text) { return settings.*text; },
              [&](NumberSetting ClientSettings::*number) { return (settings.*number).text(); },
              [&](std::int32_t ClientSettings::*coordinate) { return std::to_string(settings.*coordinate); }},
      key.field);
}

void SetFromStoredText(ClientSettings& settings, const ClientKey& key, const std::string& text) {
  std::visit(Visitor{[&](std::string ClientSettings::*field) { settings.*field = text; },
                     [&](NumberSetting ClientSettings::*field) { settings.*field = text; },
                     [&](std::int32_t ClientSettings::*field) {
                       const std::optional<double> number = ParseNumber(text);
                       if (!number) return;
                       // Halves go to the even neighbour: 10.5 gives 10 and 11.5 gives 12.
                       const double rounded = RoundHalfEven(*number);
                       // Checked before the cast, because converting a double that does not fit
                       // the integer is undefined behaviour.
                       if (rounded < std::numeric_limits<std::int32_t>::min() ||
                           rounded > std::numeric_limits<std::int32_t>::max()) {
                         return;
                       }
                       settings.*field = static_cast<std::int32_t>(rounded);
                     }},
             key.field);
}

}  // namespace tokeiro
