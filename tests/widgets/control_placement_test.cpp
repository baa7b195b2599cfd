// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/control_placement.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace tokeiro {
namespace {

QWidget* Named(QWidget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A form with a control of its own and a frame that holds another.
struct Form {
  Form() {
    Named(&form, "form");
    outer = Named(new QWidget(&form), "outer");
    frame = Named(new QWidget(&form), "frame");
    inner = Named(new QWidget(frame), "inner");
  }
  QWidget form;
  QWidget* outer;
  QWidget* frame;
  QWidget* inner;
};

TEST(PlaceControls, PutsEachControlAtItsTwipsInPixelsRoundingHalvesAwayFromZero) {
  const ControlPlacement rows[] = {
      {"outer", 855, 120, 1395, 435, "form"},
      {"frame", 158, 3690, 3735, 1035, "form"},
      {"inner", 300, 420, 240, 8, "frame"},
  };
  struct Case {
    double twipsPerPixel;
    QRect outer, frame, inner;  // pixels
  };
  const Case cases[] = {
      {15, {57, 8, 93, 29}, {11, 246, 249, 69}, {20, 28, 16, 1}},       // 96 dpi
      {12, {71, 10, 116, 36}, {13, 308, 311, 86}, {25, 35, 20, 1}},     // 120 dpi: 307.5 gives 308
      {10, {86, 12, 140, 44}, {16, 369, 374, 104}, {30, 42, 24, 1}},    // 144 dpi: 85.5 gives 86
      {7.5, {114, 16, 186, 58}, {21, 492, 498, 138}, {40, 56, 32, 1}},  // 192 dpi
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twipsPerPixel);
    Form f;
    PlaceControls(f.form, rows, c.twipsPerPixel);
    EXPECT_EQ(f.outer->geometry(), c.outer);
    EXPECT_EQ(f.frame->geometry(), c.frame);
    EXPECT_EQ(f.inner->geometry(), c.inner);  // relative to its frame
  }
}

TEST(PlaceControls, TakesOnlyTheControlDirectlyUnderTheNamedParent) {
  Form f;
  QWidget* twinOnForm = Named(new QWidget(&f.form), "twin");
  QWidget* twinInFrame = Named(new QWidget(f.frame), "twin");
  const QRect untouched(1, 2, 3, 4);
  for (QWidget* w : {twinOnForm, twinInFrame, f.inner, f.outer}) w->setGeometry(untouched);

  const ControlPlacement rows[] = {
      {"twin", 150, 150, 150, 150, "frame"},
      {"inner", 150, 150, 150, 150, "form"},     // in the frame, not on the form
      {"missing", 150, 150, 150, 150, "form"},   // no such control
      {"outer", 150, 150, 150, 150, "nowhere"},  // no such parent
  };
  PlaceControls(f.form, rows, 15);
  EXPECT_EQ(twinInFrame->geometry(), QRect(10, 10, 10, 10));
  EXPECT_EQ(twinOnForm->geometry(), untouched);
  EXPECT_EQ(f.inner->geometry(), untouched);
  EXPECT_EQ(f.outer->geometry(), untouched);
}

TEST(PlaceControls, ReportsEachRowThatNamesNoControl) {
  Form f;
  const ControlPlacement rows[] = {
      {"outer", 150, 150, 150, 150, "form"},    {"missing", 150, 150, 150, 150, "form"},  // no such control
      {"inner", 150, 150, 150, 150, "form"},     // in the frame, not on the form
      {"outer", 150, 150, 150, 150, "nowhere"},  // no such parent
      {"inner", 150, 150, 150, 150, "frame"},
  };
  EXPECT_EQ(PlaceControls(f.form, rows, 15),
            (std::vector<std::string>{"form/missing", "form/inner", "nowhere/outer"}));
  EXPECT_EQ(f.outer->geometry(), QRect(10, 10, 10, 10));
  EXPECT_EQ(f.inner->geometry(), QRect(10, 10, 10, 10));

  const ControlPlacement placed[] = {{"frame", 0, 0, 150, 150, "form"}};
  EXPECT_TRUE(PlaceControls(f.form, placed, 15).empty());
}

TEST(PlaceControls, AControlSizedToItsTextKeepsOnlyItsPosition) {
  QWidget form;
  form.setObjectName(QStringLiteral("form"));
  auto* label = new QLabel(QStringLiteral("NTPサーバのURL/IPアドレス"), &form);
  label->setObjectName(QStringLiteral("label"));
  auto* fixed = new QLabel(label->text(), &form);
  fixed->setObjectName(QStringLiteral("fixed"));
  const ControlPlacement rows[] = {
      {"label", 135, 90, 15, 15, "form", true},
      {"fixed", 135, 90, 15, 15, "form"},
  };
  PlaceControls(form, rows, 15);
  EXPECT_EQ(label->pos(), QPoint(9, 6));
  EXPECT_EQ(label->size(), label->sizeHint());
  EXPECT_NE(label->size(), QSize(1, 1));
  EXPECT_EQ(fixed->geometry(), QRect(9, 6, 1, 1));
}

}  // namespace
}  // namespace tokeiro
