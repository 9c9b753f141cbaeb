// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The formatted text line: the field templates it is made of, and the whole
// line of each date form with and without the source, taken apart once.
#include <array>
#include <cstddef>
#include <string_view>

#include "output/fields.h"
#include "text/conversion_settings.h"
#include "text/template.h"

namespace kw::output {

// The field templates of the formatted text line, in their order on the
// line: event code; sex, surname, given names; father, mother; spouse; the
// date (one template per date form); church, parish; county, country;
// relative; and the source when it is included. Their fields are the
// run's fields (fields.h), in the same order.
struct LineTemplates {
  std::string_view event;
  std::string_view names;
  std::string_view parents;
  std::string_view spouse;
  std::string_view date[text::kDateForms];
  std::string_view churchParish;
  std::string_view countyCountry;
  std::string_view relative;
  std::string_view source;
};

inline constexpr LineTemplates kFormattedLineTemplates = {
    R"(\ \  )",
    R"(!  \             \\                    \)",
    R"(\                       \\                       \)",
    R"(\                        \)",
    {R"(\\ \ \ \     \)", R"(\         \)", R"(\      \)"},
    R"(\                                 \\                            \)",
    R"(\             \\             \)",
    R"(\                  \)",
    R"(\                                                \)",
};

// The longest formatted line, with the source and its line end.
inline constexpr std::size_t kLongestLine = 302;

// The whole formatted line of one date form, with or without the source:
// the templates' literal text and spaces with CR LF at the end (the line of
// an entry whose values are all empty), and where each value's field
// begins, in the order of the run's fields.
struct LineLayout {
  static constexpr std::size_t kMaxValues = 16;
  std::array<char, kLongestLine> blank{};
  std::size_t offset[kMaxValues] = {};
  std::size_t width[kMaxValues] = {};
  std::size_t count = 0;
  std::size_t length = 0;  // with CR LF
};

namespace detail {

// A field template taken apart once: the literal text before each text
// field, the field's width, and the literal text after the last field. The
// writer fills it the way the template rules fill the template itself ("!"
// is a text field one wide), without scanning the template per record.
struct CompiledTemplate {
  static constexpr std::size_t kMaxFields = 4;
  std::string_view literal[kMaxFields];
  std::size_t width[kMaxFields] = {};
  std::size_t count = 0;
  std::string_view tail;
};

// The formatted line's templates hold text fields only.
constexpr CompiledTemplate CompileTemplate(std::string_view t) {
  CompiledTemplate c;
  std::size_t literalStart = 0;
  for (text::TemplateField f = text::FindTemplateField(t, 0); f.kind != text::TemplateFieldKind::kNone;
       f = text::FindTemplateField(t, f.start + f.length)) {
    c.literal[c.count] = t.substr(literalStart, f.start - literalStart);
    c.width[c.count] = f.length;
    ++c.count;
    literalStart = f.start + f.length;
  }
  c.tail = t.substr(literalStart);
  return c;
}

inline constexpr const LineTemplates& kLine = kFormattedLineTemplates;
inline constexpr CompiledTemplate kEventPiece = CompileTemplate(kLine.event);
inline constexpr CompiledTemplate kNamePiece = CompileTemplate(kLine.names);
inline constexpr CompiledTemplate kParentPiece = CompileTemplate(kLine.parents);
inline constexpr CompiledTemplate kSpousePiece = CompileTemplate(kLine.spouse);
inline constexpr CompiledTemplate kDatePieces[text::kDateForms] = {
    CompileTemplate(kLine.date[0]), CompileTemplate(kLine.date[1]), CompileTemplate(kLine.date[2])};
inline constexpr CompiledTemplate kChurchPiece = CompileTemplate(kLine.churchParish);
inline constexpr CompiledTemplate kCountyPiece = CompileTemplate(kLine.countyCountry);
inline constexpr CompiledTemplate kRelativePiece = CompileTemplate(kLine.relative);
inline constexpr CompiledTemplate kSourcePiece = CompileTemplate(kLine.source);
static_assert(kNamePiece.count == 3 && kNamePiece.width[0] == 1 && kNamePiece.width[1] == 15 &&
              kNamePiece.width[2] == 22 && kNamePiece.literal[1] == "  ");
static_assert(kDatePieces[0].count == 3 && kDatePieces[0].width[2] == 7 && kDatePieces[0].literal[2] == " ");
static_assert(kEventPiece.width[0] == 3 && kEventPiece.tail == "  " && kSourcePiece.width[0] == 50);

constexpr std::size_t TemplateLength(const CompiledTemplate& c) {
  std::size_t n = c.tail.size();
  for (std::size_t k = 0; k < c.count; ++k) n += c.literal[k].size() + c.width[k];
  return n;
}
// The longest line: date form 0 with the source, 300 characters and CR LF.
static_assert(TemplateLength(kEventPiece) + TemplateLength(kNamePiece) + TemplateLength(kParentPiece) +
                  TemplateLength(kSpousePiece) + TemplateLength(kDatePieces[0]) + TemplateLength(kChurchPiece) +
                  TemplateLength(kCountyPiece) + TemplateLength(kRelativePiece) + TemplateLength(kSourcePiece) + 2 ==
              kLongestLine);
static_assert(TemplateLength(kDatePieces[0]) == 14 && TemplateLength(kDatePieces[1]) == 11 &&
              TemplateLength(kDatePieces[2]) == 8);

constexpr LineLayout BuildLineLayout(text::DateForm dateForm, bool source) {
  LineLayout layout;
  std::size_t at = 0;
  auto add = [&](const CompiledTemplate& c) {
    for (std::size_t k = 0; k < c.count; ++k) {
      for (const char ch : c.literal[k]) layout.blank[at++] = ch;
      layout.offset[layout.count] = at;
      layout.width[layout.count] = c.width[k];
      ++layout.count;
      for (std::size_t i = 0; i < c.width[k]; ++i) layout.blank[at++] = ' ';
    }
    for (const char ch : c.tail) layout.blank[at++] = ch;
  };
  add(kEventPiece);
  add(kNamePiece);
  add(kParentPiece);
  add(kSpousePiece);
  add(kDatePieces[text::NumberOf(dateForm)]);
  add(kChurchPiece);
  add(kCountyPiece);
  add(kRelativePiece);
  if (source) add(kSourcePiece);
  layout.blank[at++] = '\r';
  layout.blank[at++] = '\n';
  layout.length = at;
  return layout;
}

inline constexpr LineLayout kLineLayouts[text::kDateForms][2] = {
    {BuildLineLayout(text::DateForm::kThreeFields, false), BuildLineLayout(text::DateForm::kThreeFields, true)},
    {BuildLineLayout(text::DateForm::kOneField, false), BuildLineLayout(text::DateForm::kOneField, true)},
    {BuildLineLayout(text::DateForm::kDbfDate, false), BuildLineLayout(text::DateForm::kDbfDate, true)},
};
static_assert(kLineLayouts[0][0].length == 252 && kLineLayouts[1][0].length == 249 &&
              kLineLayouts[2][0].length == 246 && kLineLayouts[0][1].length == 302 &&
              kLineLayouts[1][1].length == 299 && kLineLayouts[2][1].length == 296);
static_assert(kLineLayouts[0][0].offset[7] == 121 && kLineLayouts[0][0].offset[9] == 128);  // day, year

// Every line has a field for each field of its run, in the same order.
constexpr bool LayoutsMatchTheFields() {
  for (int form = 0; form < text::kDateForms; ++form)
    for (int source = 0; source < 2; ++source)
      if (kLineLayouts[form][source].count != FieldsOf(*text::DateFormNumbered(form), source == 1).count) return false;
  return true;
}
static_assert(LayoutsMatchTheFields());

}  // namespace detail

// The layout of the formatted line for the date form, with or without the
// source column.
constexpr const LineLayout& FormattedLineLayout(text::DateForm dateForm, bool source) {
  return detail::kLineLayouts[text::NumberOf(dateForm)][source ? 1 : 0];
}

}  // namespace kw::output
