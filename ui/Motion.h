#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Motion {
// self + fraction * (other - self) per component, opacity 1.
QColor blended(const QColor& self, const QColor& other, double fraction);
// Focus ring colour at `seconds` since 2001-01-01, over the separator colour.
QColor focusRingColour(double seconds, const QColor& separator, const QList<QColor>& stops);
// The brand sweep band: eight (location, colour) stops for a phase.
struct Stop {
    double location;
    QColor colour;
};
QList<Stop> sweepStops(double phase, const QColor& accent, const QColor& violet, const QColor& pink,
                       const QColor& coral, const QColor& amber);
// Headline reveal: duration in seconds, and the band position at elapsed seconds.
// Colour of a gradient of stops (sorted by location) at t, clamped to the ends.
QColor gradientAt(const QList<Stop>& stops, double t);
// Rich text of `text` with each character coloured by the gradient, sampled at
// the character's centre; the gradient runs from fraction `start` to `end` of
// the text's length.
QString gradientMarkup(const QString& text, const QList<Stop>& stops, double start, double end);
double headlineDuration(const QString& text);
double headlinePosition(double elapsed, double duration);
} // namespace Motion

// Reduce-motion from the desktop's "enable animations" setting, and the kit's
// animation arithmetic for QML.
class MotionSettings : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
public:
    explicit MotionSettings(QObject* parent = nullptr);
    ~MotionSettings() override;

    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);

    // Reads the desktop setting without blocking; on failure animations stay on.
    Q_INVOKABLE void refresh();
    static bool parseEnableAnimations(const QString& gsettingsOutput, bool* ok);

    Q_INVOKABLE QColor focusRing(double msSinceEpoch, const QColor& separator, const QVariantList& stops) const;
    // [{position, color}] for a QML Gradient.
    Q_INVOKABLE QVariantList sweep(double phase, const QColor& accent, const QColor& violet, const QColor& pink,
                                   const QColor& coral, const QColor& amber) const;
    Q_INVOKABLE double headlineDuration(const QString& text) const { return Motion::headlineDuration(text); }
    // The label painted with the sweep band of `phase`.
    Q_INVOKABLE QString sweepMarkup(const QString& text, double phase, const QColor& accent, const QColor& violet,
                                    const QColor& pink, const QColor& coral, const QColor& amber) const;
    // The text painted with a three-stop band (edge, centre, edge) from `start` to `end`.
    Q_INVOKABLE QString bandMarkup(const QString& text, const QColor& edge, const QColor& centre, double start,
                                   double end) const;
    Q_INVOKABLE double headlinePosition(double elapsed, double duration) const
    {
        return Motion::headlinePosition(elapsed, duration);
    }

signals:
    void reduceMotionChanged();

private:
    bool reduceMotion_ = false;
    QPointer<QProcess> reader_;
};
