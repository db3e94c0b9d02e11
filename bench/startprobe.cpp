// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts two programs, the launcher and its floor, turn about under the X
// server that DISPLAY names, and measures from outside what a user feels:
// - the time from exec to the first painted frame: the first top-level window
//   the program maps, then the first damage (drawing) to it; warm, and cold
//   (a new HOME with a new font cache);
// - RSS and PSS one second after the first frame, and the context switches of
//   all its threads over the three idle seconds after that;
// - the instructions from exec to idle under callgrind: the program is ended
//   once its first frame is up and it has used no CPU time for a second.
// Runs alternate A B A B; each ratio is taken pair by pair. It prints one
// tab-separated row per figure: metric, A, B, ratio, target, met.
//
// usage: startprobe [--smoke] [--wine | --desktop] [--env NAME=VALUE]...
//                   [--scale FACTOR] PROGRAM FLOOR
// --smoke: each once, with short waits; it shows that all this still works.
// --scale: both at that display scale (QT_SCALE_FACTOR): the warm first frame
//   and the instructions only.
// --wine: PROGRAM and FLOOR are Windows programs, run by Wine in the prefix
//   that WINEPREFIX names (its wineserver already running): the warm first
//   frame, RSS and PSS only.
// --desktop: a window manager runs on the X server, and frames the programs'
//   windows; each starts as the first GTK program there: the warm first
//   frame, RSS and PSS only.
// --env: a variable more for both programs, such as the desktop's name.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

double nowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void sleepMs(double ms)
{
    const timespec pause {time_t(ms / 1e3), long(ms * 1e6) % 1000000000L};
    nanosleep(&pause, nullptr);
}

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

// The child running now, for the signal handler: nothing this probe starts
// outlives it.
volatile pid_t runningChild = 0;

void endChildAndExit(int signal)
{
    if (runningChild > 0)
        kill(runningChild, SIGKILL);
    _exit(128 + signal);
}

class Child
{
public:
    Child(const std::vector<std::string> &argv, const std::vector<std::string> &env)
    {
        std::vector<char *> args, vars;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        for (const std::string &var : env)
            vars.push_back(const_cast<char *>(var.c_str()));
        args.push_back(nullptr);
        vars.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error)
            fail("cannot start " + argv[0] + ": " + std::strerror(error));
        runningChild = pid;
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { end(SIGKILL); }

    pid_t id() const { return pid; }

    bool exited()
    {
        if (!ended && waitpid(pid, nullptr, WNOHANG) == pid)
            ended = true;
        return ended;
    }

    void end(int signal)
    {
        if (!ended) {
            kill(pid, signal);
            waitpid(pid, nullptr, 0);
            ended = true;
        }
        runningChild = 0;
    }

private:
    pid_t pid = 0;
    bool ended = false;
};

