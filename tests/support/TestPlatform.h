#pragma once
// The deterministic test platform: doubles of every platform interface. Widgets record
// what was written to them, HTTP requests wait until the test completes them (resuming
// the awaiting coroutine within that call), and so do the history's reads off the UI
// thread (history.runReads()), step sequences run on virtual time, the clock is whatever
// the test sets and the log keeps its lines.
#include "device/Component.h"
#include "device/Facilities.h"
#include "device/Widgets.h"
#include "storage/SqliteHistoryStore.h"

#include <QString>
#include <QStringList>
#include <QtTest/QTest>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brimwall::testing {

inline QString q(const Text& text) { return QString::fromStdU16String(text); }
inline QString q(TextView text) { return QString::fromStdU16String(Text(text)); }
inline QString q(const char16_t* text) { return QString::fromStdU16String(Text(text)); }
inline QString q(const OptText& text) { return text ? q(*text) : QStringLiteral("<none>"); }
inline Text t(const QString& text) { return text.toStdU16String(); }

// ---- widgets ---------------------------------------------------------------------------

// One journal per layout, so that tests can check the order of writes across widgets.
using Journal = std::vector<std::string>;

class FakePanel : public Panel {
public:
    FakePanel(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setShown(bool shown) override
    {
        this->shown = shown;
        ++writes;
        journal_.push_back(name_ + (shown ? ".show" : ".hide"));
    }
    std::optional<bool> shown;
    int writes = 0;

private:
    std::string name_;
    Journal& journal_;
};

class FakeLabel : public TextLabel {
public:
    FakeLabel(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setText(const OptText& value) override
    {
        text = value.value_or(Text());
        history.push_back(text);
        journal_.push_back(name_ + ".text");
    }
    Text text; // as laid out: empty until written
    std::vector<Text> history;

private:
    std::string name_;
    Journal& journal_;
};

class FakeImage : public Image {
public:
    FakeImage(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setTint(Rgba value) override
    {
        tint = value;
        ++writes;
        journal_.push_back(name_ + ".tint");
    }
    std::optional<Rgba> tint;
    int writes = 0;

private:
    std::string name_;
    Journal& journal_;
};

class FakeInput : public InputField {
public:
    Text text() const override { return value; }
    void setText(const Text& text) override
    {
        value = text;
        ++writes;
    }
    Text value;
    int writes = 0; // by the app, not by typing
};

class FakeAnimator : public AnimationController {
public:
    FakeAnimator(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void trigger(std::string_view trigger) override
    {
        triggers.emplace_back(trigger);
        journal_.push_back(name_ + ":" + std::string(trigger));
    }
    std::vector<std::string> triggers;

private:
    std::string name_;
    Journal& journal_;
};

class FakeStateView : public StateView {
public:
    FakeStateView(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setState(std::string_view value) override
    {
        state = value;
        history.push_back(state);
        journal_.push_back(name_ + ".state=" + state);
    }
    std::string state; // empty until set
    std::vector<std::string> history;

private:
    std::string name_;
    Journal& journal_;
};

// A view of a part made when first shown, made from the start unless the layout says it
// waits (FakeLayout::waiting); make() makes it as the part is made, running its hook.
class FakePartView {
public:
    bool madeYet = true;
    std::function<void()> hook;
    void make()
    {
        madeYet = true;
        if (auto h = std::exchange(hook, nullptr))
            h();
    }
};

class FakeChart : public ChartView, public FakePartView {
public:
    FakeChart(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setChart(const ChartData& chart) override
    {
        history.push_back(chart);
        journal_.push_back(name_ + ".chart");
    }
    bool made() const override { return madeYet; }
    void whenMade(std::function<void()> h) override
    {
        if (!madeYet)
            hook = std::move(h);
    }
    // Every chart written, oldest first.
    std::vector<ChartData> history;
    const ChartData& last() const { return history.back(); }

private:
    std::string name_;
    Journal& journal_;
};

class FakeAttackList : public AttackListView, public FakePartView {
public:
    FakeAttackList(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setAttacks(const std::vector<AttackRow>& rows) override
    {
        history.push_back(rows);
        journal_.push_back(name_ + ".attacks");
    }
    bool made() const override { return madeYet; }
    void whenMade(std::function<void()> h) override
    {
        if (!madeYet)
            hook = std::move(h);
    }
    std::vector<std::vector<AttackRow>> history;
    const std::vector<AttackRow>& last() const { return history.back(); }

private:
    std::string name_;
    Journal& journal_;
};

class FakeTextList : public TextListView {
public:
    FakeTextList(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void setTexts(const std::vector<Text>& texts) override
    {
        history.push_back(texts);
        journal_.push_back(name_ + ".texts");
    }
    std::vector<std::vector<Text>> history;
    const std::vector<Text>& last() const { return history.back(); }

private:
    std::string name_;
    Journal& journal_;
};

// Binds every field of the components described to it to a fresh double, except the
// names it is told to leave unbound, and keeps the click and row handlers by name.
class FakeLayout : public Binder {
public:
    std::set<std::string> leaveUnbound;
    // Charts and lists whose part is not made yet, as a hidden panel's (FakePartView).
    std::set<std::string> waiting;
    Journal journal;

