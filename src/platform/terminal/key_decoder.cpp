// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/key_decoder.h"

#include <array>

#include "platform/cp437.h"

namespace kw::platform::terminal {

namespace {

constexpr char kEsc = 0x1B;
// Longer than any key sequence a terminal sends; past it a sequence is junk.
constexpr std::size_t kMaxSequence = 32;
// Keys waiting to be read; a flood beyond this is dropped, not stored.
constexpr std::size_t kMaxQueuedKeys = 256;

// Modifier bits of an xterm key sequence (its parameter less 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// The code of `base` with the modifiers of an xterm sequence (Meta as Alt).
std::uint8_t WithModifiers(std::uint8_t base, int mods) {
  if (mods & kMeta) mods |= kAlt;
  return ModifiedScan(base, (mods & kShift) != 0, (mods & kCtrl) != 0, (mods & kAlt) != 0);
}

// The key of a sequence ending in a letter: CSI A, SS3 P and the like.
std::uint8_t LetterFinal(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return scan::kF1;
    case 'Q': return scan::kF1 + 1;
    case 'R': return scan::kF1 + 2;
    case 'S': return scan::kF1 + 3;
    default: return 0;
  }
}

// The key of CSI <n> ~ (xterm, tmux, the Linux console and rxvt).
std::uint8_t TildeCode(int n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPgUp;
    case 6: return scan::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return scan::kF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return scan::kF1 + 5 + (n - 17);
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return 0;
  }
}

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsContinuation(std::uint8_t c) { return c >= 0x80 && c <= 0xBF; }

// Up to two numeric parameters of a sequence ("1;5" gives 1 and 5); a
// missing parameter is 0. Sub-parameters after ':' are ignored.
void ReadParameters(std::string_view params, int& first, int& second) {
  first = second = 0;
  int* target = &first;
  bool sub = false;
  for (char c : params) {
    if (c == ';') {
      if (target == &first) target = &second;
      else break;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      if (*target < 10000) *target = *target * 10 + (c - '0');
    }
  }
}

int ModifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

}  // namespace

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(options) {}

void KeyDecoder::Feed(std::string_view bytes, Millis now) {
  if (bytes.empty()) return;
  Tick(now);  // what waited too long before these bytes stands alone
  pending_.append(bytes);
  lastByte_ = now;
  Drain(false);
}

void KeyDecoder::Tick(Millis now) {
  if (now - lastByte_ < options_.escapeDelay) return;
  skipping_ = false;  // a pause ends any junk being dropped
  if (!pending_.empty()) Drain(true);
}

std::optional<KeyDecoder::Millis> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByte_ + options_.escapeDelay;
}

std::string KeyDecoder::NextKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::Drain(bool expired) {
  std::size_t used = 0;
  for (;;) {
    // The rest of an overlong sequence: its parameter and intermediate bytes
    // and its final byte.
    while (skipping_ && used < pending_.size()) {
      const auto b = static_cast<std::uint8_t>(pending_[used]);
      if (b >= 0x20 && b <= 0x3F) {
        ++used;
      } else {
        if (b >= 0x40 && b <= 0x7E) ++used;
        skipping_ = false;
      }
    }
    if (used >= pending_.size()) break;
    const Step step = ParseOne(std::string_view(pending_).substr(used), expired);
    if (step.kind == Step::kWait) break;
    if (step.kind == Step::kKey && keys_.size() < kMaxQueuedKeys) keys_.push_back(step.key);
    used += step.length;
    // What follows the first kMaxSequence bytes is dropped as the bytes
    // come, whether they came in one read or in many.
    if (step.kind == Step::kSkip) skipping_ = true;
  }
  pending_.erase(0, used);
}

