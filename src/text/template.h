// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Field templates: values printed through a template text in which
//   "!"            is a one-character text field (an empty value gives a space),
//   "\", n spaces, "\"  is a text field n + 2 wide (padded with spaces or cut),
//   a run of "#"   is a right-aligned number field (a minus sign takes a place;
//                  a number too wide is printed whole behind a "%"),
// and every other character is copied. Values fill the fields left to right;
// after each value the template is copied on to its next field or its end.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kw::text {

class TemplateValue {
 public:
  TemplateValue(std::string_view text) : value_(text) {}
  TemplateValue(const std::string& text) : value_(std::string_view(text)) {}
  TemplateValue(const char* text) : value_(std::string_view(text)) {}
  template <std::integral T>
  TemplateValue(T number) : value_(static_cast<std::int64_t>(number)) {}
  // A number held as a double (the numbers of cross-references, which may
  // be far beyond 64 bits): printed rounded to a whole number, in full.
  TemplateValue(double number) : value_(number) {}

  bool IsNumber() const { return !std::holds_alternative<std::string_view>(value_); }
  std::string_view Text() const { return std::get<std::string_view>(value_); }
  // The number's digits, with a minus sign when it is below 0.
  std::string NumberText() const;

 private:
  std::variant<std::string_view, std::int64_t, double> value_;
};

// A double rounded to the nearest whole number (halves to even), as decimal
// digits in full, with a minus sign when it is below 0; 0 for an infinite
// value (or not a number).
std::string WholeNumberText(double value);

// One field of a template: its kind, where it starts and how many characters
// of the template it takes (which is also its width).
enum class TemplateFieldKind { kNone, kFirstChar, kText, kNumber };
struct TemplateField {
  TemplateFieldKind kind = TemplateFieldKind::kNone;
  std::size_t start = 0;
  std::size_t length = 0;
};

// The first field of `t` at or after `from`; kind kNone (start at the end of
// `t`) when there is none. A backslash that does not close a text field is
// literal text.
constexpr TemplateField FindTemplateField(std::string_view t, std::size_t from) {
  for (std::size_t i = from; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '!') return {TemplateFieldKind::kFirstChar, i, 1};
    if (c == '#') {
      std::size_t j = i;
      while (j < t.size() && t[j] == '#') ++j;
      return {TemplateFieldKind::kNumber, i, j - i};
    }
    if (c == '\\') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') return {TemplateFieldKind::kText, i, j - i + 1};
    }
  }
  return {TemplateFieldKind::kNone, t.size(), 0};
}

// Appends the template filled with the values to `out`. A text value for a
// number field, or a number for a text field, throws RunError 13; a template
// without any field given a value throws RunError 5. When there are more values
// than fields the template is used again from its start.
void AppendTemplate(std::string& out, std::string_view tmpl, std::initializer_list<TemplateValue> values);

inline std::string FormatTemplate(std::string_view tmpl, std::initializer_list<TemplateValue> values) {
  std::string out;
  AppendTemplate(out, tmpl, values);
  return out;
}

}  // namespace kw::text
