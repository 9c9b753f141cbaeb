#pragma once
// The conversion engine's context: what one conversion run works on, and the
// one narrow interface through which the engine shows anything. The engine
// (readers, linking, entry writer, DBF writer) never touches the terminal: the
// screen program implements ConversionDisplay with the conversion window's
// texts and boxes, the batch converter on stderr.
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace kw::input {
struct EntryTable;     // the 20-slot working table of the GEDCOM reader
struct DbfFieldTable;  // the DBF fields chosen for the run
}  // namespace kw::input

namespace kw::output {

class ConversionDisplay {
 public:
  virtual ~ConversionDisplay() = default;
  // An input file is about to be converted ("Converting GEDCOM" when `gedcom`,
  // otherwise "Converting ASCII Text"; "file " and the display name).
  virtual void BeginFile(bool gedcom, const std::string& displayName) = 0;
  // The running count of records written ("Writing record :" and the count).
  virtual void ShowRecordCount(std::int32_t recordCount) = 0;
  // "Tag No. r is only referenced once in the GEDCOM file. Results may be
  // inaccurate"; the screen program waits for a key before going on.
  virtual void WarnSingleReference(double tagNo) = 0;
  // "Source of this GEDCOM File appears not to be the IGI"; the rest of the
  // file is skipped after the user has seen it.
  virtual void RejectSource() = 0;
};

// A display that shows nothing (tests, quiet runs).
class SilentDisplay : public ConversionDisplay {
 public:
  void BeginFile(bool, const std::string&) override {}
  void ShowRecordCount(std::int32_t) override {}
  void WarnSingleReference(double) override {}
  void RejectSource() override {}
};

inline constexpr const char* kFormatAscii = "ASCII";
inline constexpr const char* kFormatComma = "Comma Delim";
inline constexpr const char* kFormatDbf = "DBF";

// Everything one run needs; the readers and the writer take it by reference.
// The engine's work tables (entry table, DBF field table) belong to the
// engine's own state, reached through the same context.
struct ConversionContext {
  platform::FileSystem& files;    // input files, GEDLIST.LOG
  platform::File& output;         // the open output file
  ConversionDisplay& display;
  input::EntryTable& entries;
  input::DbfFieldTable& dbfFields;
  std::string outputFormat = kFormatAscii;  // "ASCII", "Comma Delim" or "DBF"
  std::int16_t dateForm = 0;      // 0, 1 or 2
  std::int16_t sourceOption = 4;  // 4 excluded, 5 included
  bool writeGedList = false;      // write GEDLIST.LOG while reading GEDCOM
  std::string gedListName = "GEDLIST.LOG";  // where the listing goes
  std::int32_t recordCount = 0;   // records written in this run
  // While an input file is being read: its bytes not yet read (the line
  // reader's count), for a progress display; null otherwise.
  const std::int64_t* inputBytesLeft = nullptr;
  std::string recordBuffer{};     // the entry writer's scratch line, reused per record
  std::string placeBuffer{};      // the entry writer's scratch place, reused per record
};

}  // namespace kw::output
