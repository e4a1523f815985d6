/*
 * Computes animation colours, positions and coloured text markup, and reads the desktop's
 * animation setting. The Motion functions keep no animation state: callers pass in the time or
 * phase, and the stops from sweepStops() go to gradientMarkup(), which samples them through
 * gradientAt() once per glyph. MotionSettings adapts these to QML's clock and lists. Its
 * reduce-motion flag is filled by a gsettings process started from the constructor, so it can
 * change shortly after construction.
 */
#include "Motion.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace Motion {

QColor blended(const QColor& self, const QColor& other, double fraction)
{
    // Converted first because the components are mixed as RGB; a colour given as HSV, for
    // instance, would otherwise be in another spec.
    const QColor a = self.toRgb(), b = other.toRgb();
    auto mix = [fraction](float x, float y) { return float(x + fraction * (y - x)); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()), 1.0f);
}

QColor focusRingColour(double seconds, const QColor& separator, const QList<QColor>& stops)
{
    const int count = int(stops.size());
    if (count == 0)
        return separator;
    const double p = std::fmod(seconds, 2.6) / 2.6;
    // A triangle wave, so the sweep runs through the stops and back in 2.6 seconds without a jump.
    // With 4 stops at 0.65 s, p and w are 0.25 and x is 1.5: halfway between stops 1 and 2.
    const double w = p < 0.5 ? p : 1 - p;
    const double x = 2 * w * (count - 1);
    const int i = std::clamp(int(x), 0, count - 1);
    const int j = std::min(i + 1, count - 1);
    const QColor sweep = blended(stops[i], stops[j], x - i);
    return blended(separator, sweep, 0.28);
}

QList<Stop> sweepStops(double phase, const QColor& accent, const QColor& violet, const QColor& pink,
                       const QColor& coral, const QColor& amber)
{
    const double f = std::fmod(phase, 1.0);
    // The centre travels from -0.35 to 1.35 and the band reaches 0.34 to each side, so it lies
    // wholly outside at both ends and the wrap to phase 0 does not show. At phase 0.5 the centre
    // is 0.5 and the inner stops run from 0.16 to 0.84.
    const double c = f * 1.7 - 0.35;
    // Clamping piles up the stops beyond an end on that end and keeps the list sorted, as
    // gradientAt() needs.
    auto at = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return {{0, accent},           {at(c - 0.34), accent}, {at(c - 0.20), violet}, {at(c - 0.06), pink},
            {at(c + 0.06), coral}, {at(c + 0.20), amber},  {at(c + 0.34), accent}, {1, accent}};
}

QColor gradientAt(const QList<Stop>& stops, double t)
{
    if (stops.isEmpty())
        return {};
    if (t <= stops.first().location)
        return stops.first().colour;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const Stop &a = stops[i - 1], &b = stops[i];
        // Where several stops share a location, that exact point takes the first one's colour, and
        // the blend after it starts from the last one's.
        if (t <= b.location) {
            const double span = b.location - a.location;
            return span <= 0 ? b.colour : blended(a.colour, b.colour, (t - a.location) / span);
        }
    }
    return stops.last().colour;
}

QString gradientMarkup(const QString& text, const QList<Stop>& stops, double start, double end)
{
    QStringList glyphs;
    // Grapheme boundaries keep surrogate pairs and combining marks together; a tag between their
    // parts would break the character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        glyphs.append(text.mid(from, to - from));
        from = to;
    }
    QString out;
    const double n = double(glyphs.size());
    const double span = end - start;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // Centre of the glyph as a fraction of the glyph count, not of the drawn width. For the
        // second of 4 glyphs f is 0.375; with start 0.2 and end 0.6 that gives t = 0.4375. An
        // empty or reversed range paints everything in the first stop's colour.
        const double f = (i + 0.5) / n;
        const double t = span > 0 ? (f - start) / span : 0;
        out += QStringLiteral("<font color=\"") + gradientAt(stops, t).name(QColor::HexRgb) + QStringLiteral("\">") +
               glyphs[i].toHtmlEscaped() + QStringLiteral("</font>");
    }
    return out;
}

