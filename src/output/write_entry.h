#pragma once
// The entry writer: one event entry becomes one record of the output file in
// the run's output form, and is counted.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/dbf_field_table.h"
#include "platform/file.h"

namespace kw::output {

using input::EntryFields;

// The writer of one run's output file. It owns the record count and tells it
// to the display after every kCountStep-th record and whenever ShowCount is
// called (the end of every input file, before every warning), so the last
// count of each file is always shown.
class EntryWriter : public input::EntrySink {
 public:
  // The output is written behind (platform::File::WriteBehind): a run's
  // output is long and goes from start to end.
  EntryWriter(platform::File& output, const text::ConversionSettings& settings, input::ConversionDisplay& display)
      : output_(output), settings_(settings), display_(display) {
    output_.WriteBehind();
  }

  // Splits the entry's place and date, counts the record, appends it to the
  // output file in the run's form (formatted text, comma-delimited or a DBF
  // record) and shows the count. The values are read where they stand.
  // Write failures throw RunError; the count has then already grown.
  void Write(const EntryFields& entry) override;
  void ShowCount() override { display_.ShowRecordCount(recordCount_); }

  // Records between two counts told to the display while a file is read.
  static constexpr std::int32_t kCountStep = 256;

  // Builds the blank DBF record of the fields in DbfFields(); WriteDbfHeader
  // calls it once they are chosen.
  void PrepareDbfRecords();

  // The blank DBF record of the run's fields (the deletion flag and spaces)
  // and where each value goes, cut to what it may hold.
  struct DbfRecordLayout {
    static constexpr std::size_t kLongest = 512;  // longer records take the general way
    std::array<char, kLongest> blank{};
    std::array<std::uint16_t, DbfFieldTable::kRows> offset{};
    std::array<std::uint16_t, DbfFieldTable::kRows> room{};  // the width, at most 60
    std::size_t count = 0;
    std::size_t length = 0;  // 0: the record is too long for the blank
    bool built = false;
  };

  platform::File& Output() { return output_; }
  const text::ConversionSettings& Settings() const { return settings_; }
  // Records written in this run.
  std::int32_t RecordCount() const { return recordCount_; }
  // Where a run that goes on from an earlier count starts.
  void SetRecordCount(std::int32_t count) {
    recordCount_ = count;
    untilShown_ = kCountStep;
  }
  // The DBF fields of the run, chosen by WriteDbfHeader.
  DbfFieldTable& DbfFields() { return dbfFields_; }
  const DbfFieldTable& DbfFields() const { return dbfFields_; }

 private:
  platform::File& output_;
  const text::ConversionSettings& settings_;
  input::ConversionDisplay& display_;
  DbfFieldTable dbfFields_;
  DbfRecordLayout dbfLayout_;
  std::int32_t recordCount_ = 0;
  std::int32_t untilShown_ = kCountStep;  // records until the count is shown again
  std::string recordBuffer_;  // scratch line for long comma-delimited records, reused
  std::string placeBuffer_;   // scratch place, reused per record
};

// The field templates of the formatted text line, in their order on the
// line: event code; sex, surname, given names; father, mother; spouse; the
// date (one template per date form); church, parish; county, country;
// relative; and the source when it is included.
struct LineTemplates {
  std::string_view event;
  std::string_view names;
  std::string_view parents;
  std::string_view spouse;
  std::string_view date[3];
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
// begins, in the order of the values.
struct LineLayout {
  static constexpr std::size_t kMaxValues = 16;
  std::array<char, kLongestLine> blank{};
  std::size_t offset[kMaxValues] = {};
  std::size_t width[kMaxValues] = {};
  std::size_t count = 0;
  std::size_t length = 0;  // with CR LF
};

// The layout of the formatted line for `dateForm` (any form but 0 and 1
// counts as 2), with or without the source column.
const LineLayout& FormattedLineLayout(text::DateForm dateForm, bool source);

// The four parts of a place, each empty unless SplitPlace sets it.
struct PlaceParts {
  std::string church;
  std::string parish;
  std::string county;
  std::string country;
};

// Splits a place at its commas (the last one gives the country, the one
// before it the county, the first one the church; what is left is the
// parish). `place` is trimmed, gets one trailing space and loses enclosing
// angle brackets; what remains of it after the last split is left in it.
PlaceParts SplitPlace(std::string& place);

// The parts of a date: day (2 characters), month (3), year (4), and the
// one-field date for date forms 1 (11 characters) and 2 (8, "YYYYMMDD").
struct DateParts {
  std::string dayText;
  std::string monthText;
  std::string yearText;
  std::string dateText;  // empty for date form 0
};

// Splits a date right-justified in 11 columns into day, month and year and
// builds the one-field date of `dateForm`. A date holding "<ABT" (in any case)
// is first replaced by the 8 characters after its "<".
DateParts SplitDate(std::string& date, text::DateForm dateForm);

// The same two rules without allocating, for the writers of the other
// outputs: the place parts are views of `buffer` (reused from record to
// record), the date parts are held in the result.
struct PlaceViews {
  std::string_view church, parish, county, country;
};
PlaceViews SplitPlaceViews(std::string_view place, std::string& buffer);

struct DateTexts {
  char field[11];  // the date right-justified in 11 columns
  char month[3];
  char text[11];   // the one-field date
  std::size_t textLength = 0;

  std::string_view Day() const { return std::string_view(field, 2); }
  std::string_view Month() const { return std::string_view(month, 3); }
  std::string_view Year() const { return std::string_view(field + 7, 4); }
  std::string_view Text() const { return std::string_view(text, textLength); }
};
DateTexts SplitDateTexts(std::string_view date, text::DateForm dateForm);

}  // namespace kw::output
