// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The output's fields: one catalogue of every field a record may have, in
// the order of the output columns, with its DBF name, type and width and
// when a run writes it. Every form writes the fields of a run in this one
// order: the formatted line's columns, the comma-delimited values, the CSV
// names and the DBF fields.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/conversion_settings.h"

namespace kw::output {

// The value a field holds.
enum class OutputField : std::uint8_t {
  kEvent,
  kSex,
  kSurname,
  kFirstName,
  kFather,
  kMother,
  kSpouse,
  kDay,       // date form 0
  kMonth,     // date form 0
  kYear,      // date form 0
  kDate,      // the one-field date of date forms 1 and 2
  kChurch,
  kParish,
  kCounty,
  kCountry,
  kRelative,
  kSource,
  kDateText,  // strict DBF dates: the date as date form 1 writes it
};
inline constexpr std::size_t kOutputFields = 18;

// When a catalogue row is a field of the run.
enum class FieldWhen : std::uint8_t {
  kAlways,
  kDateForm,        // the run's date form is the row's
  kSourceIncluded,  // the source column is written
  kStrictDates,     // a DBF table with strict dates
};

struct FieldSpec {
  OutputField field;
  FieldWhen when;
  text::DateForm dateForm;  // for FieldWhen::kDateForm
  std::string_view name;    // the DBF field name (and the CSV column name)
  char type;                // DBF: 'C' characters, 'D' a date
  int width;                // DBF: bytes in each record
};

namespace detail {
constexpr text::DateForm kD0 = text::DateForm::kThreeFields, kD1 = text::DateForm::kOneField,
                         kD2 = text::DateForm::kDbfDate;
constexpr FieldWhen kAll = FieldWhen::kAlways, kDate = FieldWhen::kDateForm;
}  // namespace detail

inline constexpr std::array<FieldSpec, 19> kFieldCatalogue{{
    {OutputField::kEvent, detail::kAll, detail::kD0, "EVENT", 'C', 3},
    {OutputField::kSex, detail::kAll, detail::kD0, "SEX", 'C', 1},
    {OutputField::kSurname, detail::kAll, detail::kD0, "SURNAME", 'C', 15},
    {OutputField::kFirstName, detail::kAll, detail::kD0, "FIRSTNAME", 'C', 22},
    {OutputField::kFather, detail::kAll, detail::kD0, "FATHER", 'C', 25},
    {OutputField::kMother, detail::kAll, detail::kD0, "MOTHER", 'C', 25},
    {OutputField::kSpouse, detail::kAll, detail::kD0, "SPOUSE", 'C', 25},
    {OutputField::kDay, detail::kDate, detail::kD0, "DAY", 'C', 2},
    {OutputField::kMonth, detail::kDate, detail::kD0, "MONTH", 'C', 3},
    {OutputField::kYear, detail::kDate, detail::kD0, "YEAR", 'C', 4},
    {OutputField::kDate, detail::kDate, detail::kD1, "DATE", 'C', 11},
    {OutputField::kDate, detail::kDate, detail::kD2, "DATE", 'D', 8},
    {OutputField::kChurch, detail::kAll, detail::kD0, "CHURCH", 'C', 35},
    {OutputField::kParish, detail::kAll, detail::kD0, "PARISH", 'C', 30},
    {OutputField::kCounty, detail::kAll, detail::kD0, "COUNTY", 'C', 15},
    {OutputField::kCountry, detail::kAll, detail::kD0, "COUNTRY", 'C', 15},
    {OutputField::kRelative, detail::kAll, detail::kD0, "RELATIVE", 'C', 20},
    {OutputField::kSource, FieldWhen::kSourceIncluded, detail::kD0, "SOURCE", 'C', 60},
    {OutputField::kDateText, FieldWhen::kStrictDates, detail::kD0, "DATETEXT", 'C', 11},
}};

// The fields of one run, in output order.
struct FieldSet {
  static constexpr std::size_t kMost = 17;  // date form 0 with the source (and strict dates)
  std::array<const FieldSpec*, kMost> spec{};
  std::size_t count = 0;

