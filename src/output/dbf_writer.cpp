// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DBF form: the table's header before the first record, one record of
// fixed fields per entry, and the end byte and record count after the last.
// With --utf8 the values are in Windows-1252 and the header names that code
// page; with strict dates a D field holds only whole dates and every record
// has the date as text in DATETEXT, and the header's year is the full year.
#include <array>
#include <cstring>

#include "output/dbf_table.h"
#include "output/forms.h"
#include "text/fixed_text.h"

namespace kw::output {

namespace {

// How the dates go into the table.
enum class DbfDates : std::uint8_t {
  kAsWritten,  // the default form
  kStrict,     // only whole dates in D fields; DATETEXT beside them
};

// A record is built over a blank one of this size, copied whole.
constexpr std::size_t kLongestRecord = 512;

constexpr std::size_t WidthOfAllFields() {
  std::size_t n = 1;  // the deletion flag
  for (const FieldSpec& f : kFieldCatalogue) n += static_cast<std::size_t>(f.width);
  return n;
}
static_assert(WidthOfAllFields() <= kLongestRecord, "every record fits the blank one");

// Where each field of F lies in a record and what it may hold: the width,
// at most 60.
template <typename F>
struct RecordLayout {
  static constexpr auto kOffsets = [] {
    std::array<std::size_t, F::kCount> at{};
    std::size_t next = 1;  // after the deletion flag
    for (std::size_t k = 0; k < F::kCount; ++k) {
      at[k] = next;
      next += static_cast<std::size_t>(F::kSet.spec[k]->width);
    }
    return at;
  }();
  static constexpr std::size_t kLength = kOffsets[F::kCount - 1] + F::kSet.spec[F::kCount - 1]->width;
  static constexpr std::size_t Room(std::size_t k) {
    return std::min(static_cast<std::size_t>(F::kSet.spec[k]->width), kWidestDbfValue);
  }
  // Whether the date is of the date type (date form 2).
  static constexpr bool kDbfDate = [] {
    for (std::size_t k = 0; k < F::kCount; ++k)
      if (F::kSet.spec[k]->type == 'D') return true;
    return false;
  }();
};

// The blank record: the deletion flag (a space) and spaces.
constexpr std::array<char, kLongestRecord> kBlankRecord = [] {
  std::array<char, kLongestRecord> blank{};
  blank.fill(' ');
  blank[0] = static_cast<char>(kDbfRecordLive);
  return blank;
}();

template <Encoding E, DbfDates D>
class DbfWriter final : public OutputWriter {
  static constexpr bool kStrict = D == DbfDates::kStrict;

 public:
  DbfWriter(platform::File& output, const text::ConversionSettings& settings, input::ConversionDisplay& display,
            const platform::Date& today)
      : OutputWriter(output, settings, display), today_(today) {
    ChooseDbfFields(table_, FieldsOf(settings.dateForm, settings.SourceIncluded(), kStrict));
  }

  void BeginRun() override {
    WriteDbfHeader(output_, table_, today_, kStrict, E == Encoding::kWindows1252 ? kDbfWindows1252 : 0);
  }

  void Write(const input::EntryFields& entry) override {
    WithFields<kStrict>(settings_.dateForm, settings_.SourceIncluded(), [&](auto fields) {
      using F = decltype(fields);
      const Record<E, F::kDateForm> r(entry, decoder_, placeBuffer_);
      Count();
      if constexpr (kStrict) {
        // A date that is not a whole calendar date is blank in a D field
        // (what every reader takes as empty); DATETEXT keeps it as text.
        DateSplit asText;
        SplitDateInto<text::DateForm::kOneField>(entry.date, asText);
        std::string_view date = r.template Get<OutputField::kDate>();
        if (RecordLayout<F>::kDbfDate && !IsWholeDate(date)) date = {};
        WriteRecord<F>(r, StrictDates{date, decoder_.template Decoded<E>(14, asText.Text())});
      } else {
        WriteRecord<F>(r, StrictDates{});
      }
    });
    CountWritten();
  }

  void EndRun() override { FinishDbfFile(output_, static_cast<std::uint32_t>(RecordCount())); }

  std::string_view CodePageFile() const override {
    return E == Encoding::kWindows1252 ? std::string_view("1252\r\n") : std::string_view();
  }

 private:
  // With strict dates: the D field's value and DATETEXT's.
  struct StrictDates {
    std::string_view date, text;
  };

  // Kept out of line for the reason the formatted line is (text_writer.cpp).
  template <typename F, typename R>
  [[gnu::noinline]] void WriteRecord(const R& r, StrictDates strict) {
    using L = RecordLayout<F>;
    static_assert(L::kLength <= kLongestRecord);
    // The blank record copied whole, then the values over it in field order.
    char* const record = output_.BeginWrite(kLongestRecord);
    std::memcpy(record, kBlankRecord.data(), kLongestRecord);
    ForEachField<F>([&](auto k, auto field) {
      std::string_view v;
      if constexpr (kStrict && decltype(field)::value == OutputField::kDate) {
        v = strict.date;
      } else if constexpr (decltype(field)::value == OutputField::kDateText) {
        v = strict.text;
      } else {
        v = r.template Get<decltype(field)::value>();
      }
      text::CopyShort(record + L::kOffsets[k], v.data(), std::min(v.size(), L::Room(k)));
    });
    output_.EndWrite(L::kLength);
  }

  const platform::Date today_;
  DbfFieldTable table_;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeDbfWriter(platform::File& output, const text::ConversionSettings& settings,
                                            input::ConversionDisplay& display, const platform::Date& today) {
  const text::OutputModes& m = settings.modes;
  constexpr Encoding k1252 = Encoding::kWindows1252, kAsRead = Encoding::kAsRead;
  if (m.utf8 && m.strictDates)
    return std::make_unique<DbfWriter<k1252, DbfDates::kStrict>>(output, settings, display, today);
  if (m.utf8) return std::make_unique<DbfWriter<k1252, DbfDates::kAsWritten>>(output, settings, display, today);
  if (m.strictDates) return std::make_unique<DbfWriter<kAsRead, DbfDates::kStrict>>(output, settings, display, today);
  return std::make_unique<DbfWriter<kAsRead, DbfDates::kAsWritten>>(output, settings, display, today);
}

}  // namespace kw::output
