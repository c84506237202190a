// Starts a program under the X server of $DISPLAY and measures the time from its start to the
// first pixels drawn into one of its top-level windows, and its peak resident set size.
// The first paint is the first DAMAGE report on a window the program created on the root;
// peak RSS is the kernel's ru_maxrss once the program, left running a little past its first
// paint, has been stopped.
//
// Usage: first_paint [-v] [-n RUNS] [-w WARMUPS] [-s SETTLE_MS] -- PROGRAM [ARGS...] [-- ...]
// (-v: the windows' creation, mapping and first paint of every run on stderr)
// Several programs are run in turn, round after round, so that a change in the machine's load
// falls on all of them alike. Prints one line per program to stdout: its name, then the
// median, lowest and highest first-paint times in ms and the median peak RSS in KiB,
// tab-separated.
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double paint_ms = 0;
  long rss_kib = 0;
};

struct Display {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  uint8_t damage_event = 0;
};

std::optional<Display> OpenDisplay() {
  Display d;
  int screen_number = 0;
  d.connection = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(d.connection) != 0) {
    std::fputs("first_paint: cannot open the display\n", stderr);
    return std::nullopt;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(d.connection, &xcb_damage_id);
  if (ext == nullptr || ext->present == 0) {
    std::fputs("first_paint: the X server has no DAMAGE extension\n", stderr);
    return std::nullopt;
  }
  d.damage_event = ext->first_event;
  std::free(xcb_damage_query_version_reply(d.connection,
                                           xcb_damage_query_version(d.connection, 1, 1), nullptr));
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d.connection));
  for (int i = 0; i < screen_number; ++i) {
    xcb_screen_next(&it);
  }
  d.root = it.data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(d.connection, d.root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(d.connection);
  return d;
}

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::optional<Sample> RunOnce(const Display& d, char** argv, int settle_ms, bool verbose) {
  constexpr double kTimeoutMs = 30000;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv);
    std::perror("first_paint: exec");
    _exit(127);
  }
  std::optional<double> paint_ms;
  bool exited = false;
  while (!paint_ms && !exited && MsSince(t0) < kTimeoutMs) {
    pollfd fd{xcb_get_file_descriptor(d.connection), POLLIN, 0};
    poll(&fd, 1, 50);
    while (xcb_generic_event_t* ev = xcb_poll_for_event(d.connection)) {
      const uint8_t type = ev->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(ev);
        if (e->parent == d.root) {
          if (verbose) {
            std::fprintf(stderr, "%8.1f ms  window %#x created, %ux%u\n", MsSince(t0), e->window,
                         e->width, e->height);
          }
          xcb_damage_create(d.connection, xcb_generate_id(d.connection), e->window,
                            XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
          xcb_flush(d.connection);
        }
      } else if (type == XCB_MAP_NOTIFY && verbose) {
        const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
        std::fprintf(stderr, "%8.1f ms  window %#x mapped\n", MsSince(t0), e->window);
      } else if (type == d.damage_event + XCB_DAMAGE_NOTIFY && !paint_ms) {
        paint_ms = MsSince(t0);
        if (verbose) {
          const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(ev);
          std::fprintf(stderr, "%8.1f ms  window %#x painted, %ux%u at %d,%d\n", *paint_ms,
                       e->drawable, e->area.width, e->area.height, e->area.x, e->area.y);
        }
      }
      std::free(ev);
    }
    exited = waitpid(pid, nullptr, WNOHANG) == pid;
  }
  if (exited) {
    std::fputs("first_paint: the program ended before it painted\n", stderr);
    return std::nullopt;
  }
  if (paint_ms) {
    usleep(static_cast<useconds_t>(settle_ms) * 1000);
  } else {
    std::fputs("first_paint: no paint within 30 s\n", stderr);
  }
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // Reports about windows already gone, and the errors for them, are dropped here.
  while (xcb_generic_event_t* ev = xcb_poll_for_event(d.connection)) {
    std::free(ev);
  }
  if (!paint_ms) {
    return std::nullopt;
  }
  return Sample{*paint_ms, usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  int warmups = 2;
  int settle_ms = 300;
  bool verbose = false;
  int opt = 0;
  while ((opt = getopt(argc, argv, "+n:w:s:v")) != -1) {
    switch (opt) {
      case 'n':
        runs = std::max(1, std::atoi(optarg));
        break;
      case 'w':
        warmups = std::max(0, std::atoi(optarg));
        break;
      case 's':
        settle_ms = std::max(0, std::atoi(optarg));
        break;
      case 'v':
        verbose = true;
        break;
      default:
        std::fputs(
            "usage: first_paint [-v] [-n RUNS] [-w WARMUPS] [-s SETTLE_MS] -- PROGRAM [ARGS...] "
            "[-- PROGRAM [ARGS...]]...\n",
            stderr);
        return 2;
    }
  }
  // Each program's arguments end at the next "--", which becomes the end of its argv.
  std::vector<char**> programs;
  for (int i = optind; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      argv[i] = nullptr;
    } else if (i == optind || argv[i - 1] == nullptr) {
      programs.push_back(argv + i);
    }
  }
  if (programs.empty()) {
    std::fputs("first_paint: no program given\n", stderr);
    return 2;
  }
  const auto display = OpenDisplay();
  if (!display) {
    return 1;
  }
  std::vector<std::vector<double>> paint(programs.size());
  std::vector<std::vector<long>> rss(programs.size());
  for (int round = 0; round < warmups + runs; ++round) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      const auto sample = RunOnce(*display, programs[p], settle_ms, verbose);
      if (!sample) {
        return 1;
      }
      if (round >= warmups) {
        paint[p].push_back(sample->paint_ms);
        rss[p].push_back(sample->rss_kib);
      }
    }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const char* name = std::strrchr(programs[p][0], '/');
    std::printf("%s\t%.1f\t%.1f\t%.1f\t%ld\n", name != nullptr ? name + 1 : programs[p][0],
                Median(paint[p]), *std::min_element(paint[p].begin(), paint[p].end()),
                *std::max_element(paint[p].begin(), paint[p].end()), Median(rss[p]));
  }
  xcb_disconnect(display->connection);
  return 0;
}
