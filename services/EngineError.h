#pragma once

#include <QString>
#include <exception>

// The one failure an engine call ends with. `text()` is what the user sees.
class EngineError : public std::exception {
public:
    enum class Kind {
        Died,        // link: "The engine stopped: " + message (declared, unused)
        BadReply,    // link: the reply line is not a JSON object
        Engine,      // link: the engine's own error text
        NotRunning,  // link: no transport could be created
        Stopped,     // transport: the child is gone or its output ended
        Missing,     // transport: the engine program is not where it belongs
        Launch,      // transport: the system refused to start the child
    };

    EngineError(Kind kind, QString payload = {}) : m_kind(kind), m_payload(std::move(payload)) {
        m_utf8 = text().toUtf8();
    }

    Kind kind() const { return m_kind; }
    QString payload() const { return m_payload; }

    QString text() const {
        switch (m_kind) {
        case Kind::Died: return QStringLiteral("The engine stopped: ") + m_payload;
        case Kind::BadReply: return QStringLiteral("Unreadable reply from the engine: ") + m_payload;
        case Kind::Engine: return m_payload;
        case Kind::NotRunning: return QStringLiteral("The engine is not running.");
        case Kind::Stopped: return m_payload;
        case Kind::Missing: return QStringLiteral("The engine is missing from the app bundle.");
        case Kind::Launch: return m_payload;
        }
        return m_payload;
    }

    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_payload;
    QByteArray m_utf8;
};