  OutputField Field(std::size_t k) const { return spec[k]->field; }
};

constexpr FieldSet ChooseFields(text::DateForm dateForm, bool source, bool strictDates) {
  FieldSet set;
  for (const FieldSpec& row : kFieldCatalogue) {
    const bool chosen = row.when == FieldWhen::kAlways || (row.when == FieldWhen::kDateForm && row.dateForm == dateForm) ||
                        (row.when == FieldWhen::kSourceIncluded && source) ||
                        (row.when == FieldWhen::kStrictDates && strictDates);
    if (chosen) set.spec[set.count++] = &row;
  }
  return set;
}

namespace detail {
inline constexpr FieldSet kFieldSets[text::kDateForms][2][2] = {
    {{ChooseFields(kD0, false, false), ChooseFields(kD0, false, true)},
     {ChooseFields(kD0, true, false), ChooseFields(kD0, true, true)}},
    {{ChooseFields(kD1, false, false), ChooseFields(kD1, false, true)},
     {ChooseFields(kD1, true, false), ChooseFields(kD1, true, true)}},
    {{ChooseFields(kD2, false, false), ChooseFields(kD2, false, true)},
     {ChooseFields(kD2, true, false), ChooseFields(kD2, true, true)}},
};
static_assert(kFieldSets[0][0][0].count == 15 && kFieldSets[0][1][0].count == 16 && kFieldSets[1][0][0].count == 13 &&
              kFieldSets[2][1][0].count == 14 && kFieldSets[0][1][1].count == FieldSet::kMost);
}  // namespace detail

// The fields of a run with these settings (strict dates: DATETEXT at the end).
constexpr const FieldSet& FieldsOf(text::DateForm dateForm, bool source, bool strictDates = false) {
  return detail::kFieldSets[text::NumberOf(dateForm)][source ? 1 : 0][strictDates ? 1 : 0];
}

// The date form as a type, for code made once per form.
template <text::DateForm D>
using DateFormConstant = std::integral_constant<text::DateForm, D>;

// Calls `body` with the date form as a DateFormConstant: the one look at a
// run's date form that the writers make, once per record.
template <typename Body>
inline decltype(auto) WithDateForm(text::DateForm form, Body&& body) {
  switch (form) {
    case text::DateForm::kThreeFields: return body(DateFormConstant<text::DateForm::kThreeFields>{});
    case text::DateForm::kOneField: return body(DateFormConstant<text::DateForm::kOneField>{});
    case text::DateForm::kDbfDate: break;
  }
  return body(DateFormConstant<text::DateForm::kDbfDate>{});
}

// A run's fields as a type: a writer's loop over them is unrolled, each
// field and its place known when the writer is compiled.
template <text::DateForm D, bool Source, bool StrictDates>
struct Fields {
  static constexpr text::DateForm kDateForm = D;
  static constexpr bool kSource = Source;
  static constexpr const FieldSet& kSet = FieldsOf(D, Source, StrictDates);
  static constexpr std::size_t kCount = kSet.count;
  template <std::size_t K>
  static constexpr OutputField kField = kSet.spec[K]->field;
};

// Calls `body` with the Fields of a run with these settings (StrictDates a
// constant of the writer).
template <bool StrictDates, typename Body>
inline decltype(auto) WithFields(text::DateForm form, bool source, Body&& body) {
  return WithDateForm(form, [&](auto d) -> decltype(auto) {
    if (source) return body(Fields<decltype(d)::value, true, StrictDates>{});
    return body(Fields<decltype(d)::value, false, StrictDates>{});
  });
}

namespace detail {
template <typename F, typename Put, std::size_t... K>
[[gnu::always_inline]] inline void ForEachFieldOf(Put& put, std::index_sequence<K...>) {
  (put(std::integral_constant<std::size_t, K>{}, std::integral_constant<OutputField, F::template kField<K>>{}), ...);
}
}  // namespace detail

// Calls put(k, field) for each field of F in order, k and field as
// integral constants; always in line, so that a record's values are
// written in straight code.
template <typename F, typename Put>
[[gnu::always_inline]] inline void ForEachField(Put&& put) {
  detail::ForEachFieldOf<F>(put, std::make_index_sequence<F::kCount>{});
}

}  // namespace kw::output
