// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "text/template.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "text/run_error.h"

namespace kw::text {

namespace {

using FieldKind = TemplateFieldKind;
using Field = TemplateField;

Field NextField(std::string_view t, std::size_t from) { return FindTemplateField(t, from); }

// Writes the number right-aligned, with a minus sign counted as one of its characters. For a width
// of 3, "-12" fits exactly, while "1234" goes out as "%1234", so the result can be longer than the
// field.
void PutNumber(std::string& out, const std::string& digits, std::size_t width) {
  if (digits.size() > width) {
    out += '%';
    out += digits;
    return;
  }
  out.append(width - digits.size(), ' ');
  out += digits;
}

// Both text kinds share one path because a "!" field has length 1: an empty value becomes one
// space and "Smith" becomes "S".
void PutField(std::string& out, const Field& f, const TemplateValue& v) {
  switch (f.kind) {
    case FieldKind::kFirstChar:
    case FieldKind::kText: {
      if (v.IsNumber()) throw RunError(errcode::kTypeMismatch, "type mismatch in a text field");
      const std::string_view s = v.Text();
      if (s.size() >= f.length) {
        out.append(s.substr(0, f.length));
      } else {
        out.append(s);
        out.append(f.length - s.size(), ' ');
      }
      break;
    }
    case FieldKind::kNumber:
      if (!v.IsNumber()) throw RunError(errcode::kTypeMismatch, "type mismatch in a number field");
      PutNumber(out, v.NumberText(), f.length);
      break;
    case FieldKind::kNone:
      break;
  }
}

}  // namespace

std::string WholeNumberText(double value) {
  // Without this, "%.0f" would print a word such as "inf" instead of digits.
  if (!std::isfinite(value)) return "0";
  // + 0.0: a value that rounds to minus zero is printed 0.
  const double whole = std::nearbyint(value) + 0.0;
  char digits[400];  // the largest double has 309 digits
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

std::string TemplateValue::NumberText() const {
  // A text value here would make std::get throw std::bad_variant_access, so callers test IsNumber
  // first, as PutField does.
  if (const auto* d = std::get_if<double>(&value_)) return WholeNumberText(*d);
  return std::to_string(std::get<std::int64_t>(value_));
}

// Example: "##-!" with 5, "A" and 7 gives " 5-A 7-"; the third value restarts the template, and
// output stops before the unfilled "!".
void AppendTemplate(std::string& out, std::string_view tmpl, std::initializer_list<TemplateValue> values) {
  std::size_t pos = 0;
  for (const TemplateValue& v : values) {
    Field f = NextField(tmpl, pos);
    if (f.kind == FieldKind::kNone) {
      // Out of fields: start the template over.
      out.append(tmpl.substr(pos));
      f = NextField(tmpl, 0);
      if (f.kind == FieldKind::kNone) throw RunError(errcode::kIllegalFunctionCall, "template without fields");
      pos = 0;
    }
    // Copies something only at the start of a pass, since after each value pos already stands on
    // the next field.
    out.append(tmpl.substr(pos, f.start - pos));
    PutField(out, f, v);
    pos = f.start + f.length;
    // Copy on to the next field or the end.
    const Field next = NextField(tmpl, pos);
    out.append(tmpl.substr(pos, next.start - pos));
    pos = next.start;
  }
  // With no values the loop never ran, so the text before the first field is written here, or the
  // whole template if it has no field.
  if (values.size() == 0) {
    const Field next = NextField(tmpl, 0);
    out.append(tmpl.substr(0, next.start));
  }
}

}  // namespace kw::text
