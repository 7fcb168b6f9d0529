// Benchmarks of the running program, started as a user would start it.
//   startup [runs]          (f) from process start to the main window shown
//                           (the program's status line, printed right after
//                           the show), less the start-up window's 3 seconds;
//                           resident memory a second later.
//   sound [presses] [opts]  (b) what a listener hears: under X (DISPLAY) with
//                           the built-in synthesizer playing into the sound
//                           server's default sink, G pressed with XTest and
//                           held 100 ms every 0.5-0.7 s; the sink's monitor
//                           recorded (parecord): latency from the press to the
//                           onset, gaps inside the held note, the buffer the
//                           program reported. --piano: one piano voice (preset
//                           F1); --busy: one busy process per core; --vmpk:
//                           VMPK on its own FluidSynth at its default settings
//                           instead of this program; --recovery: the recovery
//                           case of the rounds below.
//   rounds [presses] [opts] (b) --rounds N rounds (3) of one piano voice idle,
//                           this program and VMPK one after the other (and an
//                           earlier build, $DZQ_BENCH_BEFORE), then the
//                           recovery case: presses for 10 s idle, 20 s with
//                           one busy process per core, 30 s idle again; a
//                           table of the rounds.
//   dense [seconds] [opts]  (b) the densest accompaniment played in real time
//                           by this build's synthesizer; gaps in the music.
//   header                  the table's title and columns.
// The program is the one built beside this benchmark, or $DZQ_PROGRAM.
#include "BenchSupport.h"

#include "Accompaniment.h"
#include "keyboard/core/SettingsFile.h"
#include "midi/MidiDevice.h"
#include "midi/devices/SynthDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

extern char **environ;

using namespace dzq;
using namespace dzq::bench;

namespace {

constexpr int kStartWindowMs = 3000;
constexpr int kRate = 44100;

std::string program()
{
    const char *p = std::getenv("DZQ_PROGRAM");
    return p ? p : DZQ_PROGRAM;
}

// A child process whose standard error (or output) is read line by line.
class Child {
public:
    Child() = default; // reads whatever fd is set to
    Child(const std::vector<std::string> &args, bool readStdout = false)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], readStdout ? 1 : 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        started = Clock::now();
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fd = fds[0];
    }
    ~Child() { stop(); }
    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
                usleep(20000);
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            pid = -1;
        }
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    // The next line, or false at the end of the stream.
    bool readLine(std::string &line)
    {
        line.clear();
        char c;
        while (read(fd, &c, 1) == 1) {
            if (c == '\n')
                return true;
            line += c;
        }
        return !line.empty();
    }
    // Reads lines until one contains text; the time it arrived.
    bool waitFor(const char *text, Clock::time_point &at, std::string *seen = nullptr)
    {
        std::string line;
        while (readLine(line)) {
            if (seen)
                *seen += line + "\n";
            if (line.find(text) != std::string::npos) {
                at = Clock::now();
                return true;
            }
        }
        return false;
    }
    long residentKb() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string key;
        long kb = 0;
        while (status >> key)
            if (key == "VmRSS:") {
                status >> kb;
                return kb;
            }
        return 0;
    }
    pid_t pid = -1;
    int fd = -1;
    Clock::time_point started;
};

// The status line the program prints once its main window is shown.
constexpr const char *kShownLine = "内置合成器";

