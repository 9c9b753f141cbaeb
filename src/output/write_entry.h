#pragma once
// The entry writer: one event entry becomes one record of the output file in
// the run's output form, and is counted.
#include <string>
#include <string_view>

#include "output/conversion.h"

namespace kw::output {

// The values one entry hands on, in the writer's argument order. `place` and
// `date` are the caller's and are changed as the place and date rules say.
struct EntryValues {
  std::string eventType;  // 3 characters, as stored
  std::string surname;
  std::string firstName;
  std::string sex;        // 1 character, as stored
  std::string father;
  std::string mother;
  std::string spouse;
  std::string date;
  std::string place;
  std::string relative;
  std::string source;
};

// Splits one entry's place and date, counts the record and appends it to the
// output file in the run's form (formatted text, comma-delimited or a DBF
// record). Write failures throw RunError; the count has then already grown.
void WriteEntry(ConversionContext& context, EntryValues& entry);

// The values of one entry as views, in the writer's argument order.
struct EntryFields {
  std::string_view eventType;
  std::string_view surname;
  std::string_view firstName;
  std::string_view sex;
  std::string_view father;
  std::string_view mother;
  std::string_view spouse;
  std::string_view date;
  std::string_view place;
  std::string_view relative;
  std::string_view source;
};

// The same record for the same values, read where they stand: nothing is
// copied before the record is built, and no caller's variable changes.
void WriteEntry(ConversionContext& context, const EntryFields& entry);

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
DateParts SplitDate(std::string& date, int dateForm);

}  // namespace kw::output
