// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The large KINWEFT banner of the title screen: six rows of 39 code letters
// "A" to "K", each standing for one double-line character.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kw::shell {

// Code page 437 characters selected by the code letters "A" to "K".
inline constexpr std::array<std::uint8_t, 11> BannerGlyphs = {
    32,   // A space
    186,  // B double vertical line
    205,  // C double horizontal line
    201,  // D double top-left corner
    187,  // E double top-right corner
    200,  // F double bottom-left corner
    188,  // G double bottom-right corner
    203,  // H double T pointing down
    202,  // I double T pointing up
    185,  // J double T pointing left
    204,  // K double T pointing right
};

inline constexpr std::array<std::string_view, 6> kBannerRows = {
    "BAADGACHCADEAABABAABAABADCCCADCCCACCHCC",  // ║  ╔╝ ═╦═ ╔╗  ║ ║  ║  ║ ╔═══ ╔═══ ══╦══
    "BADGAAABAABBAABABAABAABABAAAABAAAAAABAA",  // ║ ╔╝   ║  ║║  ║ ║  ║  ║ ║    ║      ║
    "KCJAAAABAABFEABABAABAABAKCCAAKCCAAAABAA",  // ╠═╣    ║  ║╚╗ ║ ║  ║  ║ ╠══  ╠══    ║
    "BAFEAAABAABAFEBABAABAABABAAAABAAAAAABAA",  // ║ ╚╗   ║  ║ ╚╗║ ║  ║  ║ ║    ║      ║
    "BAAFEAABAABAABBABAABAABABAAAABAAAAAABAA",  // ║  ╚╗  ║  ║  ║║ ║  ║  ║ ║    ║      ║
    "BAAABACICABAAFGAFCCICCGAFCCCABAAAAAABAA",  // ║   ║ ═╩═ ║  ╚╝ ╚══╩══╝ ╚═══ ║      ║
};

// Decodes one coded row letter by letter (a letter outside "A" to "K" gives a
// space).
std::string DecodeBannerRow(std::string_view coded);

}  // namespace kw::shell