    void field(Bound<Panel>& f) override { bindTo(f, panels); }
    void field(Bound<TextLabel>& f) override { bindTo(f, labels); }
    void field(Bound<Image>& f) override { bindTo(f, images); }
    void field(Bound<InputField>& f) override
    {
        if (leaveUnbound.count(f.name()))
            return;
        auto& slot = inputs[f.name()];
        if (!slot)
            slot = std::make_unique<FakeInput>();
        f.bind(slot.get());
    }
    void field(Bound<AnimationController>& f) override { bindTo(f, animators); }
    void field(Bound<StateView>& f) override { bindTo(f, stateViews); }
    void field(Bound<ChartView>& f) override
    {
        bindTo(f, charts);
        markWaiting(f.name(), charts);
    }
    void field(Bound<AttackListView>& f) override
    {
        bindTo(f, attackLists);
        markWaiting(f.name(), attackLists);
    }
    void field(Bound<TextListView>& f) override { bindTo(f, textLists); }
    void handler(std::string_view name, std::function<void()> onClick) override
    {
        handlers[std::string(name)].push_back(std::move(onClick));
    }
    void rowHandler(std::string_view name, std::function<void(std::size_t)> onClick) override
    {
        rowHandlers[std::string(name)].push_back(std::move(onClick));
    }

    // Runs every handler bound to the button, in binding order.
    void click(const std::string& handlerName)
    {
        auto it = handlers.find(handlerName);
        if (it == handlers.end())
            QTest::qFail(("no handler " + handlerName).c_str(), __FILE__, __LINE__);
        else
            for (auto& h : it->second)
                h();
    }
    // Runs every row handler of that name with the row, in binding order.
    void clickRow(const std::string& handlerName, std::size_t row)
    {
        auto it = rowHandlers.find(handlerName);
        if (it == rowHandlers.end())
            QTest::qFail(("no row handler " + handlerName).c_str(), __FILE__, __LINE__);
        else
            for (auto& h : it->second)
                h(row);
    }

    FakePanel& panel(const std::string& n) { return *must(panels, n); }
    FakeLabel& label(const std::string& n) { return *must(labels, n); }
    FakeImage& image(const std::string& n) { return *must(images, n); }
    FakeInput& input(const std::string& n) { return *must(inputs, n); }
    FakeAnimator& animator(const std::string& n) { return *must(animators, n); }
    FakeStateView& stateView(const std::string& n) { return *must(stateViews, n); }
    FakeChart& chart(const std::string& n) { return *must(charts, n); }
    FakeAttackList& attackList(const std::string& n) { return *must(attackLists, n); }
    FakeTextList& textList(const std::string& n) { return *must(textLists, n); }

