#include "platform/terminal/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/terminal/presenter.h"
#include "platform/terminal/session.h"

namespace kw::platform::terminal {

namespace {

KeyDecoder::Millis Now() {
  return std::chrono::duration_cast<KeyDecoder::Millis>(
      std::chrono::steady_clock::now().time_since_epoch());
}

KeyDecoderOptions OptionsFor(const TerminalSession& session) {
  KeyDecoderOptions options;
  options.eraseByte = session.EraseByte();
  options.utf8 = session.Utf8();
  return options;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, Screen& screen,
                                   CursesPresenter& presenter)
    : session_(session), screen_(screen), presenter_(presenter), decoder_(OptionsFor(session)) {}

std::string TerminalKeyboard::ReadKey() {
  for (;;) {
    if (decoder_.HasKey()) return decoder_.NextKey();
    CheckResize();
    screen_.PresentNow();
    int timeout = -1;
    if (auto deadline = decoder_.Deadline()) {
      timeout = static_cast<int>(std::max<long long>(0, (*deadline - Now()).count()));
    }
    Pump(timeout);
  }
}

std::string TerminalKeyboard::PollKey() {
  if (!decoder_.HasKey()) {
    CheckResize();
    Pump(0);
  }
  return decoder_.NextKey();
}

void TerminalKeyboard::CheckResize() {
  if (session_.TakeResize()) {
    presenter_.Resize();
    screen_.PresentNow();
  }
}

void TerminalKeyboard::Pump(int timeoutMs) {
  pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.ResizeFd(), POLLIN, 0}};
  const int n = poll(fds, 2, timeoutMs);
  if (n < 0 && errno != EINTR) raise(SIGHUP);  // no terminal left to read
  if (n > 0 && (fds[1].revents & POLLIN)) CheckResize();
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) TakeInput();
  decoder_.Tick(Now());
}

void TerminalKeyboard::TakeInput() {
  char buffer[256];
  const ssize_t r = read(session_.InputFd(), buffer, sizeof buffer);
  if (r > 0) {
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(r)), Now());
  } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal went away (hang-up): end as a hang-up ends a program.
    raise(SIGHUP);
  }
}

}  // namespace kw::platform::terminal