KeyDecoder::Step KeyDecoder::ParseOne(std::string_view in, bool expired) const {
  const auto b = static_cast<std::uint8_t>(in[0]);
  if (b == kEsc) return ParseEscape(in, expired);
  if (b == options_.eraseByte || b == 0x7F || b == 0x08) return {Step::kKey, 1, "\x08"};
  if (b == '\n') return {Step::kKey, 1, "\r"};
  if (b == 0) return {Step::kKey, 1, ExtendedKey(scan::kCtrlAt)};
  if (b < 0x80) return {Step::kKey, 1, std::string(1, static_cast<char>(b))};
  return ParseHigh(in, expired);
}

KeyDecoder::Step KeyDecoder::ParseEscape(std::string_view in, bool expired) const {
  if (in.size() == 1) {
    if (expired) return {Step::kKey, 1, "\x1b"};
    return {Step::kWait, 0, {}};
  }
  const auto c = static_cast<std::uint8_t>(in[1]);
  if (c == '[') return ParseCsi(in, 2, expired);
  if (c == 'O') return ParseSs3(in, expired);
  if (c == kEsc) {
    // ESC ESC: Alt + the key sequence that follows (some terminals send
    // Alt-Up so), or two Esc keys.
    if (in.size() == 2 && !expired) return {Step::kWait, 0, {}};
    if (in.size() > 2 && (in[2] == '[' || in[2] == 'O')) {
      Step inner = ParseEscape(in.substr(1), expired);
      if (inner.kind == Step::kWait) return inner;
      inner.length += 1;
      if (inner.kind == Step::kKey && inner.key.size() == 2 && inner.key[0] == '\0') {
        inner.key[1] = static_cast<char>(WithModifiers(static_cast<std::uint8_t>(inner.key[1]), kAlt));
      }
      return inner;
    }
    return {Step::kKey, 1, "\x1b"};
  }
  if (c >= '1' && c <= '3') return {Step::kKey, 2, ExtendedKey(scan::kF1 + (c - '1'))};
  if (IsLetter(c)) return {Step::kKey, 2, ExtendedKey(AltLetterScan(static_cast<char>(c)))};
  // Alt with anything else has no use here.
  return {Step::kDrop, 2, {}};
}

KeyDecoder::Step KeyDecoder::ParseCsi(std::string_view in, std::size_t start, bool expired) const {
  std::size_t i = start;
  if (i < in.size() && in[i] == '[') {
    // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
    if (i + 1 >= in.size()) return expired ? Step{Step::kDrop, in.size(), {}} : Step{Step::kWait, 0, {}};
    const char f = in[i + 1];
    if (f >= 'A' && f <= 'E') return {Step::kKey, i + 2, ExtendedKey(scan::kF1 + (f - 'A'))};
    return {Step::kDrop, i + 2, {}};
  }
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;  // parameters
  const std::size_t paramsEnd = i;
  // Intermediates; '$' is rxvt's Shift marker and ends the sequence instead.
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F && in[i] != '$') ++i;
  // Junk: its first kMaxSequence bytes go, and the rest up to its end as it
  // comes (the same however the bytes were split into reads).
  if (i >= kMaxSequence) return {Step::kSkip, kMaxSequence, {}};
  if (i >= in.size()) {
    if (expired) return {Step::kDrop, i, {}};
    return {Step::kWait, 0, {}};
  }
  const auto final = static_cast<std::uint8_t>(in[i]);
  if (final != '$' && (final < 0x40 || final > 0x7E)) {
    // Not a sequence after all: drop what was read, then read the odd byte
    // on its own (it may start the next key).
    return {Step::kDrop, i, {}};
  }
  const std::size_t length = i + 1;
  const std::string_view params = in.substr(start, paramsEnd - start);
  if (paramsEnd != i || (!params.empty() && params[0] >= '<')) {
    return {Step::kDrop, length, {}};  // intermediates or private parameters: not a key
  }
  int first = 0, second = 0;
  ReadParameters(params, first, second);
  std::uint8_t base = 0;
  int mods = 0;
  switch (final) {
    case '~': base = TildeCode(first); mods = ModifierBits(second); break;
    case '$': base = TildeCode(first); mods = kShift; break;
    case '^': base = TildeCode(first); mods = kCtrl; break;
    case '@': base = TildeCode(first); mods = kCtrl | kShift; break;
    case 'Z': return {Step::kKey, length, ExtendedKey(scan::kShiftTab)};
    case 'a': case 'b': case 'c': case 'd':  // rxvt's Shift-arrows
      base = LetterFinal(static_cast<char>(final - 'a' + 'A'));
      mods = kShift;
      break;
    default:
      base = LetterFinal(static_cast<char>(final));
      mods = ModifierBits(second);
      break;
  }
  if (base == 0) return {Step::kDrop, length, {}};
  return {Step::kKey, length, ExtendedKey(WithModifiers(base, mods))};
}