    std::map<std::string, std::unique_ptr<FakePanel>> panels;
    std::map<std::string, std::unique_ptr<FakeLabel>> labels;
    std::map<std::string, std::unique_ptr<FakeImage>> images;
    std::map<std::string, std::unique_ptr<FakeInput>> inputs;
    std::map<std::string, std::unique_ptr<FakeAnimator>> animators;
    std::map<std::string, std::unique_ptr<FakeStateView>> stateViews;
    std::map<std::string, std::unique_ptr<FakeChart>> charts;
    std::map<std::string, std::unique_ptr<FakeAttackList>> attackLists;
    std::map<std::string, std::unique_ptr<FakeTextList>> textLists;
    std::map<std::string, std::vector<std::function<void()>>> handlers;
    std::map<std::string, std::vector<std::function<void(std::size_t)>>> rowHandlers;

private:
    template <class Fake> void markWaiting(const std::string& name, std::map<std::string, std::unique_ptr<Fake>>& in)
    {
        const auto it = in.find(name);
        if (waiting.count(name) && it != in.end() && it->second)
            it->second->madeYet = false;
    }
    template <class W, class Fake> void bindTo(Bound<W>& f, std::map<std::string, std::unique_ptr<Fake>>& into)
    {
        if (leaveUnbound.count(f.name()))
            return;
        auto& slot = into[f.name()];
        if (!slot)
            slot = std::make_unique<Fake>(f.name(), journal);
        f.bind(slot.get());
    }
    template <class Fake> static Fake* must(std::map<std::string, std::unique_ptr<Fake>>& in, const std::string& n)
    {
        auto it = in.find(n);
        if (it == in.end())
            throw std::out_of_range("no widget bound as " + n);
        return it->second.get();
    }
};

// ---- facilities ------------------------------------------------------------------------

class FakeStore : public SettingsStore {
public:
    bool hasKey(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    Text get(std::string_view key) const override
    {
        auto it = values.find(std::string(key));
        return it == values.end() ? Text() : it->second;
    }
    void set(std::string_view key, TextView value) override
    {
        values[std::string(key)] = Text(value);
        ++sets;
        ++setsOf[std::string(key)];
    }
    void remove(std::string_view key) override
    {
        values.erase(std::string(key));
        removed.emplace_back(key);
    }
    std::map<std::string, Text> values;
    int sets = 0;
    std::map<std::string, int> setsOf; // sets by key
    std::vector<std::string> removed;  // keys, in order
};

struct RecordedRequest {
    std::string method; // "GET" or "POST"
    std::string url;
    std::string contentType;
    std::string body; // exact bytes
    Promise<Text> reply;

    // Completes the request with a body; the awaiting coroutine resumes within this call.
    void respond(TextView body) { reply.setValue(Text(body)); }
    // No reply arrived: the client gives the empty text.
    void fail() { reply.setValue(Text()); }
};

class FakeHttp : public HttpClient {
public:
    Future<Text> get(std::string url) override { return record("GET", std::move(url), {}); }
    Future<Text> post(std::string url, RequestBody body) override
    {
        return record("POST", std::move(url), std::move(body));
    }

