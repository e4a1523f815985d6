#pragma once

#include <QString>
#include <exception>

// The one failure an engine call ends with. `text()` is what the user sees.
class EngineError : public std::exception {
public:
    enum class Kind {
        Died,       // link: "The engine stopped: " + message (declared, unused)
        BadReply,   // link: the reply line is not a JSON object
        Engine,     // link: the engine's own error text
        NotRunning, // link: no transport could be created
        Stopped,    // transport: the child is gone or its output ended
        Missing,    // transport: the engine program is not where it belongs
        Launch,     // transport: the system refused to start the child
    };

    EngineError(Kind kind, QString payload = {}) : kind_(kind), payload_(std::move(payload))
    {
        utf8_ = text().toUtf8();
    }

    Kind kind() const { return kind_; }
    QString payload() const { return payload_; }

    QString text() const
    {
        switch (kind_) {
        case Kind::Died:
            return QStringLiteral("The engine stopped: ") + payload_;
        case Kind::BadReply:
            return QStringLiteral("Unreadable reply from the engine: ") + payload_;
        case Kind::Engine:
            return payload_;
        case Kind::NotRunning:
            return QStringLiteral("The engine is not running.");
        case Kind::Stopped:
            return payload_;
        case Kind::Missing:
            return QStringLiteral("The engine is missing from the app bundle.");
        case Kind::Launch:
            return payload_;
        }
        return payload_;
    }

    const char* what() const noexcept override { return utf8_.constData(); }

private:
    Kind kind_;
    QString payload_;
    QByteArray utf8_;
};
