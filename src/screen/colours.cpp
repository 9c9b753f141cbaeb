// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/colours.h"

#include <iterator>

namespace kw::screen {

namespace {

// Indexed by ColourRole.
constexpr Colour kRoleColours[] = {
    {7, 3},   // kScreen
    {7, 2},   // kPanel
    {10, 2},  // kKeyLetter
    {15, 2},  // kValue
    {7, 6},   // kTitleBar
    {15, 6},  // kTitleText
    {15, 0},  // kListCursor
    {15, 3},  // kStatusLine
    {8, 0},   // kShadow
    {7, 0},   // kExit
};
static_assert(std::size(kRoleColours) == static_cast<std::size_t>(ColourRole::kExit) + 1);

//                              palette changes                   count frame                shadow
constexpr DisplaySetUp kColourSetUp{{{{3, 56}, {2, 16}, {6, 42}}}, 3, FrameStyle::kBlank, Shadow::kLowerLeft};
constexpr DisplaySetUp kMonochromeSetUp{{{{0, 7}, {2, 0}, {}}}, 2, FrameStyle::kSingle, Shadow::kNone};

}  // namespace

std::uint8_t MakeAttribute(int fg, int bg) {
  int a = (fg & 15) + 16 * (bg & 15);
  if (fg & 16) a += 128;
  return static_cast<std::uint8_t>(a);
}

std::uint8_t Attribute(ColourRole role) {
  const Colour c = kRoleColours[static_cast<std::size_t>(role)];
  return MakeAttribute(c.fg, c.bg);
}

void SetColour(Ui& ui, ColourRole role) { ui.currentAttribute = Attribute(role); }

const DisplaySetUp& DisplaySetUpFor(MonitorType monitor) {
  return monitor == MonitorType::kColour ? kColourSetUp : kMonochromeSetUp;
}

}  // namespace kw::screen