    // Requests in the order they were made; completed ones stay listed.
    std::deque<RecordedRequest> requests;
    RecordedRequest& at(std::size_t i) { return requests.at(i); }
    RecordedRequest& last() { return requests.back(); }
    std::size_t count() const { return requests.size(); }
    std::size_t pending() const
    {
        std::size_t n = 0;
        for (auto& r : requests)
            n += !r.reply.isCompleted() && !r.reply.isAbandoned();
        return n;
    }

private:
    Future<Text> record(std::string method, std::string url, RequestBody body)
    {
        auto& r = requests.emplace_back();
        r.method = std::move(method);
        r.url = std::move(url);
        r.contentType = std::move(body.contentType);
        r.body = std::move(body.bytes);
        return r.reply.future();
    }
};

class FakeScenes : public SceneLoader {
public:
    void loadScene(std::string_view name) override { requested.emplace_back(name); }
    std::vector<std::string> requested;
};

class RecordingLog : public DebugLog {
public:
    using DebugLog::write;
    void write(const OptText& line) override { lines.push_back(line ? *line : Text(u"Null")); }
    std::vector<Text> lines;
    QStringList qlines() const
    {
        QStringList out;
        for (auto& l : lines)
            out << q(l);
        return out;
    }
};

class FakeClock : public Clock {
public:
    std::chrono::system_clock::time_point nowUtc() const override { return now; }
    std::string localZone() const override { return zone; }
    // Moves with the UTC clock, but for the time the device slept.
    std::chrono::steady_clock::time_point monotonicNow() const override
    {
        using namespace std::chrono;
        return steady_clock::time_point(duration_cast<steady_clock::duration>(now.time_since_epoch() - asleep));
    }
    // Sets the clock to a UTC date and time.
    void setUtc(int year, unsigned month, unsigned day, int hour, int minute, int second);
    // The device sleeps for `span`: the UTC clock moves on, the monotonic one does not.
    void sleep(std::chrono::system_clock::duration span)
    {
        now += span;
        asleep += span;
    }
    std::chrono::system_clock::time_point now{};
    std::chrono::system_clock::duration asleep{};
    // UTC unless a test moves the device.
    std::string zone = "Etc/UTC";
};

// The phone's network as the test sets it; each set() that changes it tells the listeners.
class FakeConnectivity : public Connectivity {
public:
    NetworkStatus status() const override { return current; }
    void set(NetworkState state, NetworkMedium medium = NetworkMedium::wifi, bool metered = false)
    {
        const NetworkStatus next{state, medium, metered};
        if (next == current)
            return;
        current = next;
        changed(current);
    }
    bool watched = false; // someone listened
    NetworkStatus current;

protected:
    void startWatching() override { watched = true; }
};

// The system's word on sleep, as the test gives it.
class FakeSleepWatch : public SleepWatch {
public:
    void sleep() { goingToSleep(); }
    void wake() { wokeUp(); }
    bool watched = false;

protected:
    void startWatching() override { watched = true; }
};

// Keeps every notification; a test clicks one with click().
class FakeNotifier : public Notifier {
public:
    struct Shown {
        Text title;
        Text body; // as a device without markup shows it
        std::vector<NotificationBody::Part> parts;
        std::string target;
    };
    void notify(const Text& title, const NotificationBody& body, std::string_view target) override
    {
        shown.push_back({title, body.plain(), body.parts(), std::string(target)});
    }
    // What a click on the notification does: its target goes to the opener.
    bool click(std::size_t i) { return openTarget(shown.at(i).target); }
    std::vector<Shown> shown;
};

// Virtual game time shared by every runner it makes. A step scheduled after a wait
// runs when advance() passes its due time; steps run in due-time order.
class VirtualTime : public SequenceRunnerFactory {
public:
    explicit VirtualTime(DebugLog& log) : log_(log) {}
    std::unique_ptr<SequenceRunner> makeRunner() override;

    double now() const { return now_; }
    double seconds() const override { return now_; }
    // Moves time forward, running every step that falls due on the way.
    void advance(double seconds);
    // Moves time forward and runs nothing: the app was frozen. The steps that fell due
    // run, late, at the next advance().
    void stall(double seconds) { now_ += seconds; }
    // How many sequences are still scheduled (alive runners only).
    std::size_t scheduled() const;

    struct Entry;
    class Runner;

private:
    friend class Runner;
    DebugLog& log_;
    double now_ = 0;
    std::uint64_t order_ = 0;
    std::multimap<std::pair<double, std::uint64_t>, std::shared_ptr<Entry>> queue_;
};

// Everything bundled, with the services a component takes.
struct TestPlatform {
    FakeStore store;
    FakeHttp http;
    FakeScenes scenes;
    RecordingLog log;
    FakeClock clock;
    VirtualTime time{log};
    FakeNotifier notifier;
    FakeConnectivity connectivity;
    FakeSleepWatch sleep;
    // The real history store, in memory; the history's own tests give it a file. Its
    // reads wait for history.runReads().
    storage::SqliteHistoryStore history{":memory:", log, clock};
    Services services{store, http, scenes, log, clock, time, history, notifier, connectivity, sleep};
};

// A read of the history awaited as a component awaits it, keeping what it got.
class AwaitedRead {
public:
    AwaitedRead(HistoryStore& store, TextView address, HistoryQuery query)
        : task_(run(store.read(address, std::move(query))))
    {
    }
    AwaitedRead(const AwaitedRead&) = delete;
    AwaitedRead& operator=(const AwaitedRead&) = delete;

    bool done = false;
    std::optional<HistoryAnswer> answer;
    // Of a HistoryError.
    QString error;

private:
    Task<void> run(Future<HistoryAnswer> future)
    {
        try {
            answer = co_await future;
        } catch (const HistoryError& e) {
            error = QString::fromUtf8(e.what());
        }
        done = true;
    }
    Task<void> task_;
};

// A moment in UTC, for the history's fixtures.
inline HistoryTime utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0)
{
    using namespace std::chrono;
    return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

} // namespace brimwall::testing

namespace QTest {
template <> inline char* toString(const std::u16string& text)
{
    return QTest::toString(QString::fromStdU16String(text));
}
} // namespace QTest
