#pragma once
// The outputs for modern readers, chosen on the batch converter's command
// line: UTF-8 text and comma forms decoded from each input's character set,
// RFC 4180 comma output with a row of field names, and DBF tables in
// Windows-1252 and with dates every reader takes. Used instead of the entry
// writer for the whole run when any of these modes is on; the default forms
// never pass through here.
#include <cstdint>
#include <string>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/dbf_field_table.h"
#include "output/write_entry.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "text/charset.h"
#include "text/conversion_settings.h"

namespace kw::output {

// The name and width of the field --strict-dates adds to every DBF record.
inline constexpr const char* kDateTextField = "DATETEXT";
inline constexpr int kDateTextWidth = 11;

class ModernWriter : public input::EntrySink {
 public:
  ModernWriter(platform::File& output, const text::ConversionSettings& settings, text::OutputModes modes,
               input::ConversionDisplay& display);

  // The character set of the input now being read (with --utf8).
  void SetCharset(text::Charset set) { charset_ = set; }
  // Bytes that did not decode, and characters with no Windows-1252 form,
  // since the last call; both counts start again at 0.
  std::uint64_t TakeUndecoded();
  std::uint64_t TakeUnmapped();

  // Before the first record: the row of field names (--csv) or the DBF
  // header (`today` is its date).
  void Begin(const platform::Date& today);
  void Write(const input::EntryFields& entry) override;
  // After the last record: the DBF's end and record count. Closes the output.
  void Finish();

  std::int32_t RecordCount() const { return recordCount_; }
  const DbfFieldTable& DbfFields() const { return fields_; }

 private:
  std::string_view Decoded(std::size_t k, std::string_view bytes);
  void WriteText(const std::string_view* v, const DateTexts& date);
  void WriteComma(const std::string_view* v, const DateTexts& date);
  void WriteDbf(const std::string_view* v, const DateTexts& date, std::string_view rawDate);

  platform::File& output_;
  const text::ConversionSettings& settings_;
  text::OutputModes modes_;
  input::ConversionDisplay& display_;
  text::Charset charset_ = text::Charset::kAnsel;
  DbfFieldTable fields_;
  std::int32_t recordCount_ = 0;
  std::uint64_t undecoded_ = 0;
  std::uint64_t unmapped_ = 0;
  std::string decoded_[11];
  std::string scratch_;
  std::string placeBuffer_;
  const LineLayout* textLayout_ = nullptr;  // the formatted line of the run's settings
  std::size_t textRoom_ = 0;                // the most bytes a line of it takes
  std::string line_;
};

// The CSV form of one value: in double quotes, inner quotes doubled.
void AppendCsvValue(std::string_view value, std::string& out);

// Whether `yyyymmdd` is a whole calendar date (year 1 or later).
bool IsWholeDate(std::string_view yyyymmdd);

}  // namespace kw::output
