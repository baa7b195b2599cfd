#pragma once

namespace tokeiro {

// The step that ends every exchange, failed ones included: arms the minute
// countdown in resident mode, otherwise the five-second exit.
class ExchangeEnd {
 public:
  virtual ~ExchangeEnd() = default;
  virtual void ScheduleNext() = 0;
};

}  // namespace tokeiro