KeyDecoder::Step KeyDecoder::ParseSs3(std::string_view in, bool expired) const {
  if (in.size() == 2) {
    if (expired) return {Step::kKey, 2, ExtendedKey(AltLetterScan('O'))};  // Alt-O
    return {Step::kWait, 0, {}};
  }
  std::size_t i = 2;
  // Old xterms put the modifier here: ESC O 5 P is Ctrl-F1.
  while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
  if (i >= kMaxSequence) return {Step::kSkip, kMaxSequence, {}};  // junk, as in ParseCsi
  if (i >= in.size()) {
    if (expired) return {Step::kDrop, i, {}};
    return {Step::kWait, 0, {}};
  }
  int modifier = 0, unused = 0;
  ReadParameters(in.substr(2, i - 2), modifier, unused);
  const auto final = static_cast<std::uint8_t>(in[i]);
  const std::size_t length = i + 1;
  if (final < 0x40 || final > 0x7E) return {Step::kDrop, i, {}};
  if (final == 'M') return {Step::kKey, length, "\r"};  // keypad Enter
  if (final >= 'a' && final <= 'd') {                    // rxvt's Ctrl-arrows
    const std::uint8_t base = LetterFinal(static_cast<char>(final - 'a' + 'A'));
    return {Step::kKey, length, ExtendedKey(WithModifiers(base, kCtrl))};
  }
  if (final >= 'j' && final <= 'y') {  // keypad in application mode
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return {Step::kKey, length, std::string(1, kKeypad[final - 'j'])};
  }
  const std::uint8_t base = LetterFinal(static_cast<char>(final));
  if (base == 0) return {Step::kDrop, length, {}};
  return {Step::kKey, length, ExtendedKey(WithModifiers(base, ModifierBits(modifier)))};
}

KeyDecoder::Step KeyDecoder::ParseHigh(std::string_view in, bool expired) const {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  if (!options_.utf8) {
    const Step meta = Meta(lead);
    if (meta.kind == Step::kKey) return meta;
    return {Step::kKey, 1, std::string(1, static_cast<char>(lead))};
  }
  std::size_t need = 0;
  char32_t ch = 0;
  if (lead >= 0xC2 && lead <= 0xDF) { need = 1; ch = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { need = 2; ch = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { need = 3; ch = lead & 0x07; }
  else return Meta(lead);
  for (std::size_t k = 1; k <= need; ++k) {
    if (k >= in.size()) {
      if (expired) return Meta(lead);
      return {Step::kWait, 0, {}};
    }
    const auto c = static_cast<std::uint8_t>(in[k]);
    if (!IsContinuation(c)) return Meta(lead);
    ch = (ch << 6) | (c & 0x3F);
  }
  const int code = UnicodeToCp437(ch);
  if (code < 0) return {Step::kDrop, need + 1, {}};
  return {Step::kKey, need + 1, std::string(1, static_cast<char>(code))};
}

KeyDecoder::Step KeyDecoder::Meta(std::uint8_t byte) const {
  const auto c = static_cast<std::uint8_t>(byte & 0x7F);
  if (IsLetter(c)) return {Step::kKey, 1, ExtendedKey(AltLetterScan(static_cast<char>(c)))};
  if (c >= '1' && c <= '3') return {Step::kKey, 1, ExtendedKey(scan::kF1 + (c - '1'))};
  return {Step::kDrop, 1, {}};
}

}  // namespace kw::platform::terminal
