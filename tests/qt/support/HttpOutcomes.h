#pragma once
// What the HTTP client says of each exchange it ends, from its own "brimwall.http" debug
// line ("GET <url> status <status> in <ms> ms: <outcome> <why>"), kept while one of these
// lives: which of its limits ended an exchange, not how long that took.
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

namespace brimwall::testing {

class HttpOutcomes {
public:
    HttpOutcomes()
    {
        current_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("brimwall.http.debug=true"));
        previous_ = qInstallMessageHandler(&HttpOutcomes::handle);
    }
    ~HttpOutcomes()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current_ = nullptr;
    }
    HttpOutcomes(const HttpOutcomes&) = delete;
    HttpOutcomes& operator=(const HttpOutcomes&) = delete;

    // How the exchanges with `url` ended so far, in that order: the client's outcome ("reply",
    // "no reply", "deadline passed", "body over the cap", "abandoned") and, when no reply
    // came, why, as Qt tells it: "no reply: Operation canceled" is the time without a byte.
    QStringList of(const QString& url) const
    {
        static const QRegularExpression line(QStringLiteral("^[A-Z]+ (\\S+) status \\S+ in -?\\d+ ms: (.*)$"));
        static const QStringList outcomes{QStringLiteral("body over the cap"), QStringLiteral("deadline passed"),
            QStringLiteral("abandoned"), QStringLiteral("no reply"), QStringLiteral("reply")};
        QStringList out;
        for (const QString& l : lines_) {
            const QRegularExpressionMatch m = line.match(l);
            if (!m.hasMatch() || m.captured(1) != url)
                continue;
            const QString tail = m.captured(2).trimmed();
            QString ended = tail;
            for (const QString& outcome : outcomes)
                if (tail.startsWith(outcome)) {
                    const QString why = tail.mid(outcome.size()).trimmed();
                    ended = outcome == QLatin1String("no reply") ? outcome + QStringLiteral(": ") + why : outcome;
                    break;
                }
            out << ended;
        }
        return out;
    }
    const QStringList& lines() const { return lines_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtDebugMsg && current_ && context.category && qstrcmp(context.category, "brimwall.http") == 0)
            current_->lines_ << message;
        else if (current_ && current_->previous_)
            current_->previous_(type, context, message);
    }

    static inline HttpOutcomes* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

} // namespace brimwall::testing
