#pragma once
// The entry writer: one event entry becomes one record of the output file in
// the run's output form, and is counted.
#include <string>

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

void WriteEntry(ConversionContext& context, EntryValues& entry);

}  // namespace kw::output