int startupBench(int runs)
{
    title("(f) start-up", "process start -> main window shown, less the start-up window's 3 s; resident memory");
    std::printf("program: %s; QT_QPA_PLATFORM=%s\n", program().c_str(),
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "(default)" : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    QTemporaryDir data;
    std::vector<double> beyond;
    std::vector<double> rss;
    for (int run = 0; run < runs; ++run) {
        Child child({program(), "--data-dir", data.path().toStdString()});
        Clock::time_point shown;
        std::string output;
        if (!child.waitFor(kShownLine, shown, &output)) {
            std::printf("run %d: the main window was never shown; the program said:\n%s\n", run + 1, output.c_str());
            return 1;
        }
        usleep(1000 * 1000);
        const double kb = double(child.residentKb());
        const double ms = bench::ms(shown - child.started) - kStartWindowMs;
        std::printf("run %d%s: %.1f ms beyond the start-up window, %.1f MB resident\n", run + 1,
                    run == 0 ? " (new data folder)" : "", ms, kb / 1024);
        beyond.push_back(ms);
        rss.push_back(kb / 1024);
        child.stop();
    }
    std::printf("%-40s %10s %10s\n", "", "p50", "max");
    std::printf("%-40s %10.1f %10.1f\n", "beyond the start-up window, ms", median(beyond), maxOf(beyond));
    std::printf("%-40s %10.1f %10.1f\n", "resident memory, MB", median(rss), maxOf(rss));
    std::printf("target <= 300 ms: %s\n", verdict(median(beyond) <= 300));
    std::fflush(stdout);
    return 0;
}

// Records the sink's monitor through parecord (about a millisecond per read)
// and keeps, for every read, how many frames had arrived and when.
class MonitorRecorder {
public:
    bool start()
    {
        child_ = std::make_unique<Child>(std::vector<std::string>{"parecord", "--raw", "--format=float32le",
                                                                  "--channels=1", "--rate=44100",
                                                                  "--latency-msec=1", "-d", monitorName()},
                                         true);
        if (child_->pid <= 0)
            return false;
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        if (child_)
            child_->stop();
        if (thread_.joinable())
            thread_.join();
    }
    int64_t frames() const { return frames_.load(); }
    std::vector<float> samples() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_;
    }
    // The first frame of the read that came at or after steady time t (ns):
    // nothing before it can be the answer to something done at t.
    int64_t firstFrameReadAfter(double t) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = std::lower_bound(reads_.begin(), reads_.end(), t,
                                         [](const std::pair<int64_t, double> &r, double v) { return r.second < v; });
        if (it == reads_.end())
            return -1;
        return it == reads_.begin() ? 0 : std::prev(it)->first;
    }
    // When frame `frame` could first be read: the arrival of the read that
    // brought it (steady ns), or 0.
    double arrivalOf(int64_t frame) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = std::upper_bound(reads_.begin(), reads_.end(), frame,
                                         [](int64_t f, const std::pair<int64_t, double> &r) { return f < r.first; });
        return it == reads_.end() ? 0 : it->second;
    }

private:
    static std::string monitorName()
    {
        const char *sink = std::getenv("DZQ_BENCH_SINK");
        return std::string(sink ? sink : "vsink") + ".monitor";
    }
    void run()
    {
        std::vector<float> buf(4096);
        size_t pending = 0; // bytes of a partial float
        char *raw = reinterpret_cast<char *>(buf.data());
        for (;;) {
            const ssize_t n = read(child_->fd, raw + pending, buf.size() * sizeof(float) - pending);
            if (n <= 0)
                break;
            const double now = double(Clock::now().time_since_epoch().count());
            pending += size_t(n);
            const size_t count = pending / sizeof(float);
            std::lock_guard<std::mutex> lock(mutex_);
            samples_.insert(samples_.end(), buf.begin(), buf.begin() + long(count));
            frames_ = int64_t(samples_.size());
            reads_.emplace_back(frames_.load(), now);
            const size_t rest = pending - count * sizeof(float);
            std::memmove(raw, raw + count * sizeof(float), rest);
            pending = rest;
        }
    }
    std::unique_ptr<Child> child_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<std::pair<int64_t, double>> reads_; // frames read so far, arrival
    std::atomic<int64_t> frames_{0};
};

// The default sink's own latency as the server reports it.
std::string sinkLatencyText()
{
    Child pactl({"pactl", "list", "sinks"}, true);
    std::string line, name, found;
    while (pactl.readLine(line)) {
        if (line.find("Name:") != std::string::npos)
            name = line.substr(line.find(':') + 2);
        if (line.find("Latency:") != std::string::npos && found.empty())
            found = name + ", " + line.substr(line.find(':') + 2);
    }
    return found.empty() ? "unknown" : found;
}

// XTest through the runtime library (only its one function is needed).
using FakeKeyEvent = int (*)(Display *, unsigned int, Bool, unsigned long);