// Watches, on the X server, for the first top-level window a program maps and
// the first drawing to it.
class Watcher
{
public:
    Watcher()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            fail("cannot open the X display; DISPLAY is " + std::string(getenv("DISPLAY") ?: ""));
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_query_extension_reply_t *damage
            = xcb_get_extension_data(connection, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            connection, xcb_damage_query_version(connection, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (xcb_generic_error_t *error = xcb_request_check(connection,
                xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
            free(error);
            fail("cannot watch the X server's top-level windows");
        }
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;
    ~Watcher() { xcb_disconnect(connection); }

    // Only the program's own windows (_NET_WM_PID) count: under Wine, the
    // Wine desktop's windows come and go as a program starts, and a window
    // manager maps frames of its own.
    bool ownWindowsOnly = false;

    // GTK keeps the visuals it chose with GL on the root window, and a GTK
    // program that finds them there loads no GL: with this removed, the next
    // program to start is the first GTK program on the server.
    void forgetGtkVisuals()
    {
        const char name[] = "GDK_VISUALS";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (atom)
            xcb_delete_property(connection, root, atom->atom);
        free(atom);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // Waits for the first frame of the program started at startMs, and
    // returns when it came, in ms from the start, or nothing when it came
    // before the server watched the window (see below).
    std::optional<double> waitForFrame(Child &child, double startMs, double timeoutMs)
    {
        // Each top-level window's damage, and the sequence number of the
        // request that created it: an event made after the server handled
        // that request carries that number or a later one.
        std::map<xcb_window_t, std::pair<xcb_damage_damage_t, uint16_t>> damages;
        xcb_window_t shown = XCB_NONE;
        // A damage created on a window that is already mapped reports the
        // whole window at once, before anything is drawn: if the program mapped
        // its window before the server had created the damage, that report, the
        // first chain of damage events, is skipped. When nothing follows it
        // within quietMs, the program was quicker still, and had drawn the
        // window before that: its first frame came and went unseen.
        bool skipping = false;
        double skippedMs = -1;
        const double quietMs = 3000;
        double paintedMs = 0;
        while (paintedMs == 0) {
            if (xcb_connection_has_error(connection))
                fail("lost the connection to the X server");
            if (child.exited())
                fail("the program ended before its first frame");
            if (nowMs() - startMs > timeoutMs)
                fail("no frame within " + std::to_string(int(timeoutMs / 1000)) + " s");
            if (skippedMs >= 0 && nowMs() - startMs - skippedMs > quietMs)
                break;
            xcb_flush(connection);
            pollfd readable {xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&readable, 1, 50);
            while (paintedMs == 0) {
                xcb_generic_event_t *event = xcb_poll_for_event(connection);
                if (!event)
                    break;
                const double atMs = nowMs() - startMs;
                const int type = event->response_type & 0x7f;
                // A top-level window: made on the root, or (as Wine does) moved onto it.
                xcb_window_t topLevel = XCB_NONE;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
                    topLevel = create->parent == root ? create->window : XCB_NONE;
                    // A window manager maps the window in a frame of its own,
                    // so the map is reported to the window's own listeners.
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    if (topLevel != XCB_NONE)
                        xcb_change_window_attributes(
                            connection, topLevel, XCB_CW_EVENT_MASK, &mask);
                } else if (type == XCB_REPARENT_NOTIFY) {
                    const auto *reparent = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
                    if (reparent->parent == root && !damages.count(reparent->window))
                        topLevel = reparent->window;
                }
                if (topLevel != XCB_NONE) {
                    const xcb_damage_damage_t damage = xcb_generate_id(connection);
                    const uint16_t sequence = xcb_damage_create(
                        connection, damage, topLevel, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES)
                                                  .sequence;
                    damages[topLevel] = {damage, sequence};
                } else if (type == XCB_MAP_NOTIFY && shown == XCB_NONE) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    const auto damage = damages.find(map->window);
                    if (damage != damages.end()
                        && (!ownWindowsOnly || pidOf(map->window) == child.id())) {
                        shown = map->window;
                        skipping = int16_t(map->sequence - damage->second.second) < 0;
                    }
                } else if (type == XCB_UNMAP_NOTIFY
                    && reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == shown) {
                    // Shown and taken away before it was drawn (Wine's own
                    // windows do that as the program starts): not the program's.
                    shown = XCB_NONE;
                } else if (type == damageNotify && shown != XCB_NONE) {
                    const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                    const bool more = damage->level & 0x80; // of the same chain
                    if (damage->drawable == shown && !skipping)
                        paintedMs = atMs;
                    else if (damage->drawable == shown && !more) {
                        skipping = false;
                        skippedMs = atMs;
                    }
                }
                free(event);
            }
        }
        for (const auto &[window, damage] : damages)
            xcb_damage_destroy(connection, damage.first);
        xcb_flush(connection);
        if (paintedMs == 0)
            return std::nullopt;
        return paintedMs;
    }

private:
    pid_t pidOf(xcb_window_t window)
    {
        if (!pidAtom) {
            const char name[] = "_NET_WM_PID";
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
            pidAtom = atom ? atom->atom : XCB_NONE;
            free(atom);
        }
        pid_t pid = 0;
        xcb_get_property_reply_t *property = xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (property && xcb_get_property_value_length(property) == 4)
            pid = *static_cast<const uint32_t *>(xcb_get_property_value(property));
        free(property);
        return pid;
    }

    xcb_connection_t *connection;
    xcb_window_t root;
    xcb_atom_t pidAtom = XCB_NONE;
    int damageNotify;
};

// A home of its own for the programs, with every place Qt and fontconfig keep
// state and caches inside it. Fontconfig is given a configuration that is the
// system's but for its caches, so that a new home also means a new font cache.
class Home
{
public:
    explicit Home(const fs::path &dir)
        : dir(dir)
    {
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        std::ofstream(dir / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>\n"
               "  <dir>/usr/share/fonts</dir>\n"
               "  <dir>/usr/local/share/fonts</dir>\n"
               "  <dir prefix=\"xdg\">fonts</dir>\n"
               "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
               "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
               "</fontconfig>\n";
    }
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;
    ~Home()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // This process's environment but for the home, the caches, the desktop and Qt.
    std::vector<std::string> environment() const
    {
        std::vector<std::string> env;
        for (char **var = environ; *var; ++var) {
            const std::string entry = *var;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "HOME" && name.rfind("XDG_", 0) != 0 && name.rfind("QT_", 0) != 0
                && name.rfind("FONTCONFIG_", 0) != 0 && name != "DESKTOP_SESSION")
                env.push_back(entry);
        }
        const std::string home = dir.string();
        for (const std::string &var : {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                 "XDG_CACHE_HOME=" + home + "/.cache", "XDG_DATA_HOME=" + home + "/.local/share",
                 "XDG_RUNTIME_DIR=" + home + "/runtime", "FONTCONFIG_FILE=" + home + "/fonts.conf",
                 std::string("QT_QPA_PLATFORM=xcb")})
            env.push_back(var);
        return env;
    }

private:
    fs::path dir;
};

std::string readFile(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// A "Name:   N kB" field of a /proc file, in MiB.
double procMiB(const std::string &path, const std::string &field)
{
    std::istringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    fail("no " + field + " in " + path);
}

// Context switches so far, per thread.
std::map<std::string, long> contextSwitches(pid_t pid)
{
    std::map<std::string, long> switches;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const fs::directory_entry &task : fs::directory_iterator(tasks)) {
        std::istringstream lines(readFile((task.path() / "status").string()));
        for (std::string line; std::getline(lines, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                switches[task.path().filename()] += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return switches;
}

// User and system CPU time so far, in clock ticks.
long cpuTicks(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            ticks += std::stol(field);
    }
    return ticks;
}

struct Series
{
    std::vector<double> values;

    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    // "median (min-max)", or the value alone when there is one.
    std::string text(int decimals) const
    {
        auto number = [decimals](double value) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
            return std::string(buffer);
        };
        if (values.size() == 1)
            return number(values[0]);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return number(median()) + " (" + number(*low) + "-" + number(*high) + ")";
    }
};

struct Options
{
    int warmRuns = 41; // each
    int coldRuns = 15;
    int settleRuns = 5;
    int callgrindRuns = 3;
    double settleMs = 1000;
    double idleMs = 3000;
    int quietSamples = 10; // of 100 ms without CPU time: gone idle under callgrind
    bool wine = false;
    bool desktop = false;
    std::vector<std::string> env;
    std::string scale; // QT_SCALE_FACTOR for both programs, when given
};

class Probe
{
public:
    Probe(const Options &options, const std::vector<std::string> &programs, const fs::path &work)
        : options(options)
        , programs(programs)
        , work(work)
        , warmHome(work / "warm")
    {
        watcher.ownWindowsOnly = options.wine || options.desktop;
    }

    void run()
    {
        // The warm home's caches are filled by a first start of each.
        for (const std::string &program : programs)
            measureFrame(program, warmHome);

        const std::string under = options.wine ? "under Wine: "
            : options.scale.empty()            ? ""
                                               : "at QT_SCALE_FACTOR=" + options.scale + ": ";
        pairs(under + "first frame, warm (ms)", options.warmRuns, 1,
            [&](const std::string &program) { return measureFrame(program, warmHome); })
            .print(1.05);
        // At a display scale: what the start costs there, where the launcher
        // decodes a larger picture and the floor enlarges its own.
        if (!options.scale.empty()) {
            pairs(under + "instructions, exec to idle (M)", options.callgrindRuns, 1,
                [&](const std::string &program) { return instructions(program) / 1e6; })
                .print(1.05);
            return;
        }
        char settled[48];
        std::snprintf(
            settled, sizeof settled, "%g s after the first frame (MiB)", options.settleMs / 1000);
        if (options.wine || options.desktop) {
            Row rss {under + "RSS " + settled, {}, {}, 1};
            Row pss {under + "PSS " + settled, {}, {}, 1};
            Series ignored;
            for (int i = 0; i < options.settleRuns; ++i) {
                settleDown();
                settle(programs[0], rss.a, pss.a, ignored);
                settleDown();
                settle(programs[1], rss.b, pss.b, ignored);
            }
            rss.print(1.05);
            pss.print(1.05);
            return;
        }
        pairs("first frame, cold (ms)", options.coldRuns, 1, [&](const std::string &program) {
            return retried(program, [&] {
                const Home cold(work / ("cold-" + std::to_string(++coldHomes)));
                return startOnce(program, cold);
            });
        }).print(1.05);

        Row rss {std::string("RSS ") + settled, {}, {}, 1};
        Row pss {std::string("PSS ") + settled, {}, {}, 1};
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%g s", options.idleMs / 1000);
        Row switches {std::string("context switches over ") + seconds + " idle", {}, {}, 0};
        for (int i = 0; i < options.settleRuns; ++i) {
            settleDown();
            settle(programs[0], rss.a, pss.a, switches.a);
            settleDown();
            settle(programs[1], rss.b, pss.b, switches.b);
        }
        rss.print(1.05);
        pss.print(1.05);
        switches.printAtMost(0);

        pairs("instructions, exec to idle (M)", options.callgrindRuns, 1,
            [&](const std::string &program) { return instructions(program) / 1e6; })
            .print(1.05);
    }

private:
    struct Row
    {
        std::string metric;
        Series a, b;
        int decimals;

        void print(double targetRatio) const
        {
            Series ratios;
            for (size_t i = 0; i < a.values.size(); ++i)
                ratios.values.push_back(a.values[i] / b.values[i]);
            char target[32];
            std::snprintf(target, sizeof target, "<= %.2fx", targetRatio);
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", metric.c_str(), a.text(decimals).c_str(),
                b.text(decimals).c_str(), ratios.text(2).c_str(), target,
                ratios.median() <= targetRatio ? "yes" : "no");
            std::fflush(stdout);
        }

        void printAtMost(double limit) const
        {
            std::printf("%s\t%s\t%s\t-\t<= %g\t%s\n", metric.c_str(), a.text(decimals).c_str(),
                b.text(decimals).c_str(), limit, a.median() <= limit ? "yes" : "no");
            std::fflush(stdout);
        }
    };

    // Runs the measurement for A and B in turn, `runs` times.
    Row pairs(const std::string &metric, int runs, int decimals,
        const std::function<double(const std::string &)> &measure)
    {
        Row row {metric, {}, {}, decimals};
        for (int i = 0; i < runs; ++i) {
            settleDown();
            row.a.values.push_back(measure(programs[0]));
            settleDown();
            row.b.values.push_back(measure(programs[1]));
        }
        return row;
    }

    // Lets the last run's ending, in the X server and the kernel, pass
    // before the next start.
    static void settleDown() { sleepMs(100); }

    // What starts the program, in the environment it gets.
    std::vector<std::string> command(const std::string &program) const
    {
        if (options.wine)
            return {"wine", program};
        return {program};
    }

    std::vector<std::string> environment(const Home &home) const
    {
        if (!options.wine) {
            std::vector<std::string> env = home.environment();
            env.insert(env.end(), options.env.begin(), options.env.end());
            if (!options.scale.empty())
                env.push_back("QT_SCALE_FACTOR=" + options.scale);
            return env;
        }
        // Wine hands the environment on to the Windows program, where Qt must
        // not find the machine's own platform or settings.
        std::vector<std::string> env;
        for (char **var = environ; *var; ++var) {
            const std::string entry = *var;
            if (entry.rfind("QT_", 0) != 0 && entry.rfind("WINEDEBUG=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("WINEDEBUG=-all");
        return env;
    }

    double measureFrame(const std::string &program, const Home &home)
    {
        return retried(program, [&] { return startOnce(program, home); });
    }

    // A start whose first frame went unseen gives no figure: it is made
    // again, afresh, up to five times.
    static double retried(
        const std::string &program, const std::function<std::optional<double>()> &start)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (const std::optional<double> paintedMs = start())
                return *paintedMs;
            settleDown();
        }
        fail(program + " drew its first frame unseen in five starts");
    }

    std::optional<double> startOnce(const std::string &program, const Home &home)
    {
        if (options.desktop)
            watcher.forgetGtkVisuals();
        const double startMs = nowMs();
        Child child(command(program), environment(home));
        const std::optional<double> paintedMs = watcher.waitForFrame(child, startMs, 20000);
        child.end(SIGTERM);
        return paintedMs;
    }

    void settle(const std::string &program, Series &rss, Series &pss, Series &switches)
    {
        if (options.desktop)
            watcher.forgetGtkVisuals();
        const double startMs = nowMs();
        Child child(command(program), environment(warmHome));
        // Drawn unseen: drawn by now, in any case.
        const double paintedMs
            = watcher.waitForFrame(child, startMs, 20000).value_or(nowMs() - startMs);
        sleepMs(startMs + paintedMs + options.settleMs - nowMs());
        const std::string rollup = "/proc/" + std::to_string(child.id()) + "/smaps_rollup";
        rss.values.push_back(procMiB(rollup, "Rss"));
        pss.values.push_back(procMiB(rollup, "Pss"));
        const std::map<std::string, long> before = contextSwitches(child.id());
        sleepMs(options.idleMs);
        long count = 0;
        for (const auto &[thread, now] : contextSwitches(child.id())) {
            const auto earlier = before.find(thread);
            count += now - (earlier == before.end() ? 0 : earlier->second);
        }
        switches.values.push_back(count);
        if (child.exited())
            fail(program + " ended while idle");
        child.end(SIGTERM);
    }

    double instructions(const std::string &program)
    {
        const std::string out = (work / "callgrind.out").string();
        fs::remove(out);
        const double startMs = nowMs();
        Child child({"valgrind", "--tool=callgrind", "-q", "--callgrind-out-file=" + out, program},
            environment(warmHome));
        watcher.waitForFrame(child, startMs, 120000);
        // Idle: no CPU time used over the last samples, taken every 100 ms.
        long ticks = cpuTicks(child.id());
        for (int quiet = 0; quiet < options.quietSamples;) {
            sleepMs(100);
            const long now = cpuTicks(child.id());
            quiet = now == ticks ? quiet + 1 : 0;
            ticks = now;
            if (nowMs() - startMs > 180000)
                fail(program + " did not go idle under callgrind");
        }
        child.end(SIGTERM); // callgrind writes its counts as the program ends
        std::istringstream lines(readFile(out));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("totals:", 0) == 0)
                return std::stod(line.substr(7));
        }
        fail("callgrind wrote no totals for " + program);
    }

    Options options;
    std::vector<std::string> programs;
    fs::path work;
    Home warmHome;
    Watcher watcher;
    int coldHomes = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            options = {
                1, 1, 1, 1, 200, 500, 3, options.wine, options.desktop, options.env, options.scale};
        else if (std::strcmp(argv[i], "--wine") == 0)
            options.wine = true;
        else if (std::strcmp(argv[i], "--desktop") == 0)
            options.desktop = true;
        else if (std::strcmp(argv[i], "--env") == 0 && i + 1 < argc)
            options.env.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            options.scale = argv[++i];
        else
            programs.push_back(fs::absolute(argv[i]).string());
    }
    // A start under Wine takes a second or more: fewer pairs give as steady a median.
    if (options.wine)
        options.warmRuns = std::min(options.warmRuns, 15);
    if (programs.size() != 2) {
        std::fprintf(stderr,
            "usage: startprobe [--smoke] [--wine | --desktop] [--env NAME=VALUE]... [--scale "
            "FACTOR] PROGRAM FLOOR\n");
        return 2;
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(signal, endChildAndExit);

    std::string pattern = std::string(getenv("TMPDIR") ?: "/tmp") + "/startprobe-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("startprobe");
        return 1;
    }
    int status = 0;
    try {
        Probe(options, programs, pattern).run();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startprobe: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return status;
}
