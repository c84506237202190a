// Pings an X window as a window manager does (_NET_WM_PING, every 50 ms) and reports how long
// its answers took: a window whose event loop is held answers late or not at all.
//
// Usage: wm_ping WINDOW_ID  (decimal or 0x hex). Lines on stdin name the phase that the pings
// from then on belong to; at the end of stdin the pinger waits a second for late answers and
// prints one line per phase: "PHASE sent N answered M worst_ms W", a ping still unanswered
// counting with its age. Exit 0, or 2 on bad usage or no display.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kInterval = std::chrono::milliseconds(50);
constexpr auto kLastWait = std::chrono::seconds(1);

struct Ping {
  std::size_t phase;
  Clock::time_point sent;
  bool answered = false;
};

struct Phase {
  std::string name;
  int sent = 0;
  int answered = 0;
  double worst_ms = 0;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }  // NOLINT: xcb allocates with malloc
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class Pinger {
 public:
  Pinger(xcb_connection_t* c, xcb_window_t root, xcb_window_t target)
      : c_(c), root_(root), target_(target) {
    protocols_ = Atom(c, "WM_PROTOCOLS");
    ping_ = Atom(c, "_NET_WM_PING");
    // The window answers by sending the message to the root window for the window manager; Qt
    // sends it to the clients that hear the root's structure or redirect its substructure.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    phases_.push_back({"start"});
  }

  void Send() {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target_;
    event.type = protocols_;
    event.data.data32[0] = ping_;
    event.data.data32[1] = static_cast<uint32_t>(pings_.size());  // the answer carries it back
    event.data.data32[2] = target_;
    pings_.push_back({phases_.size() - 1, Clock::now()});
    ++phases_.back().sent;
    xcb_send_event(c_, 0, target_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c_);
  }

  void Read() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
      const std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(raw);
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        continue;
      }
      const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(raw);
      const uint32_t id = m->data.data32[1];
      if (m->type != protocols_ || m->data.data32[0] != ping_ || id >= pings_.size() ||
          pings_[id].answered) {
        continue;
      }
      Ping& p = pings_[id];
      p.answered = true;
      Phase& phase = phases_[p.phase];
      ++phase.answered;
      phase.worst_ms = std::max(phase.worst_ms, Ms(Clock::now() - p.sent));
    }
  }

  void StartPhase(std::string name) { phases_.push_back({std::move(name)}); }

  void Report() {
    const Clock::time_point now = Clock::now();
    for (const Ping& p : pings_) {
      if (!p.answered) {
        phases_[p.phase].worst_ms = std::max(phases_[p.phase].worst_ms, Ms(now - p.sent));
      }
    }
    for (const Phase& p : phases_) {
      std::printf("%s sent %d answered %d worst_ms %.1f\n", p.name.c_str(), p.sent, p.answered,
                  p.worst_ms);
    }
  }

  bool AllAnswered() const {
    for (const Ping& p : pings_) {
      if (!p.answered) {
        return false;
      }
    }
    return true;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_window_t target_;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t ping_ = XCB_ATOM_NONE;
  std::vector<Ping> pings_;
  std::vector<Phase> phases_;
};

// Reads whole lines from stdin into `pending`; false at its end.
bool ReadPhases(std::string& pending, Pinger& pinger) {
  char buffer[256];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) {
    return false;
  }
  pending.append(buffer, static_cast<std::size_t>(n));
  for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    pinger.StartPhase(pending.substr(0, end));
    pending.erase(0, end + 1);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: wm_ping WINDOW_ID\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const unsigned long target = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || target == 0 || target > UINT32_MAX) {
    std::fprintf(stderr, "wm_ping: not a window id: %s\n", argv[1]);
    return 2;
  }
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c) != 0) {
    std::fputs("wm_ping: cannot open the display\n", stderr);
    return 2;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) {
    xcb_screen_next(&screens);
  }
  Pinger pinger(c, screens.data->root, static_cast<xcb_window_t>(target));
  std::string pending;
  bool reading = true;
  Clock::time_point next = Clock::now();
  Clock::time_point stop = Clock::time_point::max();
  while (Clock::now() < stop && !(stop != Clock::time_point::max() && pinger.AllAnswered())) {
    if (reading && Clock::now() >= next) {
      pinger.Send();
      next += kInterval;
    }
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    poll(fds, reading ? 2 : 1, static_cast<int>(std::max<int64_t>(1, wait.count())));
    pinger.Read();
    if (reading && (fds[1].revents & (POLLIN | POLLHUP)) != 0 && !ReadPhases(pending, pinger)) {
      reading = false;
      stop = Clock::now() + kLastWait;
    }
  }
  pinger.Report();
  xcb_disconnect(c);
  return 0;
}
