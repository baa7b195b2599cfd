#include "ui/frame_placement.h"

namespace tokeiro {

FramePlacement::Step FramePlacement::OnReport(const FrameReport& report) {
  if (done_) return Step::kDone;
  if (!report.framed) return Step::kWait;
  if (report.topLeft == stored_) {
    done_ = true;
    return Step::kDone;
  }
  if (awaitingAnswer_ && report.topLeft == movedFrom_) return Step::kWait;
  if (moves_ >= kMaxMoves) {
    done_ = true;
    return Step::kDone;
  }
  ++moves_;
  awaitingAnswer_ = true;
  movedFrom_ = report.topLeft;
  return Step::kMove;
}

}  // namespace tokeiro
