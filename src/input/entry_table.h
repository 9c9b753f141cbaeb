#pragma once
// The entry record and the 20-slot working table of the GEDCOM reader. Every
// text field has a fixed width: a value assigned to it is cut to the width or
// padded with spaces on the right, and reading it gives all its characters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kw::input {

// Copies n bytes (most fields are short: their bytes are moved in two
// overlapping pieces of a fixed size, without a library call).
inline void CopyShort(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(to, from, n);
      return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// A text field of exactly N characters, held in place (no allocation). It
// also keeps the length of its value without trailing spaces, so that reading
// the trimmed value costs nothing.
template <std::size_t N>
class FixedText {
  static_assert(N > 0 && N < 256);

 public:
  static constexpr std::size_t kWidth = N;

  FixedText() { Blank(); }
  explicit FixedText(std::string_view value) { Assign(value); }

  void Blank() {
    std::memset(chars_, ' ', N);
    trimmed_ = 0;
  }
  // The value cut to N characters or padded with spaces.
  void Assign(std::string_view value) {
    std::size_t n = value.size() < N ? value.size() : N;
    CopyShort(chars_, value.data(), n);
    // Beyond the old value the field holds spaces already.
    if (trimmed_ > n) std::memset(chars_ + n, ' ', trimmed_ - n);
    while (n > 0 && value[n - 1] == ' ') --n;
    trimmed_ = static_cast<std::uint8_t>(n);
  }
  FixedText& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }

  // All N characters, trailing spaces included.
  std::string_view View() const { return std::string_view(chars_, N); }
  // The value with trailing spaces removed.
  std::string_view Trimmed() const { return std::string_view(chars_, trimmed_); }
  bool IsBlank() const { return trimmed_ == 0; }

  // Compares the whole field with `value` padded to the width.
  bool operator==(std::string_view value) const {
    if (value.size() > N) return false;
    if (std::memcmp(chars_, value.data(), value.size()) != 0) return false;
    for (std::size_t i = value.size(); i < N; ++i)
      if (chars_[i] != ' ') return false;
    return true;
  }

 private:
  char chars_[N];
  // Characters up to the last that is not a space; all after it are spaces.
  std::uint8_t trimmed_ = 0;
};

// Event codes and relations as they are stored.
inline constexpr std::string_view kRelationHusband = "HUSB";
inline constexpr std::string_view kRelationWife = "WIFE";
inline constexpr std::string_view kRelationChild = "CHIL";
inline constexpr std::string_view kOutputDue = "X";

// One individual of the GEDCOM file while its family is read.
struct EntryRecord {
  FixedText<3> eventType;   // "Bir", "Chr", "Mar", "Mis", "Adt", "Wil", "Dth", "Cen"
  // Family last linked by a spouse-of or child-of reference. Held in 64 bits:
  // family numbers above 32767 (family 40000) link like small ones.
  std::int64_t familyNo = 0;
  double individualNo = 0;  // number taken from the individual's cross-reference
  FixedText<4> relation;    // "HUSB", "WIFE", "CHIL" or 4 spaces
  FixedText<1> outputMark;  // "X" when an event has been read: the entry is due
  FixedText<30> firstName;  // given names
  FixedText<30> surname;
  FixedText<1> sex;         // as it stands in the file ("M", "F")
  FixedText<11> date;       // as written in the file
  FixedText<100> place;     // as written in the file
  FixedText<20> relative;   // nothing in GEDCOM input fills it
  FixedText<60> source;     // source or note text

  // Every text field to spaces, the numbers to 0.
  void Blank() {
    eventType.Blank();
    familyNo = 0;
    individualNo = 0;
    relation.Blank();
    outputMark.Blank();
    firstName.Blank();
    surname.Blank();
    sex.Blank();
    date.Blank();
    place.Blank();
    relative.Blank();
    source.Blank();
  }
  bool IsDue() const { return outputMark.View()[0] == kOutputDue[0]; }
};

// The 20 slots, numbered 1 to 20 and used as a ring.
struct EntryTable {
  static constexpr int kSlots = 20;

  // The slot after k: k mod 20 + 1 (the slot after 20 is 1).
  static constexpr int NextSlot(int k) { return k % kSlots + 1; }
  // The slot before k: (k + 18) mod 20 + 1 (the slot before 1 is 20).
  static constexpr int PreviousSlot(int k) { return (k + kSlots - 2) % kSlots + 1; }

  // Slot k, 1 to 20.
  EntryRecord& Slot(int k) { return slots[static_cast<std::size_t>(k - 1)]; }
  const EntryRecord& Slot(int k) const { return slots[static_cast<std::size_t>(k - 1)]; }

  void BlankAll() {
    for (EntryRecord& r : slots) r.Blank();
  }

  std::array<EntryRecord, kSlots> slots{};
};

}  // namespace kw::input
