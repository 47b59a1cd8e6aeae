#pragma once
// A connection screen on the test platform, and the private parts its tests look at.
#include "TestPlatform.h"

#include "connect/LogoFloatLoop.h"
#include "connect/RedeemCode.h"

#include <memory>
#include <set>
#include <string>

namespace brimwall {

class RedeemCodeTestAccess {
public:
    static Task<bool> checkCredentials(RedeemCode& screen) { return screen.CheckCredentials(); }
    static const Text& lastCheckReply(const RedeemCode& screen) { return screen.lastCheckReply; }
};

class LogoFloatLoopTestAccess {
public:
    static std::int32_t state(const LogoFloatLoop& loop) { return loop.state_; }
    static void setState(LogoFloatLoop& loop, std::int32_t state) { loop.state_ = state; }
};

} // namespace brimwall

namespace brimwall::testing {

// The layout outlives the component, so tests can check what happens after it went.
struct ConnectScreen {
    explicit ConnectScreen(std::set<std::string> unbound = {})
    {
        layout.leaveUnbound = std::move(unbound);
        component = std::make_unique<RedeemCode>(platform.services);
        component->describe(layout);
    }

    // What the screen does when it comes up: the creation hook, then the start hook.
    void open()
    {
        component->created();
        component->started();
    }
    void type(const Text& password, const Text& address)
    {
        layout.input("input").value = password;
        layout.input("ipinput").value = address;
    }
    void press() { layout.click("OnClickRedeem"); }
    void close() { component.reset(); }

    FakeLabel& status() { return layout.label("StatusText"); }
    QStringList statusHistory()
    {
        QStringList out;
        for (auto& text : status().history)
            out << q(text);
        return out;
    }
    QStringList checkStates()
    {
        QStringList out;
        for (auto& state : layout.stateView("CheckState").history)
            out << QString::fromStdString(state);
        return out;
    }
    // The status line's writes in order: its text and its state.
    QStringList statusLineWrites() const
    {
        QStringList out;
        for (auto& entry : layout.journal)
            if (entry.starts_with("StatusText.") || entry.starts_with("CheckState."))
                out << QString::fromStdString(entry);
        return out;
    }
    QStringList scenes() const
    {
        QStringList out;
        for (auto& name : platform.scenes.requested)
            out << QString::fromStdString(name);
        return out;
    }
    const Text& lastCheckReply() const { return RedeemCodeTestAccess::lastCheckReply(*component); }

    TestPlatform platform;
    FakeLayout layout;
    std::unique_ptr<RedeemCode> component;
};

} // namespace brimwall::testing
