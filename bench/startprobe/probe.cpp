// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <sys/types.h>

#include "child.h"
#include "watcher.h"

// Compares two programs, A and B, by starting them in turn and printing one row of figures per
// metric. runProbe builds a Probe, whose run() picks the metrics by option. A measurement makes a
// Child with an environment, lets the one shared Watcher wait for its first frame, reads /proc or
// callgrind's output where needed, and ends the child before the next start. The numbers gather in
// a Row as two Series, which give medians, ranges and the verdict. A failure is thrown and stops
// the whole run.
extern char **environ;

namespace fs = std::filesystem;

namespace {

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
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program starts. The xdg prefixes resolve through the variables that environment()
        // sets, which puts the font cache at .cache/fontconfig in this home.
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
        // What is dropped here is either set anew below or left unset: a QT_SCALE_FACTOR from the
        // caller's shell would otherwise change what is measured. rfind(prefix, 0) matches only at
        // the start of the name.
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
    // A file that cannot be opened gives an empty string, not an error; procMiB then reports the
    // field as missing.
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
        // The colon keeps Pss from matching Pss_Anon. stod skips the blanks and stops at the unit:
        // "Rss:   51200 kB" gives 51200 / 1024 = 50.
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
            // Matches both the voluntary and the nonvoluntary line, so 120 and 5 add up to 125 for
            // that thread.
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
    // The program name, field 2, stands in parentheses and may itself hold spaces or a ')', so
    // counting starts after the last one, at field 3. Fields 14 and 15 are user and system time.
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
        // Sorts a copy: values must stay in run order, since print() pairs A and B by index. Needs
        // at least one value. 4, 1, 3 gives 3; 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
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

// The warm home lives as long as this object, so its caches carry over from one start to the next.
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

    // The warm first frame comes first in every mode. With a scale, the instructions follow and it
    // returns; under Wine or on a desktop, RSS and PSS follow and it returns; otherwise the
    // remaining metrics are all taken.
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
                // Made inside the retried step, under a new number: a second attempt in the same
                // home would find the caches the first one filled. The home is removed on return,
                // after startOnce has ended the child.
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
        // Only A is held to the limit of 0, by its median: 0, 0, 4 still passes. B is printed for
        // comparison.
        switches.printAtMost(0);

        pairs("instructions, exec to idle (M)", options.callgrindRuns, 1,
            [&](const std::string &program) { return instructions(program) / 1e6; })
            .print(1.05);
    }

private:
    // a.values[i] and b.values[i] come from the same pair of runs, so both series must be equally
    // long.
    struct Row
    {
        std::string metric;
        Series a, b;
        int decimals;

        void print(double targetRatio) const
        {
            // A ratio per pair cancels slow drift of the machine, which touches both neighbours
            // alike. The verdict uses the unrounded median: 1.051 prints as 1.05 yet gives "no"
            // against 1.05.
            Series ratios;
            for (size_t i = 0; i < a.values.size(); ++i)
                ratios.values.push_back(a.values[i] / b.values[i]);
            char target[32];
            std::snprintf(target, sizeof target, "<= %.2fx", targetRatio);
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", metric.c_str(), a.text(decimals).c_str(),
                b.text(decimals).c_str(), ratios.text(2).c_str(), target,
                ratios.median() <= targetRatio ? "yes" : "no");
            // Keeps the row if a signal comes later: endChildAndExit leaves through _exit, which
            // would drop buffered output.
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
        // The home is used only outside Wine. The --env values are added after the filter in
        // Home::environment(), so a QT_ variable given there does reach the program.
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
        // The loop dropped any inherited WINEDEBUG, so this is its sole value; it silences Wine's
        // debug messages.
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
        // Only an empty result is tried again; an exception, such as a failed spawn, passes
        // straight out.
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
        // The clock starts before the spawn, so the figure includes process creation, but not the
        // call above.
        const double startMs = nowMs();
        Child child(command(program), environment(home));
        const std::optional<double> paintedMs = watcher.waitForFrame(child, startMs, 20000);
        // Waits until the program is gone, so that two starts never overlap. Child's destructor
        // then has nothing left to do; it acts if an exception skips this line.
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
        // Counts from the frame, not from now: a start at 1000, a frame after 80, settleMs 1000
        // and a clock at 1090 leave 990 ms. A negative rest means no wait.
        sleepMs(startMs + paintedMs + options.settleMs - nowMs());
        const std::string rollup = "/proc/" + std::to_string(child.id()) + "/smaps_rollup";
        rss.values.push_back(procMiB(rollup, "Rss"));
        pss.values.push_back(procMiB(rollup, "Pss"));
        const std::map<std::string, long> before = contextSwitches(child.id());
        sleepMs(options.idleMs);
        long count = 0;
        // Threads are matched by id. With 10: 50 and 11: 20 before, and 10: 53 and 12: 4 now, the
        // count is 3 + 4 = 7: a new thread counts in full, an ended one drops out.
        for (const auto &[thread, now] : contextSwitches(child.id())) {
            const auto earlier = before.find(thread);
            count += now - (earlier == before.end() ? 0 : earlier->second);
        }
        switches.values.push_back(count);
        // Has to come before end(), which would hide an early exit. The values already stored do
        // not matter then, since the exception keeps their row from being printed.
        if (child.exited())
            fail(program + " ended while idle");
        child.end(SIGTERM);
    }

    double instructions(const std::string &program)
    {
        const std::string out = (work / "callgrind.out").string();
        // A file left by the previous run would otherwise pass for this one's result if callgrind
        // wrote none.
        fs::remove(out);
        const double startMs = nowMs();
        Child child({"valgrind", "--tool=callgrind", "-q", "--callgrind-out-file=" + out, program},
            environment(warmHome));
        // The result is not needed: after an unseen frame, the idle test below still decides when
        // to stop.
        watcher.waitForFrame(child, startMs, 120000);
        // Idle: no CPU time used over the last samples, taken every 100 ms.
        long ticks = cpuTicks(child.id());
        // Any change in the tick count starts the tally over. With quietSamples 3 and a first
        // reading of 50, samples 52, 52, 52, 52 give quiet 0, 1, 2, 3 and the loop ends. The 180 s
        // limit runs from the start, not from the frame.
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
            // "totals: 250000000" gives 2.5e8, which run() divides by 1e6 and prints as 250.0.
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
    // Counts attempts, not runs, so that no two cold homes share a directory.
    int coldHomes = 0;
};

} // namespace

void runProbe(
    const Options &options, const std::vector<std::string> &programs, const fs::path &work)
{
    // The Probe is a temporary: its warm home is removed before this returns, or while an
    // exception passes through to main.
    Probe(options, programs, work).run();
}
