#include "input/gedcom_reader.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "input/link_entries.h"
#include "platform/error.h"
#include "text/fields.h"
#include "text/template.h"

namespace kw::input {

double CrossReferenceNumber(std::string_view xref) {
  if (xref.size() <= 2) return 0;
  const char* p = xref.data() + 2;
  const char* const end = xref.data() + xref.size();
  auto isDigit = [&p, end] { return p < end && static_cast<unsigned char>(*p - '0') < 10; };
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // The whole part: exact in 64 bits for the usual few digits, in floating
  // point beyond that.
  std::uint64_t digits = 0;
  const char* const start = p;
  for (; isDigit() && p - start < 18; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  double value = static_cast<double>(digits);
  for (; isDigit(); ++p) value = value * 10 + (*p - '0');
  if (p < end && *p == '.') {
    double scale = 1;
    for (++p; isDigit(); ++p) {
      scale /= 10;
      value += (*p - '0') * scale;
    }
  }
  return negative ? -value : value;
}

std::int64_t RoundToWhole(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  // 2^63 is the first double past the range.
  if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

namespace {

// A tag of up to 4 characters as one number (its length included, so that a
// NUL byte cannot make "CHR" of "CHR\0"); 0 for longer tags.
constexpr std::uint64_t TagCode(std::string_view tag) {
  if (tag.size() > 4) return 0;
  std::uint64_t code = static_cast<std::uint64_t>(tag.size()) << 32;
  for (std::size_t i = 0; i < tag.size(); ++i)
    code |= static_cast<std::uint64_t>(static_cast<unsigned char>(tag[i])) << (8 * i);
  return code;
}

}  // namespace

std::string_view EventCode(std::string_view tag) {
  switch (TagCode(tag)) {
    case TagCode("CHR"): return "Chr";
    case TagCode("BIRT"): return "Bir";
    case TagCode("MARR"): return "Mar";
    case TagCode("MISC"): return "Mis";
    case TagCode("CHRA"): return "Adt";
    case TagCode("WILL"): return "Wil";
    case TagCode("DEAT"): return "Dth";
    case TagCode("CENS"): return "Cen";
    default: return {};
  }
}

namespace {

constexpr std::string_view kListHeader1 =
    "Ref    Type  Family   Ind   Reln.  Output   FirstName     Surname     Date              Place";
constexpr std::string_view kListHeader2 =
    "----   ----  ------   ---   -----  ------   ---------     -------   ---------    --------------------";
constexpr std::string_view kListSlot = "####:  \\  \\  #####  #####   \\  \\   \\    \\   ";
constexpr std::string_view kListNames = "\\            \\\\        \\";
constexpr std::string_view kListDate = "\\         \\  ";
// One text field 101 characters wide: a backslash, 99 spaces, a backslash.
constexpr auto kListPlaceChars = [] {
  std::array<char, 101> t{};
  t.fill(' ');
  t.front() = t.back() = '\\';
  return t;
}();
constexpr std::string_view kListPlace(kListPlaceChars.data(), kListPlaceChars.size());

class GedcomReader {
 public:
  GedcomReader(output::ConversionContext& context, LineInput& input, EntrySink& sink)
      : context_(context), table_(context.entries), input_(input), sink_(sink) {}

  void Run();

 private:
  EntryRecord& Current() { return current_ == 0 ? beforeFirst_ : table_.Slot(current_); }
  EntryRecord& SlotOrBeforeFirst(int k) { return k == 0 ? beforeFirst_ : table_.Slot(k); }

  // Returns false when the file is rejected by the source check.
  bool HandleLine(std::string_view line);
  void StartIndividual(std::string_view xref);
  bool HandleLevel1(std::string_view tag, std::string_view value);
  void SetRelation(std::string_view tag, std::string_view value);
  void WriteListing();
  void CloseFiles();

  output::ConversionContext& context_;
  EntryTable& table_;
  LineInput& input_;
  EntrySink& sink_;
  // Lines met before the first individual fill this record, which is never
  // listed or written.
  EntryRecord beforeFirst_;
  int current_ = 0;
  bool windowStarted_ = false;
  bool inEvent_ = false;
  platform::File gedList_;
  std::string listLine_;
};

void GedcomReader::Run() {
  table_.BlankAll();
  beforeFirst_.Blank();
  if (context_.writeGedList) {
    gedList_ = context_.files.Open(context_.gedListName, platform::File::Mode::kCreate);
    listLine_.reserve(256);
    listLine_.assign(kListHeader1);
    listLine_ += "\r\n";
    listLine_ += kListHeader2;
    listLine_ += "\r\n";
    gedList_.Write(listLine_);
  }

  bool endOfInput = false;
  while (!endOfInput) {
    if (context_.writeGedList && current_ == EntryTable::kSlots) WriteListing();
    const std::string_view line = ReadLine(input_, endOfInput);
    if (!HandleLine(line)) {
      context_.display.RejectSource();
      CloseFiles();
      return;
    }
  }

  CloseFiles();
  // The entries still due, oldest first.
  int slot = current_ + 1;
  for (int i = 0; i < EntryTable::kSlots; ++i) {
    slot = slot % EntryTable::kSlots + 1;
    LinkAndWriteEntries(context_, slot, sink_);
  }
}

void GedcomReader::CloseFiles() {
  if (input_.file.IsOpen()) input_.file.Close();
  if (gedList_.IsOpen()) gedList_.Close();
}

bool GedcomReader::HandleLine(std::string_view line) {
  const int level = !line.empty() && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : 0;
  // The level and one separator are skipped; the tag runs to the first space.
  const std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
  // Tags are short: a plain loop finds the space sooner than a library call.
  std::size_t space = 0;
  while (space < rest.size() && rest[space] != ' ') ++space;
  const std::string_view tag = rest.substr(0, space);
  std::string_view value;
  if (space < rest.size()) {
    value = rest.substr(space + 1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  }

  switch (level) {
    case 0:
      // A cross-reference and a record type.
      if (value == "INDI") StartIndividual(tag);
      return true;
    case 1:
      return HandleLevel1(tag, value);
    case 2:
      if (inEvent_) {
        const std::uint64_t code = TagCode(tag);
        if (code == TagCode("DATE")) {
          Current().date = value;
        } else if (code == TagCode("PLAC")) {
          Current().place = value;
        }
      }
      return true;
    default:
      return true;
  }
}

void GedcomReader::StartIndividual(std::string_view xref) {
  current_ = EntryTable::NextSlot(current_);
  EntryRecord& slot = table_.Slot(current_);
  slot.Blank();
  slot.individualNo = CrossReferenceNumber(xref);
  inEvent_ = false;
  if (current_ >= 11 || windowStarted_) {
    LinkAndWriteEntries(context_, current_, sink_);
    windowStarted_ = true;
  }
}

bool GedcomReader::HandleLevel1(std::string_view tag, std::string_view value) {
  EntryRecord& slot = Current();
  switch (TagCode(tag)) {
    case TagCode("NAME"): {
      std::string_view given;
      std::string_view surname;
      SplitGedcomName(value, given, surname);
      slot.firstName = given;
      slot.surname = surname;
      return true;
    }
    case TagCode("SEX"):
      slot.sex = value;
      return true;
    case TagCode("FAMS"):
    case TagCode("FAMC"):
      slot.familyNo = RoundToWhole(CrossReferenceNumber(value));
      return true;
    case TagCode("HUSB"):
    case TagCode("WIFE"):
    case TagCode("CHIL"):
      SetRelation(tag, value);
      return true;
    case TagCode("NOTE"):
      slot.source = value;
      return true;
    case TagCode("SOUR"):
      return text::ToUpper(value).find("IGI") != std::string::npos;
    default:
      break;
  }
  if (const std::string_view code = EventCode(tag); !code.empty()) {
    inEvent_ = true;
    slot.eventType = code;
    slot.outputMark = kOutputDue;
  } else {
    inEvent_ = false;
  }
  return true;
}

void GedcomReader::SetRelation(std::string_view tag, std::string_view value) {
  // Looked for backwards from the newest individual, the newest probed first
  // and again as the 21st probe.
  const double r = static_cast<double>(RoundToWhole(CrossReferenceNumber(value)));
  int k = current_;
  int probes = 1;
  while (SlotOrBeforeFirst(k).individualNo != r && probes <= 21) {
    k = EntryTable::PreviousSlot(k);
    ++probes;
  }
  if (probes > 21) {
    context_.display.WarnSingleReference(r);
    return;
  }
  SlotOrBeforeFirst(k).relation = tag;
}

void GedcomReader::WriteListing() {
  for (int k = 1; k <= EntryTable::kSlots; ++k) {
    const EntryRecord& r = table_.Slot(k);
    listLine_.clear();
    text::AppendTemplate(listLine_, kListSlot,
                         {k, r.eventType.View(), r.familyNo, RoundToWhole(r.individualNo), r.relation.View(),
                          r.outputMark.View()});
    text::AppendTemplate(listLine_, kListNames, {r.firstName.View(), r.surname.View()});
    text::AppendTemplate(listLine_, kListDate, {r.date.View()});
    text::AppendTemplate(listLine_, kListPlace, {r.place.View()});
    listLine_ += "\r\n";
    gedList_.Write(listLine_);
  }
}

}  // namespace

void ReadGedcomFile(output::ConversionContext& context, LineInput& input, EntrySink& sink) {
  GedcomReader reader(context, input, sink);
  reader.Run();
}

}  // namespace kw::input
