// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The comma-delimited form: every value in double quotes, separated by
// commas, the line ended by CR LF; nothing is cut. As the older readers
// expect it, an inner quote is written as it is; RFC 4180 (--csv) doubles
// it and puts a row of the field names first.
#include <cstring>

#include "output/forms.h"
#include "platform/file.h"
#include "text/fields.h"
#include "text/fixed_text.h"

namespace kw::output {

void AppendCsvValue(std::string_view value, std::string& out) {
  out += '"';
  for (std::size_t at = 0;;) {
    const std::size_t quote = value.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(value.substr(at));
      break;
    }
    out.append(value.substr(at, quote + 1 - at));
    out += '"';
    at = quote + 1;
  }
  out += '"';
}

namespace {

// How inner quotes are written.
enum class Quoting : std::uint8_t {
  kAsTheyAre,  // the default form
  kRfc4180,    // doubled
};

template <Encoding E, Quoting Q>
class CommaWriter final : public OutputWriter {
 public:
  CommaWriter(platform::File& output, const text::ConversionSettings& settings, input::ConversionDisplay& display)
      : OutputWriter(output, settings, display) {}

  // RFC 4180: the row of field names, those of the DBF table of the same
  // settings.
  void BeginRun() override {
    if constexpr (Q == Quoting::kRfc4180) {
      const FieldSet& fields = FieldsOf(settings_.dateForm, settings_.SourceIncluded());
      line_.clear();
      for (std::size_t k = 0; k < fields.count; ++k) {
        if (k > 0) line_ += ',';
        AppendCsvValue(fields.spec[k]->name, line_);
      }
      line_ += "\r\n";
      output_.Write(line_);
    }
  }

  void Write(const input::EntryFields& entry) override {
    WithFields<false>(settings_.dateForm, settings_.SourceIncluded(), [&](auto fields) {
      using F = decltype(fields);
      const Record<E, F::kDateForm> r(entry, decoder_, placeBuffer_);
      Count();
      WriteLine<F>(entry, r);
    });
    CountWritten();
  }

 private:
  // The modes for modern readers, whose readers take a value's blanks as
  // part of it ("Wales " is not "Wales").
  static constexpr bool kModern = E != Encoding::kAsRead || Q != Quoting::kAsTheyAre;

  // The value of `field` as the comma forms write it: the date values lose
  // their leading spaces (the year of date form 0 keeps its four
  // characters), and in the modes for modern readers every value loses its
  // trailing ones.
  template <typename Field, typename R>
  static std::string_view ValueOf(Field, const R& r) {
    std::string_view v = r.template Get<Field::value>();
    if constexpr (Field::value == OutputField::kDay || Field::value == OutputField::kMonth ||
                  Field::value == OutputField::kDate) {
      v = text::TrimLeft(v);
    }
    if constexpr (kModern) v = text::TrimRight(v);
    return v;
  }

  [[gnu::always_inline]] static char* PutValue(char* at, std::string_view value) {
    *at++ = '"';
    if (Q == Quoting::kRfc4180 && HasQuote(value)) {
      for (const char c : value) {
        *at++ = c;
        if (c == '"') *at++ = '"';
      }
    } else {
      text::CopyShort(at, value.data(), value.size());
      at += value.size();
    }
    *at++ = '"';
    return at;
  }

  // Quotes, commas and CR LF around the values; RFC 4180 may double every
  // character. Values as read take no more than the entry's texts: the
  // place's parts are pieces of the place with its one added space, the
  // date's values take at most its 11 columns.
  template <typename F, typename R>
  static std::size_t Room(const input::EntryFields& e, const R& r) {
    std::size_t room = 2 + 3 * F::kCount;
    if constexpr (E == Encoding::kAsRead && Q == Quoting::kAsTheyAre) {
      room += e.eventType.size() + e.sex.size() + e.surname.size() + e.firstName.size() + e.father.size() +
              e.mother.size() + e.spouse.size() + 11 + e.place.size() + 1 + e.relative.size() +
              (F::kSource ? e.source.size() : 0);
    } else {
      ForEachField<F>([&](auto, auto field) { room += (Q == Quoting::kRfc4180 ? 2 : 1) * ValueOf(field, r).size(); });
    }
    return room;
  }

  template <typename F, typename R>
  void WriteLine(const input::EntryFields& e, const R& r) {
    const std::size_t room = Room<F>(e, r);
    if (room > platform::File::kBufferSize) {
      WriteLongLine<F>(r);
      return;
    }
    // The usual line goes straight into the file's buffer.
    char* const start = output_.BeginWrite(room);
    char* at = start;
    ForEachField<F>([&](auto, auto field) {
      at = PutValue(at, ValueOf(field, r));
      *at++ = ',';
    });
    // The last value's comma becomes the line end.
    at[-1] = '\r';
    *at++ = '\n';
    output_.EndWrite(static_cast<std::size_t>(at - start));
  }

  // Longer than the file's buffer (values are not cut here): built on its
  // own.
  template <typename F, typename R>
  [[gnu::noinline]] void WriteLongLine(const R& r) {
    line_.clear();
    ForEachField<F>([&](auto k, auto field) {
      if (decltype(k)::value > 0) line_ += ',';
      if constexpr (Q == Quoting::kRfc4180) {
        AppendCsvValue(ValueOf(field, r), line_);
      } else {
        line_ += '"';
        line_.append(ValueOf(field, r));
        line_ += '"';
      }
    });
    line_ += "\r\n";
    output_.Write(line_);
  }

  std::string line_;  // the names row, and lines longer than the file's buffer
};

}  // namespace

std::unique_ptr<OutputWriter> MakeCommaWriter(platform::File& output, const text::ConversionSettings& settings,
                                              input::ConversionDisplay& display) {
  const text::OutputModes& m = settings.modes;
  if (m.csv && m.utf8)
    return std::make_unique<CommaWriter<Encoding::kUtf8, Quoting::kRfc4180>>(output, settings, display);
  if (m.csv) return std::make_unique<CommaWriter<Encoding::kAsRead, Quoting::kRfc4180>>(output, settings, display);
  if (m.utf8) return std::make_unique<CommaWriter<Encoding::kUtf8, Quoting::kAsTheyAre>>(output, settings, display);
  return std::make_unique<CommaWriter<Encoding::kAsRead, Quoting::kAsTheyAre>>(output, settings, display);
}

}  // namespace kw::output