double headlineDuration(const QString& text)
{
    static const QRegularExpression marks(QStringLiteral("[.!?]"));
    int sentences = 0;
    // Blank parts do not count, so "Hi. Done!" has two sentences and lasts 2.4 s, and "Wait..."
    // has one. Text without any sentence still gets 1.2 s.
    for (const QString& sentence : text.split(marks))
        if (!sentence.trimmed().isEmpty())
            ++sentences;
    return std::max(1, sentences) * 1.2;
}

double headlinePosition(double elapsed, double duration)
{
    double e = duration > 0 ? elapsed / duration : 0;
    // Written as a negation so that NaN is caught as well as negative values.
    if (!(e >= 0))
        e = 0;
    e = std::min(e, 1.0);
    // Cubic ease in and out: slow at both ends, 0.5 at half time. The result runs from -0.17 to
    // 1.17, so the band starts before the text and ends past it.
    const double q = e < 0.5 ? 4 * e * e * e : 1 - std::pow(2 - 2 * e, 3) / 2;
    return q * 1.34 - 0.17;
}

} // namespace Motion

MotionSettings::MotionSettings(QObject* parent) : QObject(parent)
{
    refresh();
}

MotionSettings::~MotionSettings()
{
    if (reader_) {
        // Disconnected before the kill, because the finished handler would otherwise call into an
        // object being destroyed. The wait is limited to 200 ms so shutdown cannot hang on the
        // process.
        reader_->disconnect(this);
        reader_->kill();
        reader_->waitForFinished(200);
    }
}

void MotionSettings::setReduceMotion(bool on)
{
    if (on == reduceMotion_)
        return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
}

// Anything but "false" returns true, so unreadable output reads as animations on; `ok` tells the
// two cases apart and must not be null.
bool MotionSettings::parseEnableAnimations(const QString& output, bool* ok)
{
    const QString v = output.trimmed();
    *ok = v == QLatin1String("true") || v == QLatin1String("false");
    return v != QLatin1String("false");
}

void MotionSettings::refresh()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return;
    // One read at a time. The QPointer clears itself when the process is deleted, which lets a
    // later refresh() start another.
    if (reader_)
        return;
    auto* process = new QProcess(this);
    reader_ = process;
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        bool ok = false;
        const bool animations = parseEnableAnimations(QString::fromUtf8(process->readAllStandardOutput()), &ok);
        // A failed or unrecognised read leaves the current value as it is.
        if (status == QProcess::NormalExit && code == 0 && ok)
            setReduceMotion(!animations);
        process->deleteLater();
    });
    // A process that fails to start never emits finished(), so without this it would stay in
    // reader_ and block later reads.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                               QStringLiteral("enable-animations")});
}

QColor MotionSettings::focusRing(double msSinceEpoch, const QColor& separator, const QVariantList& stops) const
{
    QList<QColor> colours;
    for (const QVariant& v : stops)
        colours.append(v.value<QColor>());
    const double sinceReference = msSinceEpoch / 1000.0 - 978307200.0; // 2001-01-01T00:00:00Z
    return Motion::focusRingColour(sinceReference, separator, colours);
}

QVariantList MotionSettings::sweep(double phase, const QColor& accent, const QColor& violet, const QColor& pink,
                                   const QColor& coral, const QColor& amber) const
{
    QVariantList out;
    for (const Motion::Stop& s : Motion::sweepStops(phase, accent, violet, pink, coral, amber))
        out.append(QVariantMap{{QStringLiteral("position"), s.location}, {QStringLiteral("color"), s.colour}});
    return out;
}

QString MotionSettings::sweepMarkup(const QString& text, double phase, const QColor& accent, const QColor& violet,
                                    const QColor& pink, const QColor& coral, const QColor& amber) const
{
    return Motion::gradientMarkup(text, Motion::sweepStops(phase, accent, violet, pink, coral, amber), 0, 1);
}

QString MotionSettings::bandMarkup(const QString& text, const QColor& edge, const QColor& centre, double start,
                                   double end) const
{
    // Glyphs outside start to end get t below 0 or above 1 and so take the edge colour.
    return Motion::gradientMarkup(text, {{0, edge}, {0.5, centre}, {1, edge}}, start, end);
}