Window findWindow(Display *display, Window root, const char *title)
{
    Window parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XTextProperty prop;
        if (XGetWMName(display, children[i], &prop) && prop.value) {
            char **list = nullptr;
            int n = 0;
            if (Xutf8TextPropertyToTextList(display, &prop, &list, &n) >= Success && n > 0 &&
                std::strcmp(list[0], title) == 0) {
                XWindowAttributes attrs;
                if (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable)
                    found = children[i];
            }
            if (list)
                XFreeStringList(list);
            XFree(prop.value);
        }
        if (!found)
            found = findWindow(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

// One busy process per core at normal priority, while started.
class BusyCores {
public:
    explicit BusyCores(bool on)
    {
        if (on)
            start();
    }
    ~BusyCores() { stop(); }
    void start()
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    void stop()
    {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pids_.clear();
    }

private:
    std::vector<pid_t> pids_;
};

// The buffer sizes a program reported on standard error, with their times
// (steady ns).
class ProgramLog {
public:
    void read(Child &app)
    {
        std::string line;
        while (app.readLine(line))
            take(line);
    }
    void take(const std::string &line)
    {
        const auto at = line.find("缓冲 ");
        if (line.find("音频输出：缓冲") == std::string::npos || at == std::string::npos)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        sizes_.emplace_back(double(Clock::now().time_since_epoch().count()),
                            std::atoi(line.c_str() + at + std::strlen("缓冲 ")));
    }
    std::vector<std::pair<double, int>> sizes() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return sizes_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<double, int>> sizes_;
};

// Runs of near silence (exact zeros or below -90 dBFS) at least 1 ms long in
// audio[from, to): the gaps a listener hears inside a sounding note.
struct Gaps {
    int runs = 0;
    double ms = 0;
};
constexpr float kSilent = 3.1623e-5f; // -90 dBFS
Gaps gapsIn(const std::vector<float> &audio, int64_t from, int64_t to)
{
    Gaps g;
    int64_t run = 0;
    const auto end = [&] {
        if (run >= kRate / 1000) {
            ++g.runs;
            g.ms += run * 1000.0 / kRate;
        }
        run = 0;
    };
    for (int64_t i = std::max<int64_t>(0, from); i < std::min<int64_t>(to, int64_t(audio.size())); ++i) {
        if (std::abs(audio[size_t(i)]) < kSilent)
            ++run;
        else
            end();
    }
    end();
    return g;
}

// The settings file of the data folder: a note ends when its key goes up, and
// with `piano` the preset of F1 is one acoustic piano voice.
void writeSettings(const QString &dir, bool piano)
{
    QStringList lines = formatSettings(defaultSettings());
    lines[52] = formatNumberLine(1);
    if (piano) {
        lines[0] = formatNumberLine(1);
        lines[1] = formatNumberLine(0);
        lines[2] = formatNumberLine(0);
    }
    QFile f(settingsFilePath(dir + QLatin1Char('/')));
    if (f.open(QIODevice::WriteOnly))
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

// The recovery case: presses idle, then with every core busy, then idle again.
constexpr double kBeforeBurstS = 10, kBurstS = 20, kAfterBurstS = 30;

struct SoundCase {
    std::string label;
    std::string program; // empty: this build's program
    bool piano = false;
    bool busy = false;
    bool vmpk = false;
    bool recovery = false;
    int presses = 100;
    std::vector<std::string> extra; // program options
};

// One press as heard; `at` in seconds from the first press.
struct Press {
    double at = 0;
    double down = 0, up = 0; // steady ns of the key's press and release
    double latency = -1; // ms; negative: no onset found
    int runs = 0;        // gaps while the key was held
};

struct SoundResult {
    bool ran = false;
    std::vector<Press> presses;
    std::vector<std::pair<double, int>> sizes; // buffer reported, s from the first press

    // The presses from..to seconds after the first.
    std::vector<Press> between(double from, double to) const
    {
        std::vector<Press> kept;
        for (const Press &p : presses)
            if (p.at >= from && p.at < to)
                kept.push_back(p);
        return kept;
    }
    int bufferAt(double t) const
    {
        int frames = 0;
        for (const auto &[at, size] : sizes)
            if (at <= t)
                frames = size;
        return frames;
    }
};

constexpr double kAll = 1e9;

std::vector<double> latencies(const std::vector<Press> &presses)
{
    std::vector<double> v;
    for (const Press &p : presses)
        if (p.latency >= 0)
            v.push_back(p.latency);
    return v;
}

int gapped(const std::vector<Press> &presses)
{
    return int(std::count_if(presses.begin(), presses.end(), [](const Press &p) { return p.runs > 0; }));
}

void printHeader()
{
    std::printf("%-52s %6s %7s %7s %7s %7s %9s %9s %9s\n", "case", "onsets", "p50 ms", "p90 ms", "p99 ms", "max ms",
                "gapped", "gap runs", "buffer");
}

std::string bufferText(int frames)
{
    char text[32] = "-";
    if (frames > 0)
        std::snprintf(text, sizeof text, "%.1f ms", frames * 1000.0 / kRate);
    return text;
}

void printRow(const std::string &label, const std::vector<Press> &presses, int buffer)
{
    const std::vector<double> v = latencies(presses);
    int runs = 0;
    for (const Press &p : presses)
        runs += p.runs;
    std::printf("%-52s %6zu %7.1f %7.1f %7.1f %7.1f %5d/%-3d %9d %9s\n", label.c_str(), v.size(), median(v),
                percentile(v, 90), percentile(v, 99), maxOf(v), gapped(presses), int(presses.size()), runs,
                bufferText(buffer).c_str());
    std::fflush(stdout);
}

SoundResult playSound(const SoundCase &c)
{
    SoundResult result;
    Display *display = XOpenDisplay(nullptr);
    void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
    auto fakeKey = xtst ? reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
    if (!display || !fakeKey) {
        std::printf("%-52s skipped: %s\n", c.label.c_str(), !display ? "no X display (run under Xvfb)" : "libXtst.so.6 is missing");
        return result;
    }
    QTemporaryDir data;
    std::vector<std::string> args;
    const char *title = "电子琴";
    const QByteArray oldHome = qgetenv("HOME");
    if (c.vmpk) {
        // Its own FluidSynth output at its default settings, the program's
        // default soundfont; settings in a home of its own.
        QDir(data.path()).mkpath(QStringLiteral(".config/vmpk.sourceforge.net"));
        QFile conf(data.filePath(QStringLiteral(".config/vmpk.sourceforge.net/VMPK.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[Connections]\nInEnabled=false\nOutputDriver=FluidSynth\n");
        conf.close();
        qputenv("HOME", data.path().toUtf8());
        args = {"vmpk"};
        title = "Virtual MIDI Piano Keyboard";
    } else {
        writeSettings(data.path(), c.piano);
        // Its own choice of output, as a user gets it: PipeWire's own stream
        // on PipeWire, PulseAudio on PulseAudio.
        args = {c.program.empty() ? program() : c.program, "--data-dir", data.path().toStdString()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
    }
    BusyCores busy(c.busy && !c.recovery);
    MonitorRecorder recorder;
    if (!recorder.start()) {
        std::printf("%-52s skipped: parecord cannot be started\n", c.label.c_str());
        XCloseDisplay(display);
        return result;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    Child app(args);
    if (c.vmpk)
        qputenv("HOME", oldHome);
    ProgramLog log;
    Window window = 0;
    std::thread drain;
    if (!c.vmpk) {
        Clock::time_point shown;
        std::string output;
        if (!app.waitFor(kShownLine, shown, &output)) {
            std::printf("%-52s skipped: the program did not start:\n%s\n", c.label.c_str(), output.c_str());
            recorder.stop();
            XCloseDisplay(display);
            return result;
        }
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            log.take(line);
    }
    drain = std::thread([&] { log.read(app); });
    for (int i = 0; i < 100 && !window; ++i) {
        usleep(100 * 1000);
        window = findWindow(display, DefaultRootWindow(display), title);
    }
    auto finish = [&] {
        app.stop();
        drain.join();
        recorder.stop();
        busy.stop();
        XCloseDisplay(display);
    };
    if (!window) {
        std::printf("%-52s skipped: the window is not found on the display\n", c.label.c_str());
        finish();
        return result;
    }
    usleep(1500 * 1000);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    usleep(500 * 1000);
    auto key = [&](KeySym sym, bool down) {
        fakeKey(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
        XFlush(display);
        return double(Clock::now().time_since_epoch().count());
    };
    if (c.piano && !c.vmpk) {
        key(XK_F1, true);
        usleep(50 * 1000);
        key(XK_F1, false);
        usleep(300 * 1000);
    }

    // G held for 100 ms, every 0.5 to 0.7 s; in the recovery case for its
    // whole length, every core busy from kBeforeBurstS for kBurstS.
    std::vector<std::pair<double, double>> pressed; // down, up (steady ns)
    srand(17);
    double first = 0;
    bool burst = false;
    for (int i = 0;; ++i) {
        const double since = pressed.empty() ? 0 : (double(Clock::now().time_since_epoch().count()) - first) / 1e9;
        if (c.recovery ? since >= kBeforeBurstS + kBurstS + kAfterBurstS : i >= c.presses)
            break;
        if (c.recovery && !burst && since >= kBeforeBurstS && since < kBeforeBurstS + kBurstS) {
            burst = true;
            busy.start();
        } else if (burst && since >= kBeforeBurstS + kBurstS) {
            burst = false;
            busy.stop();
        }
        const double down = key(XK_g, true);
        usleep(100 * 1000);
        const double up = key(XK_g, false);
        if (pressed.empty())
            first = down;
        pressed.emplace_back(down, up);
        usleep(useconds_t(400 + rand() % 200) * 1000);
    }
    usleep(300 * 1000);
    finish();

    const std::vector<float> audio = recorder.samples();
    for (const auto &[down, up] : pressed) {
        Press p;
        p.at = (down - first) / 1e9;
        p.down = down;
        p.up = up;
        const int64_t from = recorder.firstFrameReadAfter(down);
        if (from < kRate / 10 || from + kRate / 2 >= int64_t(audio.size())) {
            result.presses.push_back(p);
            continue;
        }
        float floor = 0;
        for (int64_t i = from - kRate / 20; i < from; ++i)
            floor = std::max(floor, std::abs(audio[size_t(i)]));
        // The onset: the first sample 50 dB below full scale, or twice what
        // was sounding before the press (a release tail).
        const float threshold = std::max(2 * floor, 3.1623e-3f);
        int64_t onset = -1;
        for (int64_t i = from; i < from + kRate / 2 && onset < 0; ++i)
            if (std::abs(audio[size_t(i)]) > threshold)
                onset = i;
        const double arrived = onset >= 0 ? recorder.arrivalOf(onset) : 0;
        if (onset >= 0 && arrived > 0) {
            p.latency = (arrived - down) / 1e6;
            // Between the onset and the release as heard: as long as the key was held.
            p.runs = gapsIn(audio, onset, onset + int64_t((up - down) / 1e9 * kRate)).runs;
        }
        result.presses.push_back(p);
    }
    for (const auto &[at, frames] : log.sizes())
        result.sizes.emplace_back((at - first) / 1e9, frames);
    result.ran = true;
    return result;
}

// One case's row; the recovery case's rows by phase.
SoundResult soundCase(const SoundCase &c)
{
    const SoundResult r = playSound(c);
    if (!r.ran)
        return r;
    if (!c.recovery) {
        printRow(c.label, r.presses, r.bufferAt(kAll));
        return r;
    }
    const double burstEnd = kBeforeBurstS + kBurstS;
    printRow(c.label + ", idle before", r.between(0, kBeforeBurstS), r.bufferAt(kBeforeBurstS));
    printRow(c.label + ", every core busy", r.between(kBeforeBurstS, burstEnd), r.bufferAt(burstEnd));
    printRow(c.label + ", 30 s after", r.between(burstEnd, kAll), r.bufferAt(kAll));
    std::printf("%-52s   p50 of the 30 s after, by tens of seconds:", "");
    for (double from = burstEnd; from < burstEnd + kAfterBurstS; from += 10)
        std::printf(" %.1f", median(latencies(r.between(from, from + 10))));
    std::printf(" ms\n");
    std::fflush(stdout);
    return r;
}

// How often the whole machine held up a thread that only sleeps 1 ms at a
// time, at the highest priority it may have, for more than kStallMs: what no
// program's output avoids with a smaller buffer (a virtual machine's host
// holding its processors, say). Every hold longer than kNoticedMs is kept
// with its time, so that a gapped press can be told apart from one whose
// gap the machine made.
class StallWatch {
public:
    static constexpr double kStallMs = 35;
    static constexpr double kNoticedMs = 3;
    StallWatch()
        : thread_([this] {
              sched_param param{};
              param.sched_priority = 80;
              pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
              while (!done_) {
                  const auto due = Clock::now() + std::chrono::milliseconds(1);
                  std::this_thread::sleep_until(due);
                  const auto woke = Clock::now();
                  const double late = bench::ms(woke - due);
                  stalls_ += late > kStallMs;
                  if (late > kNoticedMs) {
                      const std::lock_guard<std::mutex> lock(mutex_);
                      holds_.emplace_back(double(due.time_since_epoch().count()), double(woke.time_since_epoch().count()));
                  }
              }
          })
    {
    }
    ~StallWatch() { stop(); }
    // Stalls a minute until now.
    double stop()
    {
        if (thread_.joinable()) {
            done_ = true;
            thread_.join();
            perMinute_ = stalls_ * 60e3 / bench::ms(Clock::now() - started_);
        }
        return perMinute_;
    }
    // Whether the machine held up the watch between from and to (steady ns).
    bool heldBetween(double from, double to) const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(holds_.begin(), holds_.end(),
                           [&](const std::pair<double, double> &h) { return h.second >= from && h.first <= to; });
    }
    // The gapped presses during which the machine held nothing up: a hold
    // from the press until a little after the release as heard.
    int gappedWithoutHold(const std::vector<Press> &presses) const
    {
        return int(std::count_if(presses.begin(), presses.end(), [&](const Press &p) {
            return p.runs > 0 && !heldBetween(p.down - 20e6, p.up + std::max(0.0, p.latency) * 1e6 + 50e6);
        }));
    }

private:
    Clock::time_point started_ = Clock::now();
    std::atomic<bool> done_{false};
    std::atomic<int> stalls_{0};
    mutable std::mutex mutex_;
    std::vector<std::pair<double, double>> holds_; // due, woke (steady ns)
    double perMinute_ = 0;
    std::thread thread_;
};

// Rounds of one piano voice idle, this program and VMPK at its defaults (and
// the program in $DZQ_BENCH_BEFORE, an earlier build) one after the other in
// a turning order, then the recovery case of each program; a table of the
// rounds at the end.
int roundsBench(const std::string &server, int rounds, int presses, const std::vector<std::string> &extra)
{
    const char *beforeProgram = std::getenv("DZQ_BENCH_BEFORE");
    const bool before = beforeProgram && *beforeProgram;
    struct Round {
        SoundResult ours, vmpk, earlier, oursRecovery, earlierRecovery;
        double stalls = 0;
        int oursUnheld = 0, vmpkUnheld = 0; // gapped presses without a hold of the machine
        std::string load;
    };
    std::vector<Round> done;
    for (int r = 1; r <= rounds; ++r) {
        Round round;
        const std::string in = ", round " + std::to_string(r);
        SoundCase ours;
        ours.label = server + ", one piano voice, idle" + in;
        ours.piano = true;
        ours.presses = presses;
        ours.extra = extra;
        SoundCase vmpk;
        vmpk.label = server + ", VMPK default, idle" + in;
        vmpk.vmpk = true;
        vmpk.presses = presses;
        SoundCase earlier = ours;
        earlier.label = server + ", before: one piano voice, idle" + in;
        earlier.program = before ? beforeProgram : "";
        std::vector<std::pair<SoundCase *, SoundResult *>> order = {{&ours, &round.ours}, {&vmpk, &round.vmpk}};
        if (before)
            order.emplace_back(&earlier, &round.earlier);
        std::rotate(order.begin(), order.begin() + (r - 1) % int(order.size()), order.end());
        StallWatch watch;
        for (auto &[c, result] : order)
            *result = soundCase(*c);
        round.stalls = watch.stop();
        round.oursUnheld = watch.gappedWithoutHold(round.ours.presses);
        round.vmpkUnheld = watch.gappedWithoutHold(round.vmpk.presses);
        round.load = loadAverage();
        SoundCase recovery = ours;
        recovery.label = server + ", recovery" + in;
        recovery.recovery = true;
        round.oursRecovery = soundCase(recovery);
        if (before) {
            recovery.label = server + ", before: recovery" + in;
            recovery.program = beforeProgram;
            round.earlierRecovery = soundCase(recovery);
        }
        done.push_back(round);
    }

    const double burstEnd = kBeforeBurstS + kBurstS;
    std::printf("\n%s, rounds: one piano voice idle, p50 ms and gapped presses; recovery: p50 of the 30 s after the "
                "burst against the round's idle p50; stalls: a minute, the whole machine holding up a sleeping "
                "thread > %.0f ms during the round's idle cases; unheld o/V: the gapped presses during which the machine "
                "held up that thread for no more than %.0f ms; load average at the round's end\n",
                server.c_str(), StallWatch::kStallMs, StallWatch::kNoticedMs);
    std::printf("%-6s %9s %9s %7s %13s %11s %11s", "round", "ours p50", "VMPK p50", "ratio", "gapped o/V",
                "after p50", "after/idle");
    if (before)
        std::printf(" %11s %9s %11s %11s", "before p50", "gapped b", "b. after", "b.after/idle");
    std::printf(" %9s %12s  %s\n", "stalls", "unheld o/V", "load average");
    bool halfAndFewerGaps = true, fewerUnheld = true, recovered = true;
    for (size_t i = 0; i < done.size(); ++i) {
        const Round &r = done[i];
        const double ours = median(latencies(r.ours.presses)), vmpk = median(latencies(r.vmpk.presses));
        const double after = median(latencies(r.oursRecovery.between(burstEnd, kAll)));
        const int gOurs = gapped(r.ours.presses), gVmpk = gapped(r.vmpk.presses);
        std::printf("%-6zu %9.1f %9.1f %7.2f %6d/%-6d %11.1f %10.0f%%", i + 1, ours, vmpk, vmpk > 0 ? ours / vmpk : 0,
                    gOurs, gVmpk, after, ours > 0 ? 100 * (after / ours - 1) : 0);
        if (before) {
            const double earlier = median(latencies(r.earlier.presses));
            const double earlierAfter = median(latencies(r.earlierRecovery.between(burstEnd, kAll)));
            std::printf(" %11.1f %9d %11.1f %10.0f%%", earlier, gapped(r.earlier.presses), earlierAfter,
                        earlier > 0 ? 100 * (earlierAfter / earlier - 1) : 0);
        }
        std::printf(" %9.1f %6d/%-5d  %s\n", r.stalls, r.oursUnheld, r.vmpkUnheld, r.load.c_str());
        const bool ran = r.ours.ran && r.vmpk.ran && r.oursRecovery.ran;
        halfAndFewerGaps = halfAndFewerGaps && ran && ours <= vmpk / 2 && gOurs <= gVmpk;
        fewerUnheld = fewerUnheld && ran && r.oursUnheld <= r.vmpkUnheld;
        recovered = recovered && ran && after <= ours * 1.2;
    }
    std::printf("every round: ours p50 <= half of VMPK's, no more gapped presses: %s\n", verdict(halfAndFewerGaps));
    std::printf("every round: no more gapped presses than VMPK while the machine held nothing up: %s\n",
                verdict(fewerUnheld));
    std::printf("every round: p50 of the 30 s after the burst within 20 %% of the idle p50: %s\n", verdict(recovered));
    std::fflush(stdout);
    return 0;
}

// Standard error of this process, read line by line while it runs (the
// synthesizer's own reports when it plays in this process).
class OwnStderr {
public:
    OwnStderr()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        saved_ = dup(2);
        dup2(fds[1], 2);
        close(fds[1]);
        child_.fd = fds[0];
        thread_ = std::thread([this] { log.read(child_); });
    }
    ~OwnStderr()
    {
        if (saved_ < 0)
            return;
        dup2(saved_, 2); // the pipe's last writer closes: the reader ends
        close(saved_);
        thread_.join();
    }
    ProgramLog log;

private:
    Child child_;
    int saved_ = -1;
    std::thread thread_;
};

// The densest accompaniment played in real time by the built-in synthesizer
// of this build, as the window's clock would send it; gaps counted over the
// whole of the music after its first 5 s.
int denseBench(const std::string &label, double seconds, bool busyCores)
{
    BusyCores busy(busyCores);
    MonitorRecorder recorder;
    if (!recorder.start()) {
        std::printf("%-52s skipped: parecord cannot be started\n", label.c_str());
        return 0;
    }
    int buffer = 0;
    Gaps gaps;
    int64_t frames = 0;
    {
        OwnStderr err;
        SynthOptions options;
        options.soundfont = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
        SynthDevice synth(options);
        if (synth.open() != MidiOk || synth.audioDriver().isEmpty()) {
            recorder.stop();
            std::printf("%-52s skipped: the synthesizer does not play through the sound server\n", label.c_str());
            return 0;
        }
        usleep(500 * 1000);
        const auto messages = densestAccompaniment(seconds, kRate);
        const auto t0 = Clock::now() + std::chrono::milliseconds(100);
        const double start = double(t0.time_since_epoch().count());
        for (const auto &[frame, msg] : messages) {
            const auto at = t0 + std::chrono::nanoseconds(frame * 1000000000 / kRate);
            std::this_thread::sleep_until(at);
            synth.sendAt(msg, at);
        }
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(int64_t(seconds * 1000) + 100));
        const int64_t first = recorder.firstFrameReadAfter(start + 5e9 + 0.1e9);
        const int64_t last = recorder.firstFrameReadAfter(double(Clock::now().time_since_epoch().count()) - 0.2e9);
        const std::vector<float> audio = recorder.samples();
        if (first > 0 && last > first) {
            gaps = gapsIn(audio, first, last);
            frames = last - first;
        }
        synth.close();
        const auto sizes = err.log.sizes();
        buffer = sizes.empty() ? 0 : sizes.back().second;
    }
    recorder.stop();
    std::printf("%-52s %6s %7s %7s %7s %7s %9s %9d %9s\n", label.c_str(), "-", "-", "-", "-", "-", "-", gaps.runs,
                bufferText(buffer).c_str());
    std::printf("%-52s   %.1f s of music after its first 5 s; %.1f ms of gaps in it\n", "", double(frames) / kRate,
                gaps.ms);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const char *what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "startup") == 0)
        return startupBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    // Options of the sound cases; what follows "--" goes to the program.
    SoundCase c;
    double seconds = 60;
    int rounds = 3;
    bool header = std::strcmp(what, "header") == 0;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            c.extra.assign(argv + i + 1, argv + argc);
            break;
        }
        if (a == "--label" && i + 1 < argc)
            c.label = argv[++i];
        else if (a == "--piano")
            c.piano = true;
        else if (a == "--busy")
            c.busy = true;
        else if (a == "--vmpk")
            c.vmpk = true;
        else if (a == "--recovery")
            c.recovery = true;
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--header")
            header = true;
        else if (std::isdigit(static_cast<unsigned char>(a[0])))
            c.presses = std::max(5, std::atoi(a.c_str())), seconds = std::max(10.0, std::atof(a.c_str()));
    }
    if (header) {
        title("(b) key to sound",
              "G held 100 ms every 0.5-0.7 s under X (XTest), the sink's monitor recorded: latency from the press to "
              "the onset (-50 dBFS); gaps = runs of >= 1 ms below -90 dBFS between the onset and the heard release; "
              "the buffer the program last reported (the size it settled on)");
        std::printf("sink: %s\n", sinkLatencyText().c_str());
        printHeader();
        std::fflush(stdout);
    }
    if (std::strcmp(what, "sound") == 0) {
        if (c.label.empty())
            c.label = "key to sound";
        soundCase(c);
        return 0;
    }
    if (std::strcmp(what, "rounds") == 0)
        return roundsBench(c.label.empty() ? "sound server" : c.label, rounds, c.presses, c.extra);
    if (std::strcmp(what, "dense") == 0) {
        QCoreApplication app(argc, argv);
        return denseBench(c.label.empty() ? "densest accompaniment" : c.label, seconds, c.busy);
    }
    if (header)
        return 0;
    std::fprintf(stderr,
                 "usage: %s startup [runs]\n"
                 "       %s sound [presses] [--label TEXT] [--piano] [--busy] [--vmpk] [--recovery] [--header] [-- program options]\n"
                 "       %s rounds [presses] [--rounds N] [--label SERVER] [-- program options]\n"
                 "       %s dense [seconds] [--label TEXT] [--busy]\n"
                 "       %s header\n",
                 argv[0], argv[0], argv[0], argv[0], argv[0]);
    return 2;
}
