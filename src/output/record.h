// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// One entry made ready for the form writers: its place split into church,
// parish, county and country, its date split and rebuilt for the date form,
// and each output field's value, decoded from the input's character set when
// the writer's encoding asks for it. Every form writer takes its values from
// here, so the place and date rules and the decoding exist once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/entry_sink.h"
#include "output/byte_scan.h"
#include "output/fields.h"
#include "text/charset.h"
#include "text/conversion_settings.h"

namespace kw::output {

// The four parts of a place, as views of the place as the rules normalise
// it, each empty unless the split sets it; `rest` is what is left of the
// place after the last split.
struct PlaceSplit {
  std::string_view church, parish, county, country;
  std::string_view rest;
};

// Splits a place at its commas (the last one gives the country, the one
// before it the county, the first one the church; what is left is the
// parish). The place is trimmed, gets one trailing space and loses
// enclosing angle brackets; `buffer` (reused from record to record) holds
// it, and the parts are views of it.
PlaceSplit SplitPlace(std::string_view place, std::string& buffer);

// The parts of a date, held in place: the date right-justified in 11
// columns gives the day (columns 1-2), the month (4-6, its last two letters
// lower-cased) and the year (8-11); the one-field date is built for date
// forms 1 (11 characters) and 2 ("YYYYMMDD"). `rest` is the date as the
// "<ABT" rule leaves it (a part of the date split).
struct DateSplit {
  char field[11];
  char month[3];
  char text[11];
  std::size_t textLength = 0;
  std::string_view rest;

  std::string_view Day() const { return std::string_view(field, 2); }
  std::string_view Month() const { return std::string_view(month, 3); }
  std::string_view Year() const { return std::string_view(field + 7, 4); }
  std::string_view Text() const { return std::string_view(text, textLength); }  // empty for date form 0
};

// Splits a date for the date form D into `parts`. A date holding "<ABT" (in
// any case) is first replaced by the 8 characters after its "<".
template <text::DateForm D>
void SplitDateInto(std::string_view date, DateSplit& parts);
inline DateSplit SplitDate(std::string_view date, text::DateForm form) {
  DateSplit parts;
  WithDateForm(form, [&](auto d) { SplitDateInto<decltype(d)::value>(date, parts); });
  return parts;
}

// What the values of a record are written in.
enum class Encoding : std::uint8_t {
  kAsRead,       // the input's bytes, untranslated (the default forms)
  kUtf8,         // decoded from the input's character set to UTF-8
  kWindows1252,  // decoded, then written in Windows-1252 ("?" for what it lacks)
};

// The decoding of one run: the character set of the input being read, what
// did not decode, and room for the decoded values (reused per record).
class Decoder {
 public:
  void SetCharset(text::Charset set) { charset_ = set; }
  // Bytes that did not decode (each written as U+FFFD) and characters
  // without a Windows-1252 form (each "?"), since the last call.
  std::uint64_t TakeUndecoded();
  std::uint64_t TakeUnmapped();

  // `bytes` in `encoding`, into the value room `slot` (0-14) when it is not
  // plain ASCII, which reads the same in every character set.
  template <Encoding E>
  std::string_view Decoded(std::size_t slot, std::string_view bytes) {
    if constexpr (E == Encoding::kAsRead) {
      return bytes;
    } else {
      return IsAsciiText(bytes) ? bytes : Decode(slot, bytes, E == Encoding::kWindows1252);
    }
  }

 private:
  std::string_view Decode(std::size_t slot, std::string_view bytes, bool windows1252);

  text::Charset charset_ = text::Charset::kAnsel;
  std::uint64_t undecoded_ = 0;
  std::uint64_t unmapped_ = 0;
  std::array<std::string, 15> value_;
  std::string scratch_;
};

// One record: every output field's value (a run writes those of its
// FieldSet, in its order), made from the entry as the reader handed it on:
// the place split (after decoding), the date split for the date form D
// (then its parts decoded: a date is digits and month names, but any byte
// of the input may stand in it), every other value decoded as E asks. The values are views, valid while the
// entry and the record are; a writer takes each by its field, known when it
// is compiled, so that the default forms read the entry's own texts.
template <Encoding E, text::DateForm D>
class Record {
 public:
  // `placeBuffer` holds the place the parts are views of.
  Record(const input::EntryFields& e, Decoder& decoder, std::string& placeBuffer) : entry_(e) {
    if constexpr (E != Encoding::kAsRead) {
      const std::string_view* const raw[] = {&e.eventType, &e.sex,    &e.surname, &e.firstName,
                                             &e.father,    &e.mother, &e.spouse,  &e.relative, &e.source};
      for (std::size_t k = 0; k < std::size(raw); ++k) decoded_[k] = decoder.Decoded<E>(k, *raw[k]);
      place_ = SplitPlace(decoder.Decoded<E>(9, e.place), placeBuffer);
    } else {
      place_ = SplitPlace(e.place, placeBuffer);
    }
    SplitDateInto<D>(e.date, date_);
    if constexpr (E != Encoding::kAsRead) {
      decoded_[9] = decoder.Decoded<E>(10, date_.Day());
      decoded_[10] = decoder.Decoded<E>(11, date_.Month());
      decoded_[11] = decoder.Decoded<E>(12, date_.Year());
      decoded_[12] = decoder.Decoded<E>(13, date_.Text());
    }
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  template <OutputField F>
  std::string_view Get() const {
    if constexpr (F == OutputField::kEvent) return Value<0>(entry_.eventType);
    else if constexpr (F == OutputField::kSex) return Value<1>(entry_.sex);
    else if constexpr (F == OutputField::kSurname) return Value<2>(entry_.surname);
    else if constexpr (F == OutputField::kFirstName) return Value<3>(entry_.firstName);
    else if constexpr (F == OutputField::kFather) return Value<4>(entry_.father);
    else if constexpr (F == OutputField::kMother) return Value<5>(entry_.mother);
    else if constexpr (F == OutputField::kSpouse) return Value<6>(entry_.spouse);
    else if constexpr (F == OutputField::kDay) return Value<9>(date_.Day());
    else if constexpr (F == OutputField::kMonth) return Value<10>(date_.Month());
    else if constexpr (F == OutputField::kYear) return Value<11>(date_.Year());
    else if constexpr (F == OutputField::kDate) return Value<12>(date_.Text());
    else if constexpr (F == OutputField::kChurch) return place_.church;
    else if constexpr (F == OutputField::kParish) return place_.parish;
    else if constexpr (F == OutputField::kCounty) return place_.county;
    else if constexpr (F == OutputField::kCountry) return place_.country;
    else if constexpr (F == OutputField::kRelative) return Value<7>(entry_.relative);
    else if constexpr (F == OutputField::kSource) return Value<8>(entry_.source);
    else return {};  // kDateText: the DBF writer's own, from the date
  }

  const input::EntryFields& Entry() const { return entry_; }
  const DateSplit& Date() const { return date_; }
  const PlaceSplit& Place() const { return place_; }

 private:
  template <std::size_t Slot>
  std::string_view Value(std::string_view asRead) const {
    if constexpr (E == Encoding::kAsRead) {
      return asRead;
    } else {
      return decoded_[Slot];
    }
  }

  const input::EntryFields& entry_;
  PlaceSplit place_;
  DateSplit date_;
  // The decoded values, then the date's day, month, year and text.
  std::array<std::string_view, E == Encoding::kAsRead ? 0 : 13> decoded_;
};

}  // namespace kw::output
