#include "text/fields.h"

namespace kw::text {

std::string FixedField(std::string_view value, std::size_t width) {
  std::string out(value.substr(0, width));
  out.resize(width, ' ');
  return out;
}

void AssignFixed(std::string& field, std::string_view value) {
  const std::size_t width = field.size();
  field.assign(value.substr(0, width));
  field.resize(width, ' ');
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToUpperAscii(c);
  return out;
}

}  // namespace kw::text
